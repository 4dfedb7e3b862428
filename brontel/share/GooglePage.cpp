/*
 * Runs the Google tab: it gets a working OAuth 2 token, lists the albums, shows a clicked album's
 * photos and uploads the panel's picture. A stored token is tested, refreshed if refused, and
 * replaced by a new sign-in if that fails too; these ways meet in becomeConnected, which loads the
 * albums. Rows hold positions in albums_ and photos_, and the click handlers check them because
 * the data is emptied before the widgets. Uploads go into one album with a fixed title, created
 * when it is not among those listed.
 */
#include "brontel/share/GooglePage.h"

#include <QHBoxLayout>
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

// Uploads find their album by this exact title, so after a change the next upload would look for,
// and if need be create, a different album.
const QString kExpressAlbum = QStringLiteral("Brontel Express Album");
// The user's profile and e-mail address, sending mail and the photo library.
const QString kScope = QStringLiteral(
    "profile email https://www.googleapis.com/auth/gmail.send "
    "https://www.googleapis.com/auth/photoslibrary");

}  // namespace

GooglePage::GooglePage(TabHost& host, CloudPanel& panel, QWidget* parent)
    : CloudPage(host, panel, "GooglePage", parent), signIn_(new cloud::OAuth2SignIn(network_, this)) {
  QWidget* bar = toolBarWidget();
  GConnectBtn_ = makeButton(bar, "GConnectBtn", QStringLiteral("Connect"));
  GDownloadBtn_ = makeButton(bar, "GDownloadBtn", QStringLiteral("Download"), QStringLiteral("Download Photo"));
  GUploadBtn_ = makeButton(bar, "GUploadBtn", QStringLiteral("Upload"), QStringLiteral("Upload Photo to Send"));
  auto* help = makeButton(bar, "CldHelpBtn", QStringLiteral("Help"));
  for (QPushButton* b : {GConnectBtn_, GDownloadBtn_, GUploadBtn_}) toolBar()->addWidget(b);
  toolBar()->addStretch(1);
  toolBar()->addWidget(help);
  GDownloadBtn_->setEnabled(false);
  GUploadBtn_->setEnabled(false);
  ListVewAlbs_ = makeList("ListVewAlbs", {QStringLiteral("Title"), QStringLiteral("Description")});
  ListVewPhots_ = makeList("ListVewPhots", {QStringLiteral("FileName"), QStringLiteral("Description")});
  auto* lists = new QHBoxLayout;
  lists->addWidget(ListVewAlbs_);
  lists->addWidget(ListVewPhots_);
  static_cast<QVBoxLayout*>(layout())->addLayout(lists, 1);

  connect(GConnectBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { GConnectBtnClick(); }));
  connect(GDownloadBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { GDownloadBtnClick(); }));
  connect(GUploadBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { GUploadBtnClick(); }));
  connect(help, &QPushButton::clicked, this, &GooglePage::CldHelpBtnClick);
  connect(ListVewAlbs_, &QTreeWidget::itemClicked, this, ui::guard(this, [this](auto&&...) { ListVewAlbsClick(); }));
  connect(ListVewPhots_, &QTreeWidget::itemClicked, this, ui::guard(this, [this](auto&&...) { ListVewPhotsClick(); }));
}

// secret() is asked on each call rather than once in the constructor, so a key supplied later can
// be picked up by the next connect.
cloud::OAuth2Settings GooglePage::settings() const {
  return {QUrl(secret(Secret::GoogleAuthorizeUrl)), QUrl(secret(Secret::GoogleTokenUrl)),
          secret(Secret::GoogleClientId), secret(Secret::GoogleClientSecret), kScope, 8889, true};
}

cloud::TokenStore GooglePage::store() const {
  // The file name has to stay as it is, or tokens saved by earlier runs would not be found.
  return cloud::TokenStore(tokenFile("picasa.ini"), QStringLiteral("google"));
}

// A connect goes through up to four stages: testToken with the stored token, refresh, testToken
// again, and sign-in. The first one that gives a usable token ends the chain.
void GooglePage::GConnectBtnClick() {
  if (!isConnectCaption(GConnectBtn_->text())) {
    QString error;
    if (!store().clear(&error)) reportError(error);
    // Comes before the reset, because a sign-in answered later would go through
    // ReceivedAccessToken and fill tokens_ again.
    signIn_->cancel();
    tokens_ = {};
    state_.GCONNECTED_FLG = false;
    GConnectBtn_->setText(QStringLiteral("Connect"));
    panel_.setSendEnabled(false);
    return;
  }
  // Read once and copied into the callbacks, so the key check, the refresh and the sign-in work
  // with the same values.
  const cloud::OAuth2Settings s = settings();
  if (s.clientId.isEmpty()) {
    missingKeys(QStringLiteral("Please provide a valid application ID for the client component"),
                {Secret::GoogleClientId, Secret::GoogleClientSecret});
    GConnectBtn_->setText(QStringLiteral("DisConnect"));
    return;
  }
  if (!prepareNetwork()) return;
  delete client_;
  client_ = new cloud::GooglePhotosClient(network_, secret(Secret::GoogleApiBase), this);
  tokens_ = store().load();
  client_->setAccessToken(tokens_.access);
  auto signIn = [this, s] {
    signIn_->start(s, [this](const cloud::Tokens& t, const QString& error) {
      if (!error.isEmpty()) return reportError(error);
      ReceivedAccessToken(t);
    });
  };
  if (tokens_.empty()) {
    signIn();
  } else {
    begin();
    client_->testToken([this, s, signIn](bool valid) {
      end();
      if (valid) return becomeConnected();
      begin();
      // A refresh needs no action from the user, which is why it is tried before signIn.
      signIn_->refresh(s, tokens_.refresh, [this, signIn](const cloud::Tokens& t, const QString& error) {
        end();
        if (!error.isEmpty()) return signIn();
        tokens_ = t;
        client_->setAccessToken(t.access);
        begin();
        // The refreshed token has to pass the same test before it is saved; if it is refused, the
        // file still holds the old tokens while the sign-in runs.
        client_->testToken([this, signIn](bool valid) {
          end();
          if (!valid) return signIn();
          QString saveError;
          if (!store().save(tokens_, &saveError)) reportError(saveError);
          becomeConnected();
        });
      });
    });
  }
  // Does not wait for the answers, and so gives the user a way to break off: the next click takes
  // the disconnect branch.
  GConnectBtn_->setText(QStringLiteral("DisConnect"));
  panel_.setSendEnabled(true);
}

// Reached with a token that passed testToken or came straight from a sign-in. The caption set here
// replaces the DisConnect shown while waiting.
void GooglePage::becomeConnected() {
  state_.GCONNECTED_FLG = true;
  GUploadBtn_->setEnabled(true);
  GDownloadBtn_->setEnabled(true);
  GConnectBtn_->setText(QStringLiteral("Disconnect"));
  panel_.setSendEnabled(true);
  LoadGoogleAlbums();
}

void GooglePage::ReceivedAccessToken(const cloud::Tokens& tokens) {
  tokens_ = tokens;
  client_->setAccessToken(tokens.access);
  QString error;
  // A failed save is reported but does not prevent the connection, as the client already has the
  // token.
  if (!store().save(tokens, &error)) reportError(error);
  becomeConnected();
}

void GooglePage::LoadGoogleAlbums() {
  // The data is emptied now, the widget after a successful answer. In between, albums_.size() is
  // 0, so a click on an old row with index 2 fails the range check and does nothing.
  albums_.clear();
  begin();
  client_->listAlbums([this](const QList<cloud::GoogleAlbum>& albums, const QString& error) {
    end();
    if (!error.isEmpty()) return reportError(error);
    albums_ = albums;
    ListVewAlbs_->clear();
    for (int i = 0; i < albums_.size(); ++i) {
      auto* item = new QTreeWidgetItem(ListVewAlbs_, {albums_[i].title, albums_[i].coverUrl});
      item->setData(0, Qt::UserRole, i);
    }
    emit albumsLoaded();
  });
}

void GooglePage::ListVewAlbsClick() {
  if (ListVewAlbs_->currentItem()) LoadGooglePhotos();
}

void GooglePage::LoadGooglePhotos() {
  QTreeWidgetItem* item = ListVewAlbs_->currentItem();
  if (!item || !client_) return;
  const int index = item->data(0, Qt::UserRole).toInt();
  if (index < 0 || index >= albums_.size()) return;
  // Until ShowGooglePhotos runs, rows left from the previous album point past the end of photos_,
  // and ListVewPhotsClick ignores them. After an error they stay on show in that state.
  photos_.clear();
  begin();
  client_->listPhotos(albums_[index].id, [this](const QList<cloud::GooglePhoto>& photos, const QString& error) {
    end();
    if (!error.isEmpty()) return reportError(error);
    ShowGooglePhotos(photos);
  });
}

void GooglePage::ShowGooglePhotos(const QList<cloud::GooglePhoto>& photos) {
  // Replaced before the rows are built, so that each index stored below refers to the new photos.
  // An empty album gives an empty list and still sends photosLoaded.
  photos_ = photos;
  ListVewPhots_->clear();
  for (int i = 0; i < photos_.size(); ++i) {
    auto* item = new QTreeWidgetItem(ListVewPhots_, {photos_[i].fileName, photos_[i].summary});
    item->setData(0, Qt::UserRole, i);
  }
  emit photosLoaded();
}

void GooglePage::ListVewPhotsClick() {
  QTreeWidgetItem* item = ListVewPhots_->currentItem();
  if (ListVewPhots_->topLevelItemCount() == 0 || !item) return;
  const int index = item->data(0, Qt::UserRole).toInt();
  if (index < 0 || index >= photos_.size()) return;
  const cloud::GooglePhoto photo = photos_[index];
  // The texts go to the panel first, so they change even when the photo has no URL and no picture
  // follows.
  panel_.setEdit14(photo.summary);
  panel_.setLabel24(photo.fileName);
  if (photo.url.isEmpty()) return;
  // A picture that does not arrive leaves the received one as it was.
  loadPicture(QUrl(photo.url), [this](const QImage& picture) {
    if (!picture.isNull()) panel_.setReceived(picture);
  });
}

void GooglePage::GDownloadBtnClick() { panel_.downloadReceived(); }

// The comparison is exact and case-sensitive, and the first match wins when titles repeat. No
// match gives -1, since 0 is a valid position.
int GooglePage::FindGoogleAlbum(const QString& title) const {
  for (int i = 0; i < albums_.size(); ++i)
    if (albums_[i].title == title) return i;
  return -1;
}

void GooglePage::GUploadBtnClick() {
  // A selected row is required, although the picture goes into kExpressAlbum and not into the
  // selection.
  if (ListVewAlbs_->topLevelItemCount() == 0 || !ListVewAlbs_->currentItem() || !client_) return;
  const QString work = panel_.writeWorkFile(QStringLiteral("SndtoGooglePls"));
  if (work.isEmpty()) return;
  const int found = FindGoogleAlbum(kExpressAlbum);
  if (found >= 0) return uploadInto(work, albums_[found].id);
  begin();
  // The upload needs the id of the new album, so it waits inside the callback until the service
  // has returned one.
  client_->createAlbum(kExpressAlbum, [this, work](const cloud::GoogleAlbum& album, const QString& error) {
    end();
    if (!error.isEmpty()) return reportError(error);
    // Kept so that the next upload finds the album instead of creating a second one. Appending
    // leaves the existing row indexes valid: after 3 albums the new one gets position 3, which no
    // row refers to until the albums are loaded again.
    albums_.append(album);
    uploadInto(work, album.id);
  });
}

// Last step for a found and a newly created album alike. An error is reported and ends it there,
// so uploaded stands for success.
void GooglePage::uploadInto(const QString& workFile, const QString& albumId) {
  begin();
  client_->upload(workFile, albumId, panel_.Edit13C(), [this](const QString& error) {
    end();
    if (!error.isEmpty()) return reportError(error);
    message(panel_.Label43() + QStringLiteral(" successfully uploaded to Google Plus Photos."));
    emit uploaded();
  });
}

void GooglePage::CldHelpBtnClick() {
  // Set first, so the flag is already up when the host's help handler runs.
  state_.SOCNETWIN_FLG = true;
  host_.mnuHelpContClick();
}

}  // namespace brontel
