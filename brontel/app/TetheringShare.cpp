/*
 * Moves pictures, texts and files between this program and peers on the local network. A tab's
 * send request finds the chosen peer through addressPeer, wraps the content in a stream and goes
 * through startSend, which records the send's id; sendProgress and sendFinished act only on
 * recorded ids. Incoming resources are sorted by their description and go to the picture window,
 * the Documents tab or the disk. The peer list and the rows of the peer box are filled together
 * and must keep the same order, because the box's index picks the peer.
 */
#include "brontel/app/TetheringShare.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>

#include "brontel/app/TTamsel1.h"
#include "brontel/share/Tethering.h"
#include "brontel/share/TetheringRules.h"
#include "brontel/share/TTetherWin1.h"
#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/DocumentsTab.h"
#include "brontel/viewers/MusicTab.h"
#include "brontel/viewers/VideosTab.h"
#include "brontel/viewers/PhotosTab.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

namespace rules = tethering_rules;

// Object names, looked up in the whole window by setSendButtonsEnabled; a name that matches no
// widget is skipped.
const char* const kSendButtons[] = {"SendPictBtn", "SendTextBtn", "SendVidBtn", "SendMusBtn",
                                    "DBSendBtn"};

// The rich editor's own format is rich-text HTML; anything else is plain lines.
bool isOwnFormat(const QByteArray& content) {
  // Only the first 64 bytes are looked at, without regard to case or leading white space: a blank
  // line followed by "<!DOCTYPE HTML" counts as the editor's format, while a text that merely
  // mentions it further on does not.
  return content.left(64).trimmed().toLower().startsWith("<!doctype html");
}

}  // namespace

// The manager, the profile, Label1 and the five sending tabs must exist before this runs, since it
// connects to them or measures them. The window is the parent and so deletes this object.
TetheringShare::TetheringShare(TTamsel1& main) : QObject(&main), main_(main) {
  setObjectName(QStringLiteral("TetheringShare"));
  TetheringManager* manager = main_.TethMangr1();
  connect(manager, &tethering::Manager::endProfilesDiscovery, this, &TetheringShare::LoadPeerList);
  connect(manager, &tethering::Manager::remoteManagerShutdown, this, &TetheringShare::LoadPeerList);
  TetheringAppProfile* profile = main_.TetheringAppProfile1();
  connect(profile, &tethering::AppProfile::resourceReceived, this, &TetheringShare::received);
  connect(profile, &tethering::AppProfile::sendFinished, this, &TetheringShare::sendFinished);
  connect(profile, &tethering::AppProfile::sendProgress, this, &TetheringShare::sendProgress);
  progress_ = new QProgressBar(&main_);
  progress_->setObjectName(QStringLiteral("SendProgressBar"));
  progress_->setMaximumWidth(160);
  // The status bar takes the height of its tallest item, shown or not: the bar must not make it
  // taller than its text.
  progress_->setMaximumHeight(main_.Label1()->sizeHint().height());
  progress_->setTextVisible(true);
  progress_->hide();
  main_.statusBar()->addPermanentWidget(progress_);
  // The picture is fetched when the request arrives, so what is sent is the one the tab holds at
  // that moment.
  connect(main_.photos(), &PhotosTab::sendRequested, this,
          [this] { SendToPeer(main_.photos()->picture()); });
  connect(main_.documents(), &DocumentsTab::sendRequested, this, &TetheringShare::SendTextToPeer);
  connect(main_.videos(), &VideosTab::sendRequested, this, [this](const QString& path) {
    sendFile(path, QStringLiteral("Text File Successfully Sent"));
  });
  connect(main_.music(), &MusicTab::sendRequested, this, [this](const QString& path) {
    // An empty or missing path is dropped here without a message, whereas the Videos and Database
    // requests go straight to sendFile, which reports a file it cannot open.
    if (!path.trimmed().isEmpty() && QFileInfo::exists(path)) sendFile(path, QString());
  });
  connect(main_.database(), &DatabaseTab::sendRequested, this,
          [this](const QString& path) { sendFile(path, QString()); });
}

void TetheringShare::configure() {
  const SecretSettings& secrets = main_.secrets();
  tethering::DiscoverySettings discovery;
  bool ok = false;
  const uint port = secrets.value(Secret::DiscoveryPort).toUInt(&ok);
  // Text that is no number, 0, or anything above 65535 leaves the default port of
  // DiscoverySettings in place; 70000, for instance, would otherwise be cut down to 4464 by the
  // cast.
  if (ok && port > 0 && port < 65536) discovery.port = quint16(port);
  discovery.loopbackOnly = secrets.value(Secret::DiscoveryScope).trimmed() == "loopback";
  TetheringManager* manager = main_.TethMangr1();
  manager->setDiscovery(discovery);
  // Read at every pairing, so a code typed in the options dialog counts at once.
  manager->setPasswordSource([this](const QString&) {
    const QString code = main_.secrets().value(Secret::NetworkCode).trimmed();
    // Exactly four digits from 0 to 9 count after trimming: " 0427 " gives "0427", while "427" and
    // "04a7" give an empty code. The code stays text, so leading zeros are kept.
    return code.size() == 4 && std::all_of(code.begin(), code.end(),
                                           [](QChar c) { return c >= u'0' && c <= u'9'; })
               ? code
               : QString();
  });
  if (!main_.TEMP_PATH.isEmpty()) manager->setTemporaryFolder(QDir::cleanPath(main_.TEMP_PATH));
}

void TetheringShare::setPeerBox(QComboBox* box) { box_ = box; }

void TetheringShare::setSendButtonsEnabled(bool on) {
  for (const char* name : kSendButtons)
    if (auto* button = main_.findChild<QWidget*>(QLatin1String(name))) button->setEnabled(on);
}

// Runs whenever a discovery ends or a remote manager shuts down, and rebuilds everything from the
// manager's current profiles. The first peer is chosen again each time, whatever was chosen
// before.
void TetheringShare::LoadPeerList() {
  peers_.clear();
  if (box_) box_->clear();
  setSendButtonsEnabled(false);
  for (const tethering::RemoteProfile& p : main_.TethMangr1()->remoteProfiles()) {
    // Skipped in both the list and the box, so that row n of the box stays peers_[n].
    if (!rules::isPeerProfile(p.text)) continue;
    peers_.append(p);
    if (box_) box_->addItem(p.text);
  }
  // Cleared before the early return, so an empty list also leaves the program marked as not
  // connected.
  main_.Connected = false;
  if (peers_.isEmpty()) return;
  if (box_) {
    // Keeps this selection from being signalled as a choice by the user; the connection is made
    // just below.
    const QSignalBlocker quiet(box_);
    box_->setCurrentIndex(0);
  }
  main_.Connected = main_.TetheringAppProfile1()->connectTo(peers_.first());
  // The buttons go on even if connecting failed, because addressPeer tries to connect again at the
  // next send.
  setSendButtonsEnabled(true);
  if (main_.Connected) {
    if (auto* label = main_.findChild<QLabel*>(QStringLiteral("Label29"))) {
      label->setText(QStringLiteral("Sucessfully Connected to Mobile Device"));
      label->setVisible(true);
    }
  }
}

void TetheringShare::CMBUSERSChange() {
  // The index is -1 while the box is empty, and the box can be ahead of or behind the list while
  // both are being refilled.
  if (!box_ || peers_.isEmpty() || box_->currentIndex() < 0 || box_->currentIndex() >= peers_.size())
    return;
  main_.Connected = main_.TetheringAppProfile1()->connectTo(peers_.at(box_->currentIndex()));
}

void TetheringShare::tellNoPeer() {
  // The code decides which advice is given: none set at all, or one set that no peer answered to.
  const QString code = main_.secrets().value(Secret::NetworkCode).trimmed();
  const QString why =
      code.isEmpty()
          ? tr("No access code is set, and a program without one pairs with nobody. Set the same "
               "four-digit code on the \"Options\" page of the options dialog on both computers.")
          : tr("No other copy of Brontel on the network answered with the same access code. Check "
               "that it is running and that both use the same four-digit code (\"Options\" page of "
               "the options dialog).");
  ui::information(&main_, QStringLiteral("Brontel Express"), tr("Nothing was sent. ") + why);
  main_.showStatus(tr("Nothing was sent: no device to send to."));
}

// Fills *peer only when it returns true. True means that a peer was chosen, not that it can be
// reached: a failed connection shows up later, when sendStream returns 0.
bool TetheringShare::addressPeer(tethering::RemoteProfile* peer) {
  if (peers_.isEmpty()) {
    tellNoPeer();
    return false;
  }
  int index = box_ ? box_->currentIndex() : 0;
  // With nothing valid selected the first peer is taken, and the box is moved to it so that the
  // user sees who is addressed.
  if (index < 0 || index >= peers_.size()) {
    index = 0;
    if (box_) {
      const QSignalBlocker quiet(box_);
      box_->setCurrentIndex(0);
    }
  }
  *peer = peers_.at(index);
  if (!main_.Connected) main_.Connected = main_.TetheringAppProfile1()->connectTo(*peer);
  return true;
}

// The shared last step of every send. It takes over the stream, which must be open and positioned
// at its start. True means the send has begun; the outcome arrives in sendFinished. An empty
// doneText means success is not announced.
bool TetheringShare::startSend(const QString& description, std::unique_ptr<QIODevice> stream,
                               const QString& doneText) {
  tethering::RemoteProfile peer;
  if (!addressPeer(&peer)) return false;
  const quint64 id = main_.TetheringAppProfile1()->sendStream(peer, description, std::move(stream));
  if (id == 0) {
    main_.showStatus(tr("The peer cannot be reached."));
    return false;
  }
  // Marks the send as one of ours; progress and results for ids not in this table are ignored.
  doneTexts_.insert(id, doneText);
  setSendButtonsEnabled(false);  // one send at a time; the result re-enables them
  progress_->setRange(0, 0);     // busy until the first block tells the size
  progress_->show();
  return true;
}

void TetheringShare::sendFinished(quint64 send, bool ok, const QString& reason) {
  if (!doneTexts_.contains(send)) return;
  const QString done = doneTexts_.take(send);
  // The bar stays as long as another recorded send is still running.
  if (doneTexts_.isEmpty()) progress_->hide();
  // If the peers vanished during the send, the buttons stay off, as LoadPeerList left them.
  if (!peers_.isEmpty()) setSendButtonsEnabled(true);
  if (!ok)
    main_.showStatus(tr("Sending failed: %1").arg(reason));
  else if (!done.isEmpty())
    main_.showStatus(done);
}

void TetheringShare::sendProgress(quint64 send, qint64 done, qint64 total) {
  // Without a known total the bar stays in its busy state, and the division below is never by
  // zero.
  if (!doneTexts_.contains(send) || total <= 0) return;
  // Per mille keeps the range inside an int for any size.
  progress_->setRange(0, 1000);
  // Multiplied first, in 64 bits: 3,000,000,000 of 4,000,000,000 bytes gives 750. Dividing first
  // would give 0 until the end.
  progress_->setValue(int(done * 1000 / total));
}

bool TetheringShare::SendToPeer(const QImage& picture) {
  tethering::RemoteProfile peer;
  // Comes before the check of the picture, so without a peer the user hears about that and not
  // about the picture.
  if (!addressPeer(&peer)) return false;
  if (picture.isNull()) {
    ui::information(&main_, QStringLiteral("Brontel Express"), QStringLiteral("Photo did not Send."));
    return false;
  }
  auto buffer = std::make_unique<QBuffer>();
  buffer->open(QIODevice::ReadWrite);
  if (!picture.save(buffer.get(), "PNG")) return false;
  // Saving leaves the position at the end of the data; without this the send would start there and
  // find nothing to read.
  buffer->seek(0);
  return startSend(rules::pictureDescription(box_ ? box_->currentText() : peer.text,
                                             main_.Label1()->text()),
                   std::move(buffer), QString());
}

void TetheringShare::SendTextToPeer() {
  // Taken before a peer is looked for, so an empty document does nothing, not even show the
  // message about missing peers.
  const DocumentsTab::Sendable text = main_.documents()->textForSending();
  if (text.content.isEmpty()) return;
  tethering::RemoteProfile peer;
  if (!addressPeer(&peer)) return;
  auto buffer = std::make_unique<QBuffer>();
  // Must come before open(), since QBuffer ignores setData() on an open buffer.
  buffer->setData(text.content);
  buffer->open(QIODevice::ReadOnly);
  if (auto* view = main_.documents()->findChild<QWidget*>(QStringLiteral("DocViewBtn")))
    view->setEnabled(false);
  startSend(rules::textDescription(box_ ? box_->currentText() : peer.text, main_.Label1()->text()),
            std::move(buffer), QStringLiteral("Text Successfully Sent."));
}

bool TetheringShare::sendFile(const QString& path, const QString& doneText) {
  // Asked first so that the missing peer is reported before any trouble with the file; startSend
  // would notice it only after the file had been opened.
  if (peers_.isEmpty()) {
    tellNoPeer();
    return false;
  }
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) {
    main_.showStatus(tr("\"%1\" cannot be read: %2").arg(path, file->errorString()));
    return false;
  }
  // The sender's name travels in the description, from which the receiver builds its question.
  const QString sender =
      rules::senderName(main_.LOCAL_USER, main_.TetheringAppProfile1()->text());
  return startSend(rules::mediaDescription(path, sender), std::move(file), doneText);
}

void TetheringShare::received(const tethering::ReceivedResource& resource) {
  // The description alone decides the kind; the stream is not touched until one of the receivers
  // reads it.
  switch (rules::kindOf(resource.description)) {
    case rules::Received::Ignored:
      return;
    case rules::Received::Picture:
      receivePicture(resource.stream);
      return;
    case rules::Received::Text:
      receiveText(resource.stream);
      return;
    case rules::Received::Media:
      receiveMedia(resource.description, resource.stream);
      return;
  }
}

void TetheringShare::receivePicture(QIODevice* stream) {
  // Decoded within Qt's allocation limit; a picture that does not decode is dropped unseen.
  QImageReader reader(stream, "png");
  const QImage picture = reader.read();
  if (picture.isNull() || !main_.TetherWin1()) return;
  main_.TetherWin1()->showReceived(picture);
}

void TetheringShare::receiveText(QIODevice* stream) {
  DocumentsTab* docs = main_.documents();
  // Checks whichever of the two editors is in use. isVisibleTo(docs) answers that even while
  // another tab is in front, when isVisible() would be false for both.
  const bool unsaved = docs->RichEditor1()->isVisibleTo(docs)
                           ? docs->RichEditor1()->document()->isModified()
                           : docs->Memo1()->document()->isModified();
  if (unsaved &&
      ui::question(&main_, QStringLiteral("Brontel Express"),
                   tr("A text was received from another device. Replace the unsaved changes "
                      "in the document?")) != QMessageBox::Yes) {
    main_.showStatus(tr("The received text was dropped; your changes are kept."));
    return;
  }
  const QByteArray content = stream->readAll();
  // Bytes left over, or nothing read from a stream that has a size, mean the read failed, and the
  // document is left alone. A stream of size 0 passes and puts in an empty text.
  if (stream->bytesAvailable() > 0 || (content.isEmpty() && stream->size() > 0)) {
    main_.showStatus(QStringLiteral("Text Not Received from Device."));
    return;
  }
  docs->putReceivedText(content, isOwnFormat(content));
  if (auto* view = docs->findChild<QWidget*>(QStringLiteral("DocViewBtn"))) view->setEnabled(false);
  main_.showStatus(QStringLiteral("Text Received from Mobile Device."));
}

void TetheringShare::receiveMedia(const QString& description, QIODevice* stream) {
  rules::MediaName name;
  // A description that cannot be taken apart is dropped without a message.
  if (!rules::parseMedia(description, &name)) return;
  // The target is settled before the user is asked, so no question appears for a name that gives
  // no usable path in SAVETOFLDR.
  const QString path = rules::receivedPath(main_.SAVETOFLDR, name);
  if (path.isEmpty()) {
    main_.showStatus(tr("The received file's name \"%1\" cannot be used; nothing was written.")
                         .arg(name.name.trimmed()));
    return;
  }
  const auto answer = ui::question(&main_, QStringLiteral("Brontel Express"),
                                   QStringLiteral("Do You want to Add this Media or Database File - ") +
                                       name.name + QStringLiteral(" just Sent from ") + name.sender);
  if (answer != QMessageBox::No) {
    QString error;
    // On failure the method ends here, so a file that was not saved is not passed on to
    // ProcessFile.
    if (!rules::writeReceived(stream, path, &error)) {
      // Nothing of it is left on the disk: the old file (if any) is as it was.
      ui::warning(&main_, QStringLiteral("Brontel Express"),
                  tr("The received file \"%1\" was not saved. %2").arg(name.name.trimmed(), error));
      return;
    }
  }
  if (QFileInfo(path).isFile()) main_.ProcessFile(path);
}

}  // namespace brontel
