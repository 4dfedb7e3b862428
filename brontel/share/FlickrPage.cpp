/*
 * Runs the flickr tab: it connects with a stored or newly granted OAuth 1 token, lists the photo
 * sets, and shows a clicked set's photos one by one as their details arrive. Both ways of
 * connecting meet in becomeConnected, which loads the sets. Rows in the two lists hold positions
 * in sets_ and photos_, which AddFlickrSet and AddFlickrPhoto extend together with the widgets.
 * Requests are asynchronous, and photosGeneration_ lets answers for an earlier set be dropped. An
 * upload passes through several requests before it counts as done.
 */
#include "brontel/share/FlickrPage.h"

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

// The base part is built first, so the inherited network_ can already be handed to signIn_.
FlickrPage::FlickrPage(TabHost& host, CloudPanel& panel, QWidget* parent)
    : CloudPage(host, panel, "flickrPage", parent), signIn_(new cloud::OAuth1SignIn(network_, this)) {
  QWidget* bar = toolBarWidget();
  flickrConnectBtn_ = makeButton(bar, "flickrConnectBtn", QStringLiteral("Connect"));
  flDownloadBtn_ = makeButton(bar, "flDownloadBtn", QStringLiteral("Download"), QStringLiteral("Download Photo"));
  flUploadBtn_ = makeButton(bar, "flUploadBtn", QStringLiteral("Upload"), QStringLiteral("Upload Photo to Send"));
  auto* help = makeButton(bar, "CldFlHelpBtn", QStringLiteral("Help"));
  for (QPushButton* b : {flickrConnectBtn_, flDownloadBtn_, flUploadBtn_}) toolBar()->addWidget(b);
  toolBar()->addStretch(1);
  toolBar()->addWidget(help);
  // Both stay off until becomeConnected has a token that passed testLogin.
  flDownloadBtn_->setEnabled(false);
  flUploadBtn_->setEnabled(false);
  ListVewSets_ = makeList("ListVewSets", {QStringLiteral("Title"), QStringLiteral("Description")});
  ListVewPhots2_ = makeList("ListVewPhots2", {QStringLiteral("FileName"), QStringLiteral("Description"),
                                              QStringLiteral("Location"), QStringLiteral("Tags")});
  // Place and tags ride along with each photo, not shown.
  ListVewPhots2_->setColumnHidden(2, true);
  ListVewPhots2_->setColumnHidden(3, true);
  auto* lists = new QHBoxLayout;
  lists->addWidget(ListVewSets_);
  lists->addWidget(ListVewPhots2_);
  static_cast<QVBoxLayout*>(layout())->addLayout(lists, 1);

  connect(flickrConnectBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { flickrConnectBtnClick(); }));
  connect(flDownloadBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { flDownloadBtnClick(); }));
  connect(flUploadBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { flUploadBtnClick(); }));
  connect(help, &QPushButton::clicked, this, &FlickrPage::CldFlHelpBtnClick);
  connect(ListVewSets_, &QTreeWidget::itemClicked, this, ui::guard(this, [this](auto&&...) { ListVewSetsClick(); }));
  connect(ListVewPhots2_, &QTreeWidget::itemClicked, this, ui::guard(this, [this](auto&&...) { ListVewPhots2Click(); }));
}

cloud::TokenStore FlickrPage::store() const {
  return cloud::TokenStore(tokenFile("flickr.ini"), QStringLiteral("flickr"));
}

// The caption picks the direction. A stored token gets one testLogin; if it is refused, or none is
// stored, the sign-in starts and its result comes back through ReceivedAccessToken.
void FlickrPage::flickrConnectBtnClick() {
  if (!isConnectCaption(flickrConnectBtn_->text())) {
    QString error;
    if (!store().clear(&error)) reportError(error);
    // Stops a pending sign-in before the reset, since its answer would otherwise run
    // ReceivedAccessToken and could connect the page again.
    signIn_->cancel();
    tokens_ = {};
    state_.YCONNECTED_FLG = false;
    flickrConnectBtn_->setText(QStringLiteral("Connect"));
    panel_.setSendEnabled(false);
    return;
  }
  const QString key = secret(Secret::FlickrApiKey);
  if (key.isEmpty()) {
    missingKeys(QStringLiteral("Please provide a valid application ID for the client component"),
                {Secret::FlickrApiKey, Secret::FlickrSecret});
    flickrConnectBtn_->setText(QStringLiteral("DisConnect"));
    return;
  }
  if (!prepareNetwork()) return;
  delete client_;
  client_ = new cloud::FlickrClient(network_, secret(Secret::FlickrApiBase), secret(Secret::FlickrUploadBase), this);
  client_->setConsumer(key, secret(Secret::FlickrSecret));
  tokens_ = store().load();
  client_->setToken(tokens_.access, tokens_.secret);
  // signIn keeps its own copy of these settings, as it may run after this function has returned.
  const cloud::OAuth1Settings s{secret(Secret::FlickrOAuthBase), key, secret(Secret::FlickrSecret), 8880};
  // OAuth 1 tokens do not expire, so there is nothing to refresh: a token the service refuses
  // means signing in again.
  auto signIn = [this, s] {
    signIn_->start(s, [this](const cloud::Tokens& t, const QString& error) {
      if (!error.isEmpty()) return reportError(error);
      ReceivedAccessToken(t);
    });
  };
  // OAuth 1 signs requests with the token's secret as well, so an access token stored without it
  // is as good as none.
  if (tokens_.empty() || tokens_.secret.isEmpty()) {
    signIn();
  } else {
    begin();
    client_->testLogin([this, signIn](const QString&, const QString& error) {
      end();
      if (!error.isEmpty()) return signIn();
      becomeConnected();
    });
  }
  flickrConnectBtn_->setText(QStringLiteral("DisConnect"));
  panel_.setSendEnabled(true);
}

void FlickrPage::becomeConnected() {
  state_.YCONNECTED_FLG = true;
  flUploadBtn_->setEnabled(true);
  flDownloadBtn_->setEnabled(true);
  flickrConnectBtn_->setText(QStringLiteral("Disconnect"));
  panel_.setSendEnabled(true);
  LoadFlickrSets();
}

// The client gets the tokens first because testLogin is sent with them. If that call fails, the
// error is reported and becomeConnected is skipped, so the sets are not loaded.
void FlickrPage::ReceivedAccessToken(const cloud::Tokens& tokens) {
  tokens_ = tokens;
  client_->setToken(tokens.access, tokens.secret);
  QString error;
  if (!store().save(tokens, &error)) reportError(error);
  // The account's own information, as the service names it.
  begin();
  client_->testLogin([this](const QString& user, const QString& error) {
    end();
    if (!error.isEmpty()) return reportError(error);
    if (!user.isEmpty()) tokens_.user = user;
    becomeConnected();
  });
}

// The photo stream is asked for once the sets have been answered, even with an error. Neither
// failure is reported: the set list stays empty, and stream_ keeps its earlier value.
void FlickrPage::LoadFlickrSets() {
  ListVewSets_->clear();
  sets_.clear();
  begin();
  client_->listSets([this](const QList<cloud::FlickrSet>& sets, const QString& error) {
    end();
    if (error.isEmpty())
      for (const cloud::FlickrSet& set : sets) AddFlickrSet(set);
    emit setsLoaded();
    begin();
    client_->photoStream([this](const QList<cloud::FlickrPhoto>& photos, const QString& error) {
      end();
      if (error.isEmpty()) stream_ = photos;
    });
  });
}

void FlickrPage::AddFlickrSet(const cloud::FlickrSet& set) {
  // The vector grows first, so size() - 1 is the new entry's index: the first set gets 0, the
  // third gets 2. Clearing sets_ without the widget would leave old rows pointing at new entries.
  sets_.append(set);
  auto* item = new QTreeWidgetItem(ListVewSets_, {set.title, set.description});
  item->setData(0, Qt::UserRole, int(sets_.size() - 1));
}

void FlickrPage::AddFlickrPhoto(const cloud::FlickrPhoto& photo) {
  photos_.append(photo);
  // Coordinates are joined as text: 48.1 and 11.5 become "48.1 11.5". With both missing the cell
  // is empty, without a stray space.
  const QString place = photo.latitude.isEmpty() && photo.longitude.isEmpty()
                            ? QString()
                            : photo.latitude + u' ' + photo.longitude;
  auto* item = new QTreeWidgetItem(ListVewPhots2_, {photo.title, photo.description, place, photo.tags.join(u';')});
  item->setData(0, Qt::UserRole, int(photos_.size() - 1));
}

void FlickrPage::ListVewSetsClick() {
  // List and photos_ are emptied before the checks, so no row outlives the data it indexes.
  ListVewPhots2_->clear();
  photos_.clear();
  QTreeWidgetItem* item = ListVewSets_->currentItem();
  if (!item || !client_) return;
  const int index = item->data(0, Qt::UserRole).toInt();
  if (index < 0 || index >= sets_.size()) return;
  // A new number makes earlier loads stale. With set A loading under 1, a click on set B moves the
  // counter to 2, and A's next answer stops at the comparison in addDetailed instead of adding its
  // photo to B's list.
  const quint64 generation = ++photosGeneration_;
  begin();
  client_->listSetPhotos(sets_[index].id, [this, generation](const QList<cloud::FlickrPhoto>& photos,
                                                             const QString& error) {
    end();
    if (error.isEmpty()) addDetailed(photos, generation);
  });
}

// One photo after the other, so the list keeps the set's order.
void FlickrPage::addDetailed(QList<cloud::FlickrPhoto> rest, quint64 generation) {
  // Catches a listSetPhotos answer that comes after another click; the same test in the callback
  // covers the wait for the details.
  if (generation != photosGeneration_) return;
  if (rest.isEmpty()) {
    emit photosLoaded();
    return;
  }
  // rest is this call's own copy and gets shorter by one each round: three photos make three
  // details requests and a fourth call, which finds it empty and sends photosLoaded.
  const cloud::FlickrPhoto next = rest.takeFirst();
  begin();
  client_->details(next, [this, rest, generation](const cloud::FlickrPhoto& photo, const QString& error) {
    end();
    if (generation != photosGeneration_) return;
    // An error ends the chain: the photos already added stay, the remaining ones are not asked
    // for, and photosLoaded is not sent.
    if (!error.isEmpty()) return reportError(error);
    AddFlickrPhoto(photo);
    addDetailed(rest, generation);
  });
}

void FlickrPage::ListVewPhots2Click() {
  QTreeWidgetItem* item = ListVewPhots2_->currentItem();
  if (!item || !client_) return;
  const int index = item->data(0, Qt::UserRole).toInt();
  if (index < 0 || index >= photos_.size()) return;
  const cloud::FlickrPhoto photo = photos_[index];
  // The texts show at once, while the picture needs two more steps: sizes for its sources, then
  // loading the last of them.
  panel_.setLabel44(photo.title);
  panel_.setEdit14(photo.description);
  begin();
  client_->sizes(photo.id, [this](const QStringList& sources, const QString& error) {
    end();
    // last() needs a list with something in it, so an empty answer ends here and the received
    // picture stays.
    if (!error.isEmpty() || sources.isEmpty()) return;
    loadPicture(QUrl(sources.last()), [this](const QImage& picture) {
      if (!picture.isNull()) panel_.setReceived(picture);
    });
  });
}

void FlickrPage::flDownloadBtnClick() { panel_.downloadReceived(); }

// Four requests run in sequence, because addToSet, setMeta and details need the id that upload
// returns. A failure in one of the first three is reported and ends the chain without undoing
// earlier steps, so a photo can be on the service without being in the set.
void FlickrPage::flUploadBtnClick() {
  QTreeWidgetItem* item = ListVewSets_->currentItem();
  if (!item || !client_) return;
  const int index = item->data(0, Qt::UserRole).toInt();
  if (index < 0 || index >= sets_.size()) return;
  // The set id is copied here, and the title and description below, before the first request, so a
  // new selection or edit during the upload does not redirect or rename the photo.
  const QString setId = sets_[index].id;
  const QString work = panel_.writeWorkFile(QStringLiteral("Sndtoflickr"));
  if (work.isEmpty()) return;
  const QString title = panel_.Label43();
  const QString description = panel_.Edit13C();
  begin();
  client_->upload(work, title, description, [this, setId, title, description](const QString& id, const QString& error) {
    end();
    if (!error.isEmpty()) return reportError(error);
    begin();
    client_->addToSet(setId, id, [this, id, title, description](const QString& error) {
      end();
      if (!error.isEmpty()) return reportError(error);
      begin();
      client_->setMeta(id, title, description, [this, id, title, description](const QString& error) {
        end();
        if (!error.isEmpty()) return reportError(error);
        message(title + QStringLiteral(" successfully uploaded to flickr."));
        cloud::FlickrPhoto photo;
        photo.id = id;
        photo.title = title;
        photo.description = description;
        begin();
        // The upload has already succeeded, so an error here is ignored: the row is built from
        // what the client hands back, and uploaded is sent.
        client_->details(photo, [this](const cloud::FlickrPhoto& detailed, const QString&) {
          end();
          AddFlickrPhoto(detailed);
          emit uploaded();
        });
      });
    });
  });
}

void FlickrPage::CldFlHelpBtnClick() {
  // Raised before the call, so that the host's help handler finds it already set.
  state_.SOCNETWIN_FLG = true;
  host_.mnuHelpContClick();
}

}  // namespace brontel
