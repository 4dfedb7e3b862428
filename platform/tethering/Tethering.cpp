#include "platform/tethering/Tethering.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QUuid>

#include "platform/tethering/Link.h"

namespace tethering {

namespace {

constexpr int kFailuresBeforeRefusal = 3;
constexpr int kRefusalMs = 30'000;

QHostAddress plain(const QHostAddress& address) {
  bool ok = false;
  const quint32 v4 = address.toIPv4Address(&ok);
  return ok ? QHostAddress(v4) : address;
}

QList<QHostAddress> broadcastTargets(bool loopbackOnly) {
  if (loopbackOnly) return {QHostAddress(QStringLiteral("127.255.255.255"))};
  QList<QHostAddress> targets;
  const auto wanted = QNetworkInterface::IsUp | QNetworkInterface::IsRunning |
                      QNetworkInterface::CanBroadcast;
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
    if ((nic.flags() & wanted) != wanted || (nic.flags() & QNetworkInterface::IsLoopBack))
      continue;
    for (const QNetworkAddressEntry& entry : nic.addressEntries())
      if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.broadcast().isNull())
        targets.append(entry.broadcast());
  }
  return targets;
}

}  // namespace

struct Manager::Private {
  QUdpSocket* listener = nullptr;  // answers others' hellos on the shared discovery port
  QUdpSocket* query = nullptr;     // sends our hellos and hears the answers
  QTcpServer* server = nullptr;
  QList<RemoteManager> found;
  bool discovering = false;
  QList<QPointer<Link>> links;  // in the order they were made
  struct Failures {
    int count = 0;
    QDeadlineTimer until;
  };
  QHash<QString, Failures> failures;
};

Manager::Manager(const QString& text, const DiscoverySettings& discovery, QObject* parent)
    : QObject(parent),
      d_(std::make_unique<Private>()),
      text_(text),
      id_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      discovery_(discovery),
      tempFolder_(QDir::tempPath()) {
  qRegisterMetaType<tethering::RemoteManager>();
}

Manager::~Manager() {
  const QList<QPointer<Link>> links = d_->links;
  for (const QPointer<Link>& link : links)
    if (link) link->close(true, false);
}

quint16 Manager::tcpPort() const { return d_->server ? d_->server->serverPort() : 0; }

void Manager::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (!on) {
    for (const QString& id : pairedManagers()) unpairManager(id);
    delete d_->listener;
    delete d_->query;
    delete d_->server;
    d_->listener = d_->query = nullptr;
    d_->server = nullptr;
    return;
  }
  const QHostAddress any = discovery_.loopbackOnly ? QHostAddress(QHostAddress::LocalHost)
                                                   : QHostAddress(QHostAddress::AnyIPv4);
  d_->server = new QTcpServer(this);
  d_->server->listen(any, 0);
  connect(d_->server, &QTcpServer::newConnection, this, &Manager::acceptConnections);
  d_->listener = new QUdpSocket(this);
  // The loopback scope's broadcast only reaches sockets bound to every address.
  d_->listener->bind(QHostAddress(QHostAddress::AnyIPv4), discovery_.port,
                     QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
  connect(d_->listener, &QUdpSocket::readyRead, this, [this] { readDatagrams(d_->listener, true); });
  d_->query = new QUdpSocket(this);
  d_->query->bind(any, 0);
  connect(d_->query, &QUdpSocket::readyRead, this, [this] { readDatagrams(d_->query, false); });
}

QByteArray Manager::datagram(const char* kind) const {
  return QJsonDocument(QJsonObject{{"v", kProtocolVersion},
                                   {"k", QString::fromLatin1(kind)},
                                   {"mgr", id_},
                                   {"text", text_},
                                   {"tcp", tcpPort()}})
      .toJson(QJsonDocument::Compact);
}

void Manager::discoverManagers() {
  if (!enabled_ || !d_->query) {
    QTimer::singleShot(0, this, [this] { emit endManagersDiscovery({}); });
    return;
  }
  d_->found.clear();
  d_->discovering = true;
  const QByteArray hello = datagram("hello");
  for (const QHostAddress& target : broadcastTargets(discovery_.loopbackOnly))
    d_->query->writeDatagram(hello, target, discovery_.port);
  QTimer::singleShot(discovery_.timeoutMs, this, [this] {
    d_->discovering = false;
    emit endManagersDiscovery(std::exchange(d_->found, {}));
  });
}

void Manager::readDatagrams(QUdpSocket* socket, bool listener) {
  while (socket->hasPendingDatagrams()) {
    const QNetworkDatagram in = socket->receiveDatagram(kMaxHeaderBytes);
    if (!enabled_) continue;
    const QJsonObject message = QJsonDocument::fromJson(in.data()).object();
    const QString mgr = message.value("mgr").toString();
    if (message.value("v").toInt() != kProtocolVersion || mgr.isEmpty() || mgr == id_) continue;
    const QString kind = message.value("k").toString();
    if (listener && kind == "hello") {
      socket->writeDatagram(datagram("here"), in.senderAddress(), in.senderPort());
    } else if (!listener && kind == "here" && d_->discovering) {
      const int port = message.value("tcp").toInt();
      const bool known = std::any_of(d_->found.begin(), d_->found.end(),
                                     [&](const RemoteManager& m) { return m.id == mgr; });
      if (!known && port > 0 && port < 65536)
        d_->found.append({mgr, message.value("text").toString(), plain(in.senderAddress()),
                          static_cast<quint16>(port)});
    }
  }
}

void Manager::pairManager(const RemoteManager& manager) {
  if (!enabled_ || manager.id == id_ || linkFor(manager.id)) return;
  auto* socket = new QTcpSocket;
  auto* link = new Link(this, socket, true, manager.id);
  d_->links.append(link);
  socket->connectToHost(manager.address, manager.port);
}

void Manager::acceptConnections() {
  while (QTcpSocket* socket = d_->server->nextPendingConnection()) {
    if (!enabled_ || refused(socket->peerAddress())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    d_->links.append(new Link(this, socket, false, QString()));
  }
}

void Manager::unpairManager(const QString& managerId) {
  const QList<QPointer<Link>> links = d_->links;
  for (const QPointer<Link>& link : links)
    if (link && link->remoteId() == managerId) link->close(true, false);
}

QStringList Manager::pairedManagers() const {
  QStringList ids;
  for (const QPointer<Link>& link : std::as_const(d_->links))
    if (link && link->proven()) ids.append(link->remoteId());
  return ids;
}

QList<RemoteProfile> Manager::remoteProfiles() const {
  QList<RemoteProfile> all;
  for (const QPointer<Link>& link : std::as_const(d_->links))
    if (link && link->proven()) all += link->profiles();
  return all;
}

QString Manager::password(const QString& remoteId) const {
  return passwordSource_ ? passwordSource_(remoteId) : QString();
}

void Manager::profilesChanged() {
  for (const QPointer<Link>& link : std::as_const(d_->links))
    if (link && link->proven()) link->sendProfiles();
}

AppProfile* Manager::localProfile(const QString& id) const {
  for (AppProfile* p : profiles_)
    if (p->id() == id) return p;
  return nullptr;
}

Link* Manager::linkFor(const QString& managerId) const {
  for (const QPointer<Link>& link : std::as_const(d_->links))
    if (link && !link->closed() && link->remoteId() == managerId) return link;
  return nullptr;
}

bool Manager::refused(const QHostAddress& address) const {
  const auto it = d_->failures.constFind(plain(address).toString());
  return it != d_->failures.constEnd() && it->count >= kFailuresBeforeRefusal &&
         !it->until.hasExpired();
}

void Manager::noteFailure(const QHostAddress& address) {
  Private::Failures& f = d_->failures[plain(address).toString()];
  if (f.count >= kFailuresBeforeRefusal && f.until.hasExpired()) f.count = 0;
  if (++f.count >= kFailuresBeforeRefusal) f.until = QDeadlineTimer(kRefusalMs);
}

void Manager::linkProven(Link* link) {
  d_->failures.remove(plain(link->peerAddress()).toString());
  // Both sides may have opened a connection at once: both keep the one opened by the smaller id.
  const QList<QPointer<Link>> links = d_->links;
  for (const QPointer<Link>& other : links) {
    if (!other || other == link || !other->proven() || other->remoteId() != link->remoteId())
      continue;
    Link* loser = other->initiatorId() < link->initiatorId() ? link : other.data();
    loser->close(false, false);
    if (loser == link) return;
  }
  link->sendProfiles();
}

void Manager::linkClosed(Link* link, bool announced) {
  d_->links.removeAll(link);
  link->deleteLater();
  if (announced && !linkFor(link->remoteId())) emit remoteManagerShutdown(link->remoteId());
}

AppProfile::AppProfile(Manager* manager, const QString& text, const QString& group,
                       QObject* parent)
    : QObject(parent),
      manager_(manager),
      id_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      text_(text),
      group_(group) {
  manager_->registerProfile(this);
}

AppProfile::~AppProfile() {
  if (manager_) manager_->unregisterProfile(this);
}

void AppProfile::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  if (enabled_ && manager_) manager_->profilesChanged();
}

void AppProfile::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (manager_) manager_->profilesChanged();
}

bool AppProfile::connectTo(const RemoteProfile& remote) const {
  if (!enabled_ || !manager_ || !manager_->isEnabled()) return false;
  const QList<RemoteProfile> known = manager_->remoteProfiles();
  return std::any_of(known.begin(), known.end(), [&](const RemoteProfile& p) {
    return p.managerId == remote.managerId && p.id == remote.id && p.group == group_;
  });
}

quint64 AppProfile::sendStream(const RemoteProfile& remote, const QString& description,
                               std::unique_ptr<QIODevice> stream) {
  static quint64 next = 0;
  if (!manager_) return 0;
  Link* link = manager_->linkFor(remote.managerId);
  if (!stream || !stream->isReadable() || !connectTo(remote) || !link || !link->proven())
    return 0;
  const quint64 id = ++next;
  link->enqueue(id, this, remote.id, description, std::move(stream));
  return id;
}

}  // namespace tethering
