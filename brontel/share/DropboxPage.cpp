/*
 * Shows a Dropbox account as a tree and carries files and new folders to and from it through one
 * asynchronous client. Connecting tries the saved tokens, then a refresh, then a sign-in in the
 * browser; each way that succeeds ends in connected(), which asks for the space used and fills the
 * tree. Each tree item carries its DropboxEntry, and the later actions read it from the current
 * item. Each request to the client is preceded by begin(), and its callback calls end() before
 * anything else, on failure too. The client is null until the first connect.
 */
#include "brontel/share/DropboxPage.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SecretSettings.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/share/CloudPanel.h"
#include "brontel/share/cloud/CloudNetwork.h"
#include "brontel/share/cloud/CloudRules.h"
#include "brontel/share/cloud/SignIn.h"
#include "platform/archive/SafeName.h"
#include "platform/picture/Picture.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

// Also the page's connection state: DBConnectBtnClick() compares the button's text with it to
// choose between connecting and disconnecting.
const QString kConnect = QStringLiteral("Connect");

QString sizeText(qint64 bytes) { return QString::number(bytes); }

}  // namespace

DropboxPage::DropboxPage(TabHost& host, CloudPanel& panel, QWidget* parent)
    : CloudPage(host, panel, "DropBoxPage", parent), signIn_(new cloud::OAuth2SignIn(network_, this)) {
  QWidget* bar = toolBarWidget();
  DBCrtFolderBtn_ = makeButton(bar, "DBCrtFolderBtn", QStringLiteral("Folder"), QStringLiteral("Create Folder"));
  DBDownloadBtn_ = makeButton(bar, "DBDownloadBtn", QStringLiteral("Download"), QStringLiteral("Download File"));
  DBUploadBtn_ = makeButton(bar, "DBUploadBtn", QStringLiteral("Upload"), QStringLiteral("Upload Files"));
  DBConnectBtn_ = makeButton(bar, "DBConnectBtn", kConnect);
  for (QPushButton* b : {DBCrtFolderBtn_, DBDownloadBtn_, DBUploadBtn_}) toolBar()->addWidget(b);
  toolBar()->addStretch(1);
  toolBar()->addWidget(DBConnectBtn_);
  // Folder, Download and Upload stay disabled until connected() turns them on; Connect is left out
  // of setButtons(), so it can be clicked at any time.
  setButtons(false);

  auto* body = new QHBoxLayout;
  // The cast is unchecked: the base page must already have set a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->addLayout(body, 1);
  TreeView4_ = makeNamed<QTreeWidget>(this, "TreeView4");
  TreeView4_->setHeaderLabel(QStringLiteral("Dropbox"));
  body->addWidget(TreeView4_, 1);

  Details_ = makeNamed<QGroupBox>(this, "Details", QStringLiteral("Details"));
  auto* details = new QVBoxLayout(Details_);
  auto* form = new QFormLayout;
  FileName_ = makeNamed<QLabel>(Details_, "FileName");
  Created_ = makeNamed<QLabel>(Details_, "Created");
  Size_ = makeNamed<QLabel>(Details_, "Size");
  form->addRow(QStringLiteral("Name:"), FileName_);
  form->addRow(QStringLiteral("Created:"), Created_);
  form->addRow(QStringLiteral("Size:"), Size_);
  details->addLayout(form);
  DriveInfo_ = makeNamed<QLabel>(Details_, "DriveInfo");
  details->addWidget(DriveInfo_);
  ProgressBar1_ = makeNamed<QProgressBar>(Details_, "ProgressBar1");
  ProgressBar1_->hide();
  ProgressLabel_ = makeNamed<QLabel>(Details_, "ProgressLabel");
  details->addWidget(ProgressBar1_);
  details->addWidget(ProgressLabel_);
  CloudImage1_ = makeNamed<QLabel>(Details_, "CloudImage1");
  CloudImage1_->hide();
  // Kept as the page always had them: hidden, disabled, used by nothing.
  auto* share = new QCheckBox(QStringLiteral("Share with Public"), Details_);
  auto* convert = new QPushButton(QStringLiteral("Convert File"), Details_);
  for (QWidget* w : {static_cast<QWidget*>(share), static_cast<QWidget*>(convert)}) {
    w->setEnabled(false);
    w->hide();
  }
  details->addStretch(1);
  body->addWidget(Details_);

  filter_ = cloud::kDropboxFileFilter;
  // The lambdas take and drop whatever arguments the signals send, as the handlers need none and
  // read the current item themselves.
  connect(DBConnectBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { DBConnectBtnClick(); }));
  connect(DBDownloadBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { DBDownloadBtnClick(); }));
  connect(DBUploadBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { DBUploadBtnClick(); }));
  connect(DBCrtFolderBtn_, &QPushButton::clicked, this, ui::guard(this, [this](auto&&...) { DBCrtFolderBtnClick(); }));
  connect(TreeView4_, &QTreeWidget::itemClicked, this, ui::guard(this, [this](auto&&...) { TreeView4Click(); }));
}

// Blanks around the key are dropped, so a key of blanks alone counts as missing when connecting.
void DropboxPage::setup(const QString& key, const QString& secret, const QString& tokenFile) {
  key_ = key.trimmed();
  secret_ = secret.trimmed();
  tokenPath_ = tokenFile;
}

// No item gives an entry with an empty name, which is why callers test the name instead of a
// pointer.
cloud::DropboxEntry DropboxPage::entryOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, Qt::UserRole).value<cloud::DropboxEntry>() : cloud::DropboxEntry{};
}

void DropboxPage::setButtons(bool on) {
  for (QPushButton* b : {DBUploadBtn_, DBDownloadBtn_, DBCrtFolderBtn_}) b->setEnabled(on);
}

// Each connect gets a new client, and deleting the old one also ends its progress connection.
// tokens_ should be loaded first, as the access token is handed over here; after a browser sign-in
// ReceivedAccessToken() sets it again.
void DropboxPage::makeClient() {
  delete client_;
  client_ = new cloud::DropboxClient(secret(Secret::DropboxApiBase), secret(Secret::DropboxContentBase), this);
  QString error;
  if (!client_->setExtraCaFile(secret(Secret::ExtraCAFile), &error)) reportError(error);
  client_->setAccessToken(tokens_.access);
  connect(client_, &cloud::DropboxClient::transferProgress, this, &DropboxPage::UploadProgress);
}

// The flag and the queue are dealt with before abortAll(). An upload callback run by the abort
// then reports no error, and its call to uploadNext() finds nothing left to start.
void DropboxPage::stop() {
  CloudPage::stop();
  stopped_ = true;
  uploads_.clear();
  if (client_) client_->abortAll();
}

void DropboxPage::DBConnectBtnClick() {
  if (DBConnectBtn_->text() != kConnect) {
    // The tokens stay: the next Connect signs in without the browser while they are good.
    signIn_->cancel();
    DBConnectBtn_->setText(kConnect);
    setButtons(false);
    return;
  }
  // Key and secret are read afresh at each connect, while a token file set earlier is kept;
  // "dropbox.ini" is used only when there is none.
  setup(secret(Secret::DropboxKey), secret(Secret::DropboxSecret),
        tokenPath_.isEmpty() ? tokenFile("dropbox.ini") : tokenPath_);
  if (key_.isEmpty()) {
    missingKeys(QStringLiteral("Please provide a valid application ID for the Storage component"),
                {Secret::DropboxKey, Secret::DropboxSecret});
    return;
  }
  if (!prepareNetwork()) return;
  const cloud::TokenStore store(tokenPath_, QStringLiteral("dropbox"));
  // Loaded before makeClient(), which passes the access token on.
  tokens_ = store.load();
  makeClient();
  cloud::OAuth2Settings settings{QUrl(secret(Secret::DropboxAuthorizeUrl)), QUrl(secret(Secret::DropboxTokenUrl)),
                                 key_, secret_, QString(), 8887, false};
  // Settings are captured by value, and the callbacks below copy this lambda in turn, because they
  // run after this method has returned.
  auto signIn = [this, settings] {
    signIn_->start(settings, [this](const cloud::Tokens& t, const QString& error) {
      if (!error.isEmpty()) return reportError(error);
      ReceivedAccessToken(t);
    });
  };
  // With nothing saved there is nothing to test or refresh, so the browser sign-in comes at once.
  if (tokens_.empty()) return signIn();
  begin();
  // A valid token goes straight to connected(). Otherwise the refresh token is tried, with its own
  // begin() and end() pair.
  client_->testToken([this, settings, signIn](bool valid) {
    end();
    if (valid) return connected(true);
    begin();
    signIn_->refresh(settings, tokens_.refresh, [this, signIn](const cloud::Tokens& t, const QString& error) {
      end();
      // A failed refresh is not shown as an error: it just leads to the browser sign-in.
      if (!error.isEmpty()) return signIn();
      tokens_ = t;
      QString saveError;
      // Failing to save is reported but does not end the connection, since the tokens in memory
      // still serve this session.
      if (!cloud::TokenStore(tokenPath_, QStringLiteral("dropbox")).save(tokens_, &saveError))
        reportError(saveError);
      // Must come before connected(), whose requests would otherwise go out with the old token.
      client_->setAccessToken(tokens_.access);
      connected(true);
    });
  });
}

// The end of a browser sign-in. The client was made before the new token was known, so it is given
// the token here, ahead of the first requests.
void DropboxPage::ReceivedAccessToken(const cloud::Tokens& tokens) {
  tokens_ = tokens;
  if (client_) client_->setAccessToken(tokens_.access);
  QString error;
  if (!cloud::TokenStore(tokenPath_, QStringLiteral("dropbox")).save(tokens_, &error)) reportError(error);
  connected(true);
}

void DropboxPage::connected(bool enableButtons) {
  begin();
  // Runs beside the tree listing; neither waits for the other. On an error DriveInfo_ keeps its
  // text. The division drops the rest: 2,999,999 bytes show as 2 MB.
  client_->spaceUsage([this](qint64 used, qint64 allocated, const QString& error) {
    end();
    if (error.isEmpty())
      DriveInfo_->setText(tr("%1 MB used of %2 MB").arg(used / 1'000'000).arg(allocated / 1'000'000));
  });
  fillTree();
  DBConnectBtn_->setText(QStringLiteral("DisConnect"));
  if (enableButtons) setButtons(true);
}

// Clearing deletes the items that replies still under way hold as parents. The new generation
// number marks those replies as stale, and as they no longer lower listing_, it can start again
// from 0.
void DropboxPage::fillTree() {
  TreeView4_->clear();
  listing_ = 0;
  listInto(nullptr, QStringLiteral("/"), ++fillGeneration_);
}

// listing_ counts the folders still awaited. For a root with two folders it goes to 1, back to 0
// on the reply, then to 2 as both are asked for, so the signal waits for the second of them.
// Subfolders must therefore be requested before the test for 0.
void DropboxPage::listInto(QTreeWidgetItem* parent, const QString& path, quint64 generation) {
  ++listing_;
  begin();
  client_->listFolder(path, [this, parent, generation](const QList<cloud::DropboxEntry>& entries,
                                                       const QString& error) {
    // Stale replies need this too, or their begin() would stay open. The generation test comes
    // next, before parent is touched, as that item may be deleted.
    end();
    if (generation != fillGeneration_) return;  // a newer fill cleared the tree
    --listing_;
    if (!error.isEmpty()) {
      // Only this folder's branch stays empty; the others go on, and treeFilled is still sent at
      // the end.
      reportError(error);
    } else {
      for (const cloud::DropboxEntry& e : entries) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView4_);
        item->setText(0, e.name);
        item->setData(0, Qt::UserRole, QVariant::fromValue(e));
        if (e.folder) listInto(item, e.path, generation);
      }
    }
    if (listing_ == 0) emit treeFilled();
  });
}

void DropboxPage::TreeView4Click() { ShowDropBoxItem(); }

void DropboxPage::ShowDropBoxItem() {
  const cloud::DropboxEntry e = entryOf(TreeView4_->currentItem());
  if (e.name.isEmpty()) return;
  FileName_->setText(e.name);
  // The first date is passed as an invalid one; only the entry's modified time is given.
  Created_->setText(cloud::createdText(QDateTime(), QDateTime::fromString(e.modified, Qt::ISODate)));
  Size_->setText(sizeText(e.size));
  for (QLabel* label : {FileName_, Created_, Size_}) {
    label->resize(800, label->height());
    label->adjustSize();
  }
  // Done before the early return, so the last item's picture does not stay beside the name of a
  // folder or of a file without a preview.
  CloudImage1_->hide();
  CloudImage1_->clear();
  if (e.folder || !cloud::isPreviewable(e.name)) return;
  begin();
  // The entry is captured by value, as the tree may be refilled before the reply arrives.
  client_->temporaryLink(e.path, [this, e](const QString& link, const QString& error) {
    end();
    if (!error.isEmpty()) return previewFailed(e);
    loadPicture(QUrl(link), [this, e](const QImage& picture) {
      // A picture without height counts as not loaded, and the file is then fetched by a full
      // download, just as when no link was given.
      if (picture.height() > 0) {
        CloudImage1_->setPixmap(QPixmap::fromImage(picture));
        panel_.setReceived(picture);
        panel_.setEdit14(e.name);
      } else {
        previewFailed(e);
      }
    });
  });
}

void DropboxPage::previewFailed(const cloud::DropboxEntry& e) {
  // The picture itself, as "a.jpg" in the download folder; a file of that name that an earlier
  // preview did not write is the user's and is kept: the picture takes a free name beside it.
  const QDir folder(state_.WKDWNLD_PATH);
  QString local = folder.filePath(QStringLiteral("a.jpg"));
  // If the user has an "a.jpg", the first preview goes to "a-2.jpg". The next one passes "a.jpg"
  // again and stops at "a-2.jpg", because that is previewFile_, so previews do not pile up.
  for (int n = 2; QFileInfo::exists(local) && local != previewFile_; ++n)
    local = folder.filePath(QStringLiteral("a-%1.jpg").arg(n));
  previewFile_ = local;
  begin();
  client_->download(e.path, local, [this, e, local](const QString& error) {
    end();
    if (!error.isEmpty()) return reportError(error);
    // On this way the picture goes to the panel only; CloudImage1_ stays hidden.
    panel_.setReceived(picture::read(local));
    panel_.setEdit14(e.name);
  });
}

void DropboxPage::UploadProgress(qint64 position, qint64 total) {
  // The client's signal is not tied to one kind of transfer, so the flag keeps anything but an
  // upload from writing "uploaded" here.
  if (!uploading_) return;
  // The bar takes int, so larger sizes are capped at INT_MAX instead of wrapping round; the label
  // shows the full 64-bit numbers.
  ProgressBar1_->setMaximum(int(qMin<qint64>(total, INT_MAX)));
  ProgressBar1_->setValue(int(qMin<qint64>(position, INT_MAX)));
  ProgressLabel_->setText(QStringLiteral("%1 of %2 uploaded").arg(position).arg(total));
}

void DropboxPage::DBDownloadBtnClick() {
  const cloud::DropboxEntry e = entryOf(TreeView4_->currentItem());
  if (e.name.isEmpty() || e.folder || !client_) return;
  // Only the kind of the file: it is not here yet, so nothing may be opened by its name.
  const QString suffix = QFileInfo(e.name).suffix();
  // The answer comes back through the shared state: IMAGEFILE_FLG is read on the next line, before
  // another file can change it. "photo.jpg" is asked about as ".JPG".
  host_.DetermineMedia(suffix.isEmpty() ? QString() : u'.' + suffix.toUpper());
  filter_ = state_.IMAGEFILE_FLG ? cloud::kDropboxPictureFilter : cloud::kDropboxFileFilter;
  const QString qt = cloud::qtFilter(filter_);
  QString selected = cloud::filterAt(qt, 2);
  QString chosen = ui::prompter().saveFileName(this, QStringLiteral("Save Dropbox File"),
                                               state_.WKDWNLD_PATH + e.name, qt, &selected);
  if (chosen.isEmpty()) return;
  if (!QFileInfo(chosen).fileName().contains(u'.')) chosen += QStringLiteral(".jpg");
  ProgressBar1_->setValue(0);
  ProgressBar1_->show();
  // Cleared for each new transfer, or an earlier Escape would silence this one's errors.
  stopped_ = false;
  begin();
  client_->download(e.path, chosen, [this, e, chosen](const QString& error) {
    end();
    // Tidied before the error is looked at, so a failed or stopped download leaves no bar behind.
    ProgressBar1_->hide();
    ProgressLabel_->clear();
    if (!error.isEmpty()) {
      if (!stopped_) reportError(error);
      return;
    }
    // Opened only once the download has ended without an error.
    host_.ProcessFile(chosen);
    message(QStringLiteral("File ") + e.name + QStringLiteral(" downloaded"));
  });
}

void DropboxPage::DBUploadBtnClick() {
  QTreeWidgetItem* selected = TreeView4_->currentItem();
  if (!selected || !client_) {
    message(tr("Select a Dropbox folder to upload into."));
    return;
  }
  const cloud::DropboxEntry e = entryOf(selected);
  // A file chosen in the tree stands for the folder it is in.
  uploadFolder_ = e.folder ? e.path : cloud::remoteParent(e.path);
  const QStringList files = ui::prompter().openFileNames(this, QStringLiteral("Upload Files to Dropbox"),
                                                         state_.WKDWNLD_PATH, QString());
  // Cancelling the dialog leaves uploads_ as it was.
  if (files.isEmpty()) return;
  uploads_ = files;
  stopped_ = false;
  uploadNext();
}

// Sends one file at a time: each upload's callback calls this again until the queue is empty. The
// tree is then refilled once for the whole batch, and also after Escape, which empties the queue.
void DropboxPage::uploadNext() {
  if (uploads_.isEmpty()) {
    uploading_ = false;
    ProgressBar1_->hide();
    if (!lastUploaded_.isEmpty()) ProgressLabel_->setText(QStringLiteral("Uploading File - ") + lastUploaded_);
    fillTree();
    return;
  }
  const QString file = uploads_.takeFirst();
  const QString name = cloud::uploadDisplayName(file);
  if (!archive::isSafeFileName(name)) {
    reportError(tr("\"%1\" cannot be used as a file name.").arg(name));
    // A name that cannot be used costs only its own file; the rest of the queue goes on.
    return uploadNext();
  }
  // Set before the upload starts, as UploadProgress() ignores reports while it is false.
  uploading_ = true;
  ProgressBar1_->setValue(0);
  ProgressBar1_->show();
  ProgressLabel_->setText(QStringLiteral("Uploading File - ") + name);
  lastUploaded_ = name;
  // A file that is no picture leaves the picture to send as it was.
  const QImage picture = picture::read(file);
  if (!picture.isNull()) panel_.setToSend(picture, name);
  begin();
  client_->upload(file, cloud::remoteChild(uploadFolder_, name), [this](const QString& error) {
    end();
    // A failed file does not stop the batch. After Escape nothing is reported, and the call below
    // finds an empty queue and finishes.
    if (!error.isEmpty() && !stopped_) reportError(error);
    uploadNext();
  });
}

void DropboxPage::DBCrtFolderBtnClick() {
  if (!client_) return;
  const std::optional<QString> answer = ui::prompter().textInput(
      this, QStringLiteral("Name"), QStringLiteral("Name for new folder"), panel_.Edit14());
  // A cancelled box and a blank name are treated alike: nothing is made and nothing is said.
  if (!answer || answer->trimmed().isEmpty()) return;
  const QString name = answer->trimmed();
  if (!archive::isSafeFileName(name)) {
    reportError(tr("\"%1\" cannot be used as a folder name.").arg(name));
    return;
  }
  const cloud::DropboxEntry e = entryOf(TreeView4_->currentItem());
  // With a file or nothing selected the new folder goes into the root, unlike an upload, where a
  // selected file stands for its folder.
  const QString parent = (!e.name.isEmpty() && e.folder) ? e.path : QStringLiteral("/");
  begin();
  client_->createFolder(cloud::remoteChild(parent, name), [this](const QString& error) {
    end();
    if (!error.isEmpty()) return reportError(error);
    // The whole tree is listed again instead of adding one item; if a fill is still running, its
    // late replies are dropped by their generation.
    fillTree();
  });
}

}  // namespace brontel
