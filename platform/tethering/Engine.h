#pragma once
// The sockets of one manager, on the layer's own thread: discovery, the links to paired
// managers and the back-off. It talks to its Manager only by posting to the Manager's thread.
// Internal to the tethering layer.

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "platform/tethering/Tethering.h"

class QFile;
class QIODevice;
class QTcpServer;
class QUdpSocket;

namespace tethering {

class Link;

// What the engine knows of a local profile: a copy, refreshed by the Manager.
struct LocalProfile {
  QString id;
  QString text;
  QString group;
  bool enabled = false;
};

class Engine : public QObject {
  Q_OBJECT
 public:
  Engine(Manager* facade, const QString& id, const QString& text);
  ~Engine() override;

  // Any thread.
  void setTemporaryFolder(const QString& folder);
  QString temporaryFolder() const;

  // The engine's thread, posted or called blocking by the Manager.
  quint16 start(const DiscoverySettings& discovery);
  void stop();
  void discover();
  void pair(const RemoteManager& manager, const QString& code);
  void unpair(const QString& managerId);
  void setLocalProfiles(const QList<LocalProfile>& profiles);
  void send(const QString& managerId, quint64 id, const QString& fromProfile,
            const QString& toProfile, const QString& description,
            std::unique_ptr<QIODevice> stream);

  // For the links.
  QString id() const { return id_; }
  QString text() const { return text_; }
  bool isRunning() const { return server_ != nullptr; }
  const QList<LocalProfile>& localProfiles() const { return profiles_; }
  const LocalProfile* localProfile(const QString& id) const;
  bool refused(const QHostAddress& address) const;
  void noteFailure(const QHostAddress& address);
  // Asks the Manager for the access code; the answer reaches link->codeArrived.
  void requestCode(Link* link);
  void linkProven(Link* link);
  void linkClosed(Link* link, bool announced);
  void profilesArrived();
  // Hands a complete resource over; the answer reaches link->delivered.
  void deliver(Link* link, quint64 resource, const RemoteProfile& from, const QString& to,
               const QString& description, std::unique_ptr<QFile> body);
  void progress(const QString& fromProfile, quint64 send, qint64 done, qint64 total);
  void finished(const QString& fromProfile, quint64 send, bool ok, const QString& reason);
  void pairingFailed(const QString& reason);

 private:
  Link* linkFor(const QString& managerId) const;
  void readDatagrams(QUdpSocket* socket, bool listener);
  void acceptConnections();
  QByteArray datagram(const char* kind) const;
  // Tells the Manager which managers are paired and what profiles they have.
  void publish();
  template <typename F>
  void post(F&& work);

  Manager* facade_;
  const QString id_;
  const QString text_;
  mutable QMutex folderLock_;
  QString tempFolder_;
  DiscoverySettings discovery_;
  QUdpSocket* listener_ = nullptr;  // answers others' hellos on the shared discovery port
  QUdpSocket* query_ = nullptr;     // sends our hellos and hears the answers
  QTcpServer* server_ = nullptr;
  QList<RemoteManager> found_;
  bool discovering_ = false;
  quint64 discoveryRound_ = 0;
  QList<QPointer<Link>> links_;  // in the order they were made
  QList<LocalProfile> profiles_;
  struct Failures {
    int count = 0;
    QDeadlineTimer until;
  };
  QHash<QString, Failures> failures_;
};

}  // namespace tethering
