#pragma once
// The main window's side of local-network sharing: the peer list, the sends behind the tabs'
// Send buttons, and what is done with received resources.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "platform/tethering/Tethering.h"

class QComboBox;
class QIODevice;
class QImage;
class QProgressBar;

namespace brontel {

class TTamsel1;

class TetheringShare : public QObject {
  Q_OBJECT
 public:
  explicit TetheringShare(TTamsel1& main);

  // After the secret settings are read: discovery, access code and the folder for bodies.
  void configure();
  // The options dialog's peer list (null until the dialog exists).
  void setPeerBox(QComboBox* box);

  void LoadPeerList();
  void CMBUSERSChange();
  // The peer profiles of the entries of CMBUSERS, in order.
  const QList<tethering::RemoteProfile>& peers() const { return peers_; }

  bool SendToPeer(const QImage& picture);
  void SendTextToPeer();
  // The media sends: the file as it is now, with the media description.
  bool sendFile(const QString& path, const QString& doneText);

 private:
  bool addressPeer(tethering::RemoteProfile* peer);
  bool startSend(const QString& description, std::unique_ptr<QIODevice> stream,
                 const QString& doneText);
  void sendFinished(quint64 send, bool ok, const QString& reason);
  void sendProgress(quint64 send, qint64 done, qint64 total);
  void setSendButtonsEnabled(bool on);
  // A send with nobody to send to: the user is told why and what to set.
  void tellNoPeer();
  void received(const tethering::ReceivedResource& resource);
  void receivePicture(QIODevice* stream);
  void receiveText(QIODevice* stream);
  void receiveMedia(const QString& description, QIODevice* stream);

  TTamsel1& main_;
  QComboBox* box_ = nullptr;
  QProgressBar* progress_ = nullptr;  // in the status bar while a send runs
  QList<tethering::RemoteProfile> peers_;
  QHash<quint64, QString> doneTexts_;
};

}  // namespace brontel
