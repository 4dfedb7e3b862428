#pragma once
// One TCP connection between two managers: the handshake, then profiles and resources.
// Internal to the tethering layer.

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

#include "platform/tethering/Tethering.h"

class QFile;
class QJsonObject;
class QTcpSocket;

namespace tethering {

class Engine;

class Link : public QObject {
  Q_OBJECT
 public:
  // initiator: this side opened the connection to expectedRemoteId, and knows the code; the
  // other side asks for the code once it knows who is pairing.
  Link(Engine* manager, QTcpSocket* socket, bool initiator, const QString& expectedRemoteId,
       const QString& code);
  ~Link() override;

  bool proven() const { return state_ == State::Proven; }
  bool closed() const { return state_ == State::Closed; }
  QString remoteId() const { return remoteId_; }
  QString remoteText() const { return remoteText_; }
  QString initiatorId() const;
  QHostAddress peerAddress() const { return peer_; }
  const QList<RemoteProfile>& profiles() const { return profiles_; }

  void start();
  void sendProfiles();
  void enqueue(quint64 id, const QString& fromProfile, const QString& to,
               const QString& description, std::unique_ptr<QIODevice> stream);
  // The access code the engine was asked for ("" refuses the pairing).
  void codeArrived(const QString& code);
  // The resource handed over has been dealt with: ok acknowledges it.
  void delivered(quint64 resource, bool ok);
  // bye: tell the peer first (a deliberate close); otherwise just drop.
  void close(bool bye, bool announce);

 private:
  enum class State { AwaitPair, AwaitCode, AwaitChallenge, AwaitProofA, AwaitProofB, Proven, Closed };
  struct Outgoing {
    quint64 id = 0;
    QString from;
    QString to;
    QString description;
    std::unique_ptr<QIODevice> stream;
    qint64 size = 0;
    qint64 sent = 0;
    bool headerSent = false;
  };
  struct Incoming {
    quint64 id = 0;
    QString from;
    QString to;
    QString description;
    qint64 left = 0;
    bool keep = false;  // false: refused, the body is read and thrown away
    std::unique_ptr<QFile> file;
  };

  void readAvailable();
  bool handle(const QJsonObject& header);
  bool handleHandshake(const QJsonObject& header);
  bool startIncoming(const QJsonObject& header);
  void deliver();
  void writeFrame(const QJsonObject& header);
  QByteArray proof(const QString& code, bool fromInitiator) const;
  void pump();
  void fail(const QString& reason);
  void finishSends(const QString& reason);

  Engine* manager_;
  QTcpSocket* socket_;
  bool initiator_;
  State state_;
  QString remoteId_;
  QString remoteText_;
  QHostAddress peer_;
  QByteArray ownNonce_;
  QByteArray remoteNonce_;
  QString code_;
  QList<RemoteProfile> profiles_;
  std::deque<Outgoing> outgoing_;
  QHash<quint64, QString> awaitingAck_;  // send -> the local profile that sent it
  std::unique_ptr<Incoming> incoming_;
  bool paused_ = false;  // waiting for the code or for a resource to be dealt with
};

}  // namespace tethering
