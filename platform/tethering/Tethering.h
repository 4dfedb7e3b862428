#pragma once
// Sharing between our own programs on the local network: discovery, pairing by a shared
// four-digit access code, and stream resources sent from one app profile to another.
//
// Protocol, version 1 (only our own programs speak it):
//  1. Discovery (UDP, port from the settings). A manager looking for peers sends
//       {"v":1,"k":"hello","mgr":<uuid>,"text":<manager text>,"tcp":<port>}
//     to the broadcast address of each up, running, broadcast-capable, non-loopback interface
//     (scope "network"), or to 127.255.255.255 only (scope "loopback"). Every enabled manager
//     listening on that port (bound with a shared address, so several programs on one machine
//     all hear) answers the sender with the same fields and "k":"here". Profile texts never
//     travel in datagrams: they carry the user's name. After the time-out the list of managers
//     that answered is reported.
//  2. Pairing (TCP). A frame is a 4-byte big-endian length, then that many bytes of UTF-8 JSON
//     (at most 64 KiB), then, when the header declares "size", that many bytes of body.
//       A -> B  {"k":"pair","mgr":A,"text":..,"n":nA}
//       B -> A  {"k":"challenge","mgr":B,"n":nB}
//       A -> B  {"k":"proof","mac":HMAC-SHA256(code, "A>B" | A | B | nA | nB)}
//       B -> A  {"k":"proof","mac":HMAC-SHA256(code, "B>A" | A | B | nA | nB)}
//     Nonces are 16 random bytes (base64); proofs are compared in constant time; the code
//     itself never travels. An empty code refuses. Three failed proofs from one address earn
//     it 30 s of refusals. Before both proofs nothing but the handshake is answered.
//     Then each side sends {"k":"profiles","list":[{"id","text","group"},..]}.
//     One connection per pair of managers: should two come up, the one opened by the manager
//     with the smaller id is kept.
//  3. Connecting a local profile to a remote one succeeds when both share the group.
//  4. Resource: {"k":"res","id":n,"from":profile,"to":profile,"desc":..,"size":s} and s bytes.
//     The receiver refuses (nack) a size above the free space of its temporary folder, keeps
//     the body in an unnamed temporary file, reports it, then answers {"k":"ack","id":n}; a
//     send succeeds only on its ack. Anything that is not a well-formed frame drops the link.
//  5. {"k":"bye"} on close; a link that drops is reported as a remote manager shutdown.
//
// Transfers are not encrypted: the code keeps out programs that do not know it.
//
// The sockets run on a thread of the layer's own; Manager and AppProfile live on the caller's
// thread, where every signal arrives, and never wait for the network.

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QFile;
class QIODevice;
class QThread;

namespace tethering {

constexpr int kProtocolVersion = 1;
constexpr int kMaxHeaderBytes = 64 * 1024;

struct DiscoverySettings {
  quint16 port = 45871;
  bool loopbackOnly = false;  // "loopback" scope: tests and nothing else
  int timeoutMs = 2000;
};

struct RemoteManager {
  QString id;
  QString text;
  QHostAddress address;
  quint16 port = 0;
};

struct RemoteProfile {
  QString managerId;
  QString id;
  QString text;
  QString group;
};

class AppProfile;
class Engine;

class Manager : public QObject {
  Q_OBJECT
 public:
  Manager(const QString& text, const DiscoverySettings& discovery, QObject* parent = nullptr);
  ~Manager() override;

  QString text() const { return text_; }
  QString id() const { return id_; }
  bool isEnabled() const { return enabled_; }
  // Disabled, the manager neither sends nor answers; enabling starts listening.
  void setEnabled(bool on);
  // Where received bodies are kept while they are handed over.
  void setTemporaryFolder(const QString& folder);
  QString temporaryFolder() const;
  // Supplies the access code when a pairing needs it (called on this object's thread).
  void setPasswordSource(std::function<QString(const QString& remoteManagerId)> source) {
    passwordSource_ = std::move(source);
  }
  quint16 tcpPort() const { return enabled_ ? tcpPort_ : 0; }
  // Takes effect at the next enabling.
  void setDiscovery(const DiscoverySettings& discovery) { discovery_ = discovery; }

  void discoverManagers();
  void pairManager(const RemoteManager& manager);
  void unpairManager(const QString& managerId);
  QStringList pairedManagers() const { return paired_; }  // proven links, in the order made
  QList<RemoteProfile> remoteProfiles() const { return remote_; }

 signals:
  void endManagersDiscovery(const QList<tethering::RemoteManager>& managers);
  void endProfilesDiscovery();
  void remoteManagerShutdown(const QString& managerId);
  void pairingFailed(const QString& reason);

 private:
  friend class AppProfile;
  friend class Engine;
  QString password(const QString& remoteId) const;
  void registerProfile(AppProfile* profile);
  void unregisterProfile(AppProfile* profile);
  void profilesChanged();
  AppProfile* localProfile(const QString& id) const;
  void setRemoteState(const QStringList& paired, const QList<RemoteProfile>& profiles);
  bool deliver(const RemoteProfile& from, const QString& to, const QString& description,
               QFile* body);
  void sendStream(const RemoteProfile& remote, quint64 send, const QString& fromProfile,
                  const QString& description, std::unique_ptr<QIODevice> stream);

  QString text_;
  QString id_;
  DiscoverySettings discovery_;
  bool enabled_ = false;
  quint16 tcpPort_ = 0;
  std::function<QString(const QString&)> passwordSource_;
  QList<AppProfile*> profiles_;
  QStringList paired_;
  QList<RemoteProfile> remote_;
  QThread* thread_;
  Engine* engine_;
};

// A received resource: the stream is readable from its start and lives for the call only.
struct ReceivedResource {
  RemoteProfile from;
  QString description;
  QIODevice* stream = nullptr;
};

class AppProfile : public QObject {
  Q_OBJECT
 public:
  AppProfile(Manager* manager, const QString& text, const QString& group,
             QObject* parent = nullptr);
  ~AppProfile() override;

  QString id() const { return id_; }
  QString text() const { return text_; }
  QString group() const { return group_; }
  void setText(const QString& text);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on);

  // True when remote is known on a proven link and shares this profile's group.
  bool connectTo(const RemoteProfile& remote) const;
  // Sends stream (open for reading, read from its current position to its end) as one resource.
  // Returns the send's number, 0 when it cannot start; the result arrives as sendFinished.
  quint64 sendStream(const RemoteProfile& remote, const QString& description,
                     std::unique_ptr<QIODevice> stream);

 signals:
  void resourceReceived(const tethering::ReceivedResource& resource);
  void sendProgress(quint64 send, qint64 done, qint64 total);
  void sendFinished(quint64 send, bool ok, const QString& reason);

 private:
  friend class Link;
  QPointer<Manager> manager_;  // may go first when both belong to one window
  QString id_;
  QString text_;
  QString group_;
  bool enabled_ = false;
};

}  // namespace tethering

Q_DECLARE_METATYPE(tethering::RemoteManager)
