/*
 * Runs the Facebook tab by turning button and list clicks into asynchronous requests on client_,
 * whose answers fill the lists, the panel and state_. Connecting tries the stored token first and
 * starts a new sign-in when that fails; a working token leads to the account name, then the
 * albums, then the first album's pictures and the feed. The Connect button's caption decides
 * whether a click connects or disconnects. Album and picture rows carry an index into albums_ or
 * pictures_, so a list and its data must be filled together. FBSKIP_FLG holds back list clicks
 * while albums or pictures are loading.
 */
#include "brontel/share/FacebookPage.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SecretSettings.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/share/CloudPanel.h"
#include "brontel/share/cloud/CloudNetwork.h"
#include "platform/ui/Guard.h"

namespace brontel {

namespace {

// As the page has always asked ("user_photos" once).
const QString kScope = QStringLiteral(
    "publish_actions,user_friends,manage_pages,read_stream,user_photos,user_about_me,"
    "user_hometown,user_location,user_likes,user_website,user_relationships,user_birthday");

QString shortDate(const QDateTime& when) {
  // An invalid date gives an empty cell. The time zone is applied before the date is cut out,
  // since that can change the day: 23:30 UTC on the 4th is shown as the 5th at UTC+2.
  return when.isValid() ? QLocale().toString(when.toLocalTime().date(), QLocale::ShortFormat) : QString();
}

}  // namespace

FacebookPage::FacebookPage(TabHost& host, CloudPanel& panel, QWidget* parent)
    : CloudPage(host, panel, "FacebookPage", parent), signIn_(new cloud::ImplicitSignIn(this)) {
  QWidget* bar = toolBarWidget();
  FBConnectBtn_ = makeButton(bar, "FBConnectBtn", QStringLiteral("Connect"));
  FBDownloadBtn_ = makeButton(bar, "FBDownloadBtn", QStringLiteral("Download"), QStringLiteral("Download Photo"));
  FBUploadBtn_ = makeButton(bar, "FBUploadBtn", QStringLiteral("Upload"), QStringLiteral("Upload Photo to Send"));
  FBFeedBtn_ = makeButton(bar, "FBFeedBtn", QStringLiteral("Load Feed"));
  for (QPushButton* b : {FBConnectBtn_, FBDownloadBtn_, FBUploadBtn_, FBFeedBtn_}) toolBar()->addWidget(b);
  toolBar()->addStretch(1);
  // These wait for a working token; ReceivedAccessToken and ShowFacebookAccount switch them on.
  for (QPushButton* b : {FBDownloadBtn_, FBUploadBtn_, FBFeedBtn_}) b->setEnabled(false);
  CloudListView3_ = makeList("CloudListView3", {QStringLiteral("Title"), QStringLiteral("Date")});
  CloudListView4_ = makeList("CloudListView4", {QStringLiteral("FileName"), QStringLiteral("Date")});
  CloudListView1_ = makeList("CloudListView1", {QStringLiteral("Like"), QStringLiteral("User"),
                                                QStringLiteral("Notes"), QStringLiteral("Date (dd/mm/yy)")});
  // The feed list shares the album list's place: FBFeedBtnClick shows one and hides the other,
  // while the picture list stays beside them.
  CloudListView1_->hide();
  auto* lists = new QHBoxLayout;
  lists->addWidget(CloudListView3_);
  lists->addWidget(CloudListView1_);
  lists->addWidget(CloudListView4_);
  // This relies on CloudPage having installed a QVBoxLayout, as static_cast does not check it. The
  // stretch of 1 hands the lists the spare height.
  static_cast<QVBoxLayout*>(layout())->addLayout(lists, 1);

  // The generic lambda swallows whatever the signal passes, clicked's bool or itemClicked's item
  // and column, so the slots need no parameters and read the current item themselves.
  connect(FBConnectBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { FBConnectBtnClick(); }));
  connect(FBDownloadBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { FBDownloadBtnClick(); }));
  connect(FBUploadBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { FBUploadBtnClick(); }));
  connect(FBFeedBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { FBFeedBtnClick(); }));
  connect(CloudListView3_, &QTreeWidget::itemClicked, this, ui::guard(this, [this](auto&&...) { CloudListView3Click(); }));
  connect(CloudListView4_, &QTreeWidget::itemClicked, this, ui::guard(this, [this](auto&&...) { CloudListView4Click(); }));
}

cloud::TokenStore FacebookPage::store() const {
  return cloud::TokenStore(tokenFile("facebook.ini"), QStringLiteral("facebook"));
}

// A stored token is tried with me(); if it is refused it is exchanged and tried again, and a
// failure at either later step falls back to signing in. A stale token can so cost three requests
// before the sign-in starts: me, exchange, me.
void FacebookPage::FBConnectBtnClick() {
  if (!isConnectCaption(FBConnectBtn_->text())) {
    QString error;
    if (!store().clear(&error)) reportError(error);
    // Cancelled before tokens_ is emptied: a sign-in finishing later would set the tokens and the
    // connected flag again through ReceivedAccessToken.
    signIn_->cancel();
    tokens_ = {};
    state_.FCONNECTED_FLG = false;
    FBConnectBtn_->setText(QStringLiteral("Connect"));
    panel_.setSendEnabled(false);
    return;
  }
  const QString appId = secret(Secret::FacebookAppId);
  if (appId.isEmpty()) {
    missingKeys(QStringLiteral("Please provide a valid application ID for the client component"),
                {Secret::FacebookAppId, Secret::FacebookAppSecret});
    // Nothing is connected here, but the caption still flips, so the next click goes through the
    // disconnect branch and brings back Connect.
    FBConnectBtn_->setText(QStringLiteral("DisConnect"));
    return;
  }
  if (!prepareNetwork()) return;
  // On the first connect client_ is null and delete does nothing. Later it removes the previous
  // client, which as a child of the page would otherwise live as long as the page does.
  delete client_;
  client_ = new cloud::FacebookClient(network_, secret(Secret::FacebookGraphBase), this);
  tokens_ = store().load();
  client_->setAccessToken(tokens_.access);
  // signIn and valid are copied into the callbacks below, because the answers can arrive after
  // this function has returned and its locals are gone.
  auto signIn = [this, appId] {
    signIn_->start(QUrl(secret(Secret::FacebookDialogUrl)), QUrl(secret(Secret::FacebookLoginSuccessUrl)),
                   appId, kScope, [this](const cloud::Tokens& t, const QString& error) {
                     if (!error.isEmpty()) return reportError(error);
                     ReceivedAccessToken(t);
                   });
  };
  auto valid = [this] {
    state_.FCONNECTED_FLG = true;
    ShowFacebookAccount();
  };
  if (tokens_.empty()) {
    signIn();
  } else {
    begin();
    client_->me([this, appId, signIn, valid](const QString&, const QString& error) {
      end();
      if (error.isEmpty()) return valid();
      begin();
      client_->exchange(appId, secret(Secret::FacebookAppSecret),
                        [this, signIn, valid](const cloud::Tokens& t, const QString& error) {
                          end();
                          if (!error.isEmpty()) return signIn();
                          // The client needs the new token before me() can test it, but the file
                          // is written after me() has accepted it, so a refused exchange result is
                          // not stored.
                          tokens_ = t;
                          client_->setAccessToken(t.access);
                          begin();
                          client_->me([this, t, signIn, valid](const QString&, const QString& error) {
                            end();
                            if (!error.isEmpty()) return signIn();
                            QString saveError;
                            if (!store().save(t, &saveError)) reportError(saveError);
                            valid();
                          });
                        });
    });
  }
  // Set without waiting for the answers, so that a second click takes the disconnect branch
  // instead of starting another attempt.
  FBConnectBtn_->setText(QStringLiteral("DisConnect"));
  panel_.setSendEnabled(true);
}

// Takes over the tokens of a finished sign-in. The client gets them before ShowFacebookAccount
// sends its requests, which would otherwise go out with the old token. A failed save is reported,
// and the session carries on with the tokens in memory.
void FacebookPage::ReceivedAccessToken(const cloud::Tokens& tokens) {
  tokens_ = tokens;
  client_->setAccessToken(tokens.access);
  QString error;
  if (!store().save(tokens, &error)) reportError(error);
  for (QPushButton* b : {FBUploadBtn_, FBDownloadBtn_, FBFeedBtn_}) b->setEnabled(true);
  FBConnectBtn_->setText(QStringLiteral("Disconnect"));
  state_.FCONNECTED_FLG = true;
  panel_.setSendEnabled(true);
  ShowFacebookAccount();
}

// Both ways in end here, a stored token as well as a new sign-in. The error from me() is ignored,
// so the albums are asked for even when the name could not be had.
void FacebookPage::ShowFacebookAccount() {
  for (QPushButton* b : {FBUploadBtn_, FBDownloadBtn_, FBFeedBtn_}) b->setEnabled(true);
  FBConnectBtn_->setText(QStringLiteral("Disconnect"));
  begin();
  client_->me([this](const QString& name, const QString&) {
    end();
    account_ = name;
    FBConnectBtn_->setToolTip(name);
    // What goes wrong from here on is left unsaid: the page simply stays emptier.
    LoadFacebookAlbums([this] {
      if (CloudListView3_->topLevelItemCount() > 0) {
        // Selecting a row in code does not send itemClicked, so the first album's pictures have to
        // be asked for directly.
        CloudListView3_->setCurrentItem(CloudListView3_->topLevelItem(0));
        LoadFacebookPictures();
      }
      LoadFacebookFeed();
    });
  });
}

// After a failure, albums_ and the list keep their earlier content together, and then still runs,
// so the feed does not depend on the albums.
void FacebookPage::LoadFacebookAlbums(std::function<void()> then) {
  state_.FBSKIP_FLG = true;
  begin();
  client_->albums([this, then](const QList<cloud::FacebookAlbum>& albums, const QString& error) {
    end();
    if (error.isEmpty()) {
      albums_ = albums;
      CloudListView3_->clear();
      for (int i = 0; i < albums_.size(); ++i) {
        auto* item = new QTreeWidgetItem(CloudListView3_, {albums_[i].name, shortDate(albums_[i].updated)});
        item->setData(0, Qt::UserRole, i);
      }
    }
    // Lowered before then runs: LoadFacebookPictures, called from it, raises the flag again, and
    // lowering it afterwards would let clicks through while the pictures are loading.
    state_.FBSKIP_FLG = false;
    emit albumsLoaded();
    if (then) then();
  });
}

void FacebookPage::LoadFacebookPictures() {
  QTreeWidgetItem* item = CloudListView3_->currentItem();
  if (!item || !client_) return;
  const int index = item->data(0, Qt::UserRole).toInt();
  if (index < 0 || index >= albums_.size()) return;
  const cloud::FacebookAlbum album = albums_[index];
  state_.FBSKIP_FLG = true;
  // The cover is fetched alongside the pictures, and a null image keeps the previous one. It is
  // stretched to exactly 250 by 182, so a 500 by 500 cover loses its square shape.
  if (!album.coverUrl.isEmpty())
    loadPicture(QUrl(album.coverUrl), [this](const QImage& picture) {
      if (!picture.isNull()) cover_ = picture.scaled(250, 182, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    });
  // Emptied before asking, so a failed request leaves the list blank rather than showing another
  // album's pictures.
  CloudListView4_->clear();
  pictures_.clear();
  begin();
  client_->pictures(album.id, [this](const QList<cloud::FacebookPicture>& pictures, const QString& error) {
    end();
    // Lowered before the error check, otherwise a failed request would leave both lists deaf to
    // clicks until another load resets the flag.
    state_.FBSKIP_FLG = false;
    if (!error.isEmpty()) return;
    pictures_ = pictures;
    for (int i = 0; i < pictures_.size(); ++i) {
      const QString caption = pictures_[i].caption.isEmpty() ? QStringLiteral("No Description") : pictures_[i].caption;
      auto* item = new QTreeWidgetItem(CloudListView4_, {caption, shortDate(pictures_[i].created)});
      item->setData(0, Qt::UserRole, i);
    }
    emit picturesLoaded();
  });
}

void FacebookPage::LoadFacebookFeed() {
  CloudListView1_->clear();
  begin();
  client_->feed(10, [this](const QList<cloud::FacebookFeedItem>& items, const QString& error) {
    end();
    if (error.isEmpty())
      for (const cloud::FacebookFeedItem& f : items)
        new QTreeWidgetItem(CloudListView1_, {QString::number(f.likes), f.author, f.text,
                                              f.created.toLocalTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"))});
    emit feedLoaded();
  });
}

void FacebookPage::CloudListView3Click() {
  if (!state_.FBSKIP_FLG) LoadFacebookPictures();
}

void FacebookPage::CloudListView4Click() {
  if (state_.FBSKIP_FLG) return;
  QTreeWidgetItem* item = CloudListView4_->currentItem();
  if (!item) return;
  const int index = item->data(0, Qt::UserRole).toInt();
  if (index < 0 || index >= pictures_.size()) return;
  const cloud::FacebookPicture picture = pictures_[index];
  // The caption reaches the panel even when the picture has no URL. The image follows later, and a
  // null one leaves the received picture in place.
  panel_.setEdit14(picture.caption);
  panel_.setLabel24(picture.caption);
  if (picture.url.isEmpty()) return;
  loadPicture(QUrl(picture.url), [this](const QImage& shown) {
    if (!shown.isNull()) panel_.setReceived(shown);
  });
}

void FacebookPage::FBDownloadBtnClick() { panel_.downloadReceived(); }

void FacebookPage::FBUploadBtnClick() {
  QTreeWidgetItem* item = CloudListView3_->currentItem();
  if (!item || !client_) return;
  const int index = item->data(0, Qt::UserRole).toInt();
  if (index < 0 || index >= albums_.size()) return;
  // Written after the checks, so no work file is made without a chosen album. An empty name means
  // there is nothing to send.
  const QString work = panel_.writeWorkFile(QStringLiteral("Sndtofacebook"));
  if (work.isEmpty()) return;
  begin();
  client_->postPhoto(albums_[index].id, work, panel_.Edit13C(), [this](const QString&, const QString& error) {
    end();
    if (!error.isEmpty()) return reportError(error);
    message(panel_.Label43() + QStringLiteral(" successfully uploaded to facebook."));
    emit uploaded();
  });
}

void FacebookPage::FBFeedBtnClick() {
  // isHidden is asked rather than isVisible, which is also false while the whole tab is out of
  // sight. The feed is loaded again on the way in, the albums are not, and the caption names what
  // the next click shows.
  if (!CloudListView3_->isHidden()) {
    if (client_) LoadFacebookFeed();
    CloudListView3_->hide();
    CloudListView1_->show();
    FBFeedBtn_->setText(QStringLiteral("Albums"));
  } else {
    CloudListView3_->show();
    CloudListView1_->hide();
    FBFeedBtn_->setText(QStringLiteral("Load Feed"));
  }
}

}  // namespace brontel
