/*
 * Managers find each other by broadcast: a hello goes out from one UDP socket, other managers
 * answer with a here that carries their TCP port, and the answers are gathered until a timer ends
 * the round. Links then come from pair, which connects out, or from the TCP server, which accepts.
 * A link counts as paired once proven; from then on it gets the local profiles and is part of the
 * state that publish sends. The list of links, the found managers and the failure counts are kept
 * without a lock, so they belong to the engine's thread; questions to the Manager come back as a
 * second queued call.
 */
#include "platform/tethering/Engine.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include "platform/tethering/Link.h"

namespace tethering {

namespace {

constexpr int kFailuresBeforeRefusal = 3;
constexpr int kRefusalMs = 30'000;

// Turns an IPv4 address in its IPv6 form (::ffff:a.b.c.d) into the plain one, so that one peer has
// one key in failures_ however its address was reported.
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
    // All three flags must be set, hence the comparison with wanted and not a test for any bit.
    if ((nic.flags() & wanted) != wanted || (nic.flags() & QNetworkInterface::IsLoopBack))
      continue;
    for (const QNetworkAddressEntry& entry : nic.addressEntries())
      if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.broadcast().isNull())
        targets.append(entry.broadcast());
  }
  return targets;
}

}  // namespace

Engine::Engine(Manager* facade, const QString& id, const QString& text)
    : facade_(facade), id_(id), text_(text) {}

Engine::~Engine() = default;

// Work runs later on the Manager's thread, after the caller has returned, so it must capture by
// value what it uses.
template <typename F>
void Engine::post(F&& work) {
  // Dropped unseen when the Manager has gone.
  QMetaObject::invokeMethod(facade_, std::forward<F>(work), Qt::QueuedConnection);
}

void Engine::setTemporaryFolder(const QString& folder) {
  const QMutexLocker lock(&folderLock_);
  tempFolder_ = folder;
}

QString Engine::temporaryFolder() const {
  const QMutexLocker lock(&folderLock_);
  return tempFolder_;
}

quint16 Engine::start(const DiscoverySettings& discovery) {
  // A second start first closes the links and sockets of the one before, and ends a discovery
  // still under way.
  stop();
  discovery_ = discovery;
  const QHostAddress any = discovery_.loopbackOnly ? QHostAddress(QHostAddress::LocalHost)
                                                   : QHostAddress(QHostAddress::AnyIPv4);
  server_ = new QTcpServer(this);
  // Port 0 lets the system choose a free port; datagram tells it to others as "tcp".
  server_->listen(any, 0);
  connect(server_, &QTcpServer::newConnection, this, &Engine::acceptConnections);
  listener_ = new QUdpSocket(this);
  // The loopback scope's broadcast only reaches sockets bound to every address.
  listener_->bind(QHostAddress(QHostAddress::AnyIPv4), discovery_.port,
                  QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
  connect(listener_, &QUdpSocket::readyRead, this, [this] { readDatagrams(listener_, true); });
  query_ = new QUdpSocket(this);
  // A port of its own: answers go to the port a hello came from, so they arrive here and not at
  // the shared discovery port.
  query_->bind(any, 0);
  connect(query_, &QUdpSocket::readyRead, this, [this] { readDatagrams(query_, false); });
  return server_->serverPort();
}

void Engine::stop() {
  // A copy, because linkClosed takes links out of links_ and would upset a loop over the list
  // itself.
  const QList<QPointer<Link>> links = links_;
  for (const QPointer<Link>& link : links)
    if (link) link->close(true, false);
  delete listener_;
  delete query_;
  delete server_;
  listener_ = query_ = nullptr;
  server_ = nullptr;
  // A round cut short still gets its end signal, with an empty list; its timer later finds
  // discovering_ false and does nothing.
  if (discovering_) {
    discovering_ = false;
    found_.clear();
    post([f = facade_] { emit f->endManagersDiscovery({}); });
  }
  publish();
}

QByteArray Engine::datagram(const char* kind) const {
  return QJsonDocument(QJsonObject{{"v", kProtocolVersion},
                                   {"k", QString::fromLatin1(kind)},
                                   {"mgr", id_},
                                   {"text", text_},
                                   {"tcp", server_ ? server_->serverPort() : 0}})
      .toJson(QJsonDocument::Compact);
}

void Engine::discover() {
  if (!isRunning()) {
    post([f = facade_] { emit f->endManagersDiscovery({}); });
    return;
  }
  found_.clear();
  discovering_ = true;
  // Marks the timer below as belonging to this call. If discover runs again before the timeout,
  // the timer of round 1 finds round 2 and returns, so the two calls end with one signal, from the
  // later timer.
  const quint64 round = ++discoveryRound_;
  const QByteArray hello = datagram("hello");
  for (const QHostAddress& target : broadcastTargets(discovery_.loopbackOnly))
    query_->writeDatagram(hello, target, discovery_.port);
  QTimer::singleShot(discovery_.timeoutMs, this, [this, round] {
    if (round != discoveryRound_ || !discovering_) return;
    discovering_ = false;
    post([f = facade_, found = std::exchange(found_, {})] { emit f->endManagersDiscovery(found); });
  });
}

void Engine::readDatagrams(QUdpSocket* socket, bool listener) {
  while (socket->hasPendingDatagrams()) {
    const QNetworkDatagram in = socket->receiveDatagram(kMaxHeaderBytes);
    const QJsonObject message = QJsonDocument::fromJson(in.data()).object();
    const QString mgr = message.value("mgr").toString();
    // A broadcast also comes back to its sender, so our own id is skipped. Data that is not a JSON
    // object has no "mgr" and is dropped here too.
    if (message.value("v").toInt() != kProtocolVersion || mgr.isEmpty() || mgr == id_) continue;
    const QString kind = message.value("k").toString();
    if (listener && kind == "hello") {
      socket->writeDatagram(datagram("here"), in.senderAddress(), in.senderPort());
    } else if (!listener && kind == "here" && discovering_) {
      const int port = message.value("tcp").toInt();
      // One manager may answer several times, as a hello goes to every broadcast address; the
      // first answer is kept.
      const bool known = std::any_of(found_.begin(), found_.end(),
                                     [&](const RemoteManager& m) { return m.id == mgr; });
      if (!known && port > 0 && port < 65536)
        found_.append({mgr, message.value("text").toString(), plain(in.senderAddress()),
                       static_cast<quint16>(port)});
    }
  }
}

void Engine::pair(const RemoteManager& manager, const QString& code) {
  // A link still connecting counts as well, so asking twice for the same manager opens one
  // connection.
  if (!isRunning() || manager.id == id_ || linkFor(manager.id)) return;
  if (code.isEmpty()) {
    pairingFailed(tr("No access code is set."));
    return;
  }
  auto* socket = new QTcpSocket;
  auto* link = new Link(this, socket, true, manager.id, code);
  links_.append(link);
  socket->connectToHost(manager.address, manager.port);
}

void Engine::acceptConnections() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    if (refused(socket->peerAddress())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // The id is empty because an incoming connection does not yet say which manager it is from.
    links_.append(new Link(this, socket, false, QString(), QString()));
  }
}

void Engine::unpair(const QString& managerId) {
  const QList<QPointer<Link>> links = links_;
  for (const QPointer<Link>& link : links)
    if (link && link->remoteId() == managerId) link->close(true, false);
}

void Engine::setLocalProfiles(const QList<LocalProfile>& profiles) {
  profiles_ = profiles;
  // Links not yet proven are passed over; linkProven sends them the profiles later.
  for (const QPointer<Link>& link : std::as_const(links_))
    if (link && link->proven()) link->sendProfiles();
}

// The pointer leads into profiles_ and is good only until setLocalProfiles replaces the list.
const LocalProfile* Engine::localProfile(const QString& id) const {
  for (const LocalProfile& p : profiles_)
    if (p.id == id) return &p;
  return nullptr;
}

void Engine::send(const QString& managerId, quint64 id, const QString& fromProfile,
                  const QString& toProfile, const QString& description,
                  std::unique_ptr<QIODevice> stream) {
  Link* link = linkFor(managerId);
  if (!link || !link->proven()) {
    finished(fromProfile, id, false, tr("The peer is not connected."));
    return;
  }
  link->enqueue(id, fromProfile, toProfile, description, std::move(stream));
}

Link* Engine::linkFor(const QString& managerId) const {
  for (const QPointer<Link>& link : std::as_const(links_))
    if (link && !link->closed() && link->remoteId() == managerId) return link;
  return nullptr;
}

bool Engine::refused(const QHostAddress& address) const {
  const auto it = failures_.constFind(plain(address).toString());
  return it != failures_.constEnd() && it->count >= kFailuresBeforeRefusal &&
         !it->until.hasExpired();
}

// The third failure starts 30 seconds of refusal, and a further one in that time starts them
// afresh. After they expire the count stays at 3 until the next failure, which sets it to 0 and
// then 1, so the peer again has three tries.
void Engine::noteFailure(const QHostAddress& address) {
  Failures& f = failures_[plain(address).toString()];
  if (f.count >= kFailuresBeforeRefusal && f.until.hasExpired()) f.count = 0;
  if (++f.count >= kFailuresBeforeRefusal) f.until = QDeadlineTimer(kRefusalMs);
}

// The link may go while the Manager is asked, so the pointer is tested only back on the engine's
// thread, where links live.
void Engine::requestCode(Link* link) {
  post([f = facade_, engine = this, l = QPointer<Link>(link), remote = link->remoteId()] {
    const QString code = f->password(remote);
    QMetaObject::invokeMethod(
        engine, [l, code] { if (l) l->codeArrived(code); }, Qt::QueuedConnection);
  });
}

void Engine::linkProven(Link* link) {
  failures_.remove(plain(link->peerAddress()).toString());
  // Both sides may have opened a connection at once: both keep the one opened by the smaller id.
  const QList<QPointer<Link>> links = links_;
  for (const QPointer<Link>& other : links) {
    if (!other || other == link || !other->proven() || other->remoteId() != link->remoteId())
      continue;
    // With ids "a" and "b", both sides keep the link "a" opened. When the same side opened both,
    // the ids are equal and the older link gives way to the newly proven one.
    Link* loser = other->initiatorId() < link->initiatorId() ? link : other.data();
    loser->close(false, false);
    if (loser == link) return;
  }
  link->sendProfiles();
  publish();
}

void Engine::linkClosed(Link* link, bool announced) {
  links_.removeAll(link);
  link->deleteLater();
  publish();
  // The link has already left links_, so linkFor finds only another open one to the same manager;
  // while there is one, the manager is not reported as shut down. The state published above
  // reaches the Manager before this signal.
  if (announced && !linkFor(link->remoteId()))
    post([f = facade_, id = link->remoteId()] { emit f->remoteManagerShutdown(id); });
}

void Engine::profilesArrived() {
  publish();
  post([f = facade_] { emit f->endProfilesDiscovery(); });
}

// Sends the whole state each time, not the change, so a call too many does no harm.
void Engine::publish() {
  QStringList paired;
  QList<RemoteProfile> profiles;
  for (const QPointer<Link>& link : std::as_const(links_)) {
    if (!link || !link->proven()) continue;
    paired.append(link->remoteId());
    profiles += link->profiles();
  }
  post([f = facade_, paired, profiles] { f->setRemoteState(paired, profiles); });
}

void Engine::deliver(Link* link, quint64 resource, const RemoteProfile& from, const QString& to,
                     const QString& description, std::unique_ptr<QFile> body) {
  // The body is read on the Manager's thread from now on.
  body->moveToThread(facade_->thread());
  // Shared so that the posted work can be copied; the file lives until that work has run or is
  // dropped.
  std::shared_ptr<QFile> file(std::move(body));
  post([f = facade_, engine = this, l = QPointer<Link>(link), resource, from, to, description,
        file] {
    const bool ok = f->deliver(from, to, description, file.get());
    QMetaObject::invokeMethod(
        engine, [l, resource, ok] { if (l) l->delivered(resource, ok); }, Qt::QueuedConnection);
  });
}

// The profile is looked up by id on the Manager's thread; if it has gone by then, the report is
// dropped.
void Engine::progress(const QString& fromProfile, quint64 send, qint64 done, qint64 total) {
  post([f = facade_, fromProfile, send, done, total] {
    if (AppProfile* p = f->localProfile(fromProfile)) emit p->sendProgress(send, done, total);
  });
}

void Engine::finished(const QString& fromProfile, quint64 send, bool ok, const QString& reason) {
  post([f = facade_, fromProfile, send, ok, reason] {
    if (AppProfile* p = f->localProfile(fromProfile)) emit p->sendFinished(send, ok, reason);
  });
}

void Engine::pairingFailed(const QString& reason) {
  post([f = facade_, reason] { emit f->pairingFailed(reason); });
}

}  // namespace tethering
