/*
 * Gives the caller's thread a front for an engine that lives on its own thread. Calls go down as
 * queued lambdas carrying copies; only starting and stopping the engine block until it has
 * finished. The manager keeps its own copy of the paired managers and remote profiles, so
 * questions such as connectTo are answered without asking the engine. Profiles register themselves
 * with the manager, and each change to one sends the whole list down again.
 */
#include "platform/tethering/Tethering.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include "platform/tethering/Engine.h"

namespace tethering {

Manager::Manager(const QString& text, const DiscoverySettings& discovery, QObject* parent)
    : QObject(parent),
      text_(text),
      id_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      discovery_(discovery),
      thread_(new QThread(this)),
      engine_(new Engine(this, id_, text_)) {
  qRegisterMetaType<tethering::RemoteManager>();
  thread_->setObjectName(QStringLiteral("tethering"));
  engine_->setTemporaryFolder(QDir::tempPath());
  engine_->moveToThread(thread_);
  thread_->start();
}

Manager::~Manager() {
  // Peers are told goodbye before the thread ends; what the engine owns goes with the thread.
  QMetaObject::invokeMethod(
      engine_, [e = engine_] {
        e->stop();
        // Runs on the engine's thread, so the deletion takes place there as that thread ends. A
        // blocking call to one's own thread would deadlock, so the manager must not be destroyed
        // from the engine's thread.
        e->deleteLater();
      },
      Qt::BlockingQueuedConnection);
  thread_->quit();
  thread_->wait();
}

void Manager::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  // Waits for the sockets to be bound or closed: a moment, and the port is known after it.
  if (on) {
    quint16 port = 0;
    const DiscoverySettings discovery = discovery_;
    // port may be captured by reference only because this call blocks until the lambda has run; a
    // merely queued call would write to a dead variable.
    QMetaObject::invokeMethod(
        engine_, [&port, discovery, e = engine_] { port = e->start(discovery); },
        Qt::BlockingQueuedConnection);
    tcpPort_ = port;
    profilesChanged();
  } else {
    QMetaObject::invokeMethod(engine_, [e = engine_] { e->stop(); }, Qt::BlockingQueuedConnection);
    paired_.clear();
    remote_.clear();
  }
}

void Manager::setTemporaryFolder(const QString& folder) { engine_->setTemporaryFolder(folder); }

QString Manager::temporaryFolder() const { return engine_->temporaryFolder(); }

void Manager::discoverManagers() {
  if (!enabled_) {
    // Deferred by a zero timer, so that the signal comes after the caller has returned, as it does
    // for a real search.
    QTimer::singleShot(0, this, [this] { emit endManagersDiscovery({}); });
    return;
  }
  QMetaObject::invokeMethod(engine_, [e = engine_] { e->discover(); }, Qt::QueuedConnection);
}

void Manager::pairManager(const RemoteManager& manager) {
  if (!enabled_ || manager.id == id_ || paired_.contains(manager.id)) return;
  // The capture asks for the code here, on the caller's thread, before anything is queued.
  QMetaObject::invokeMethod(
      engine_, [e = engine_, manager, code = password(manager.id)] { e->pair(manager, code); },
      Qt::QueuedConnection);
}

void Manager::unpairManager(const QString& managerId) {
  // Forgotten at once here; the engine closes the link in its own time.
  paired_.removeAll(managerId);
  remote_.removeIf([&](const RemoteProfile& p) { return p.managerId == managerId; });
  QMetaObject::invokeMethod(engine_, [e = engine_, managerId] { e->unpair(managerId); },
                            Qt::QueuedConnection);
}

QString Manager::password(const QString& remoteId) const {
  return passwordSource_ ? passwordSource_(remoteId) : QString();
}

void Manager::registerProfile(AppProfile* profile) {
  profiles_.append(profile);
  profilesChanged();
}

void Manager::unregisterProfile(AppProfile* profile) {
  // Removed before the list is rebuilt, because profilesChanged reads each registered profile and
  // this one may be in its destructor.
  profiles_.removeAll(profile);
  profilesChanged();
}

void Manager::profilesChanged() {
  // Plain values are copied, so the engine's thread need not touch the AppProfile objects.
  QList<LocalProfile> list;
  for (const AppProfile* p : std::as_const(profiles_))
    list.append({p->id(), p->text(), p->group(), p->isEnabled()});
  QMetaObject::invokeMethod(engine_, [e = engine_, list] { e->setLocalProfiles(list); },
                            Qt::QueuedConnection);
}

AppProfile* Manager::localProfile(const QString& id) const {
  for (AppProfile* p : profiles_)
    if (p->id() == id) return p;
  return nullptr;
}

void Manager::setRemoteState(const QStringList& paired, const QList<RemoteProfile>& profiles) {
  // An update that arrives after disabling is dropped, so the lists cleared by setEnabled stay
  // empty.
  if (!enabled_) return;
  paired_ = paired;
  remote_ = profiles;
}

bool Manager::deliver(const RemoteProfile& from, const QString& to, const QString& description,
                      QFile* body) {
  AppProfile* target = localProfile(to);
  if (!enabled_ || !target || !target->isEnabled()) return false;
  // True means that the signal was emitted, not that a slot was connected to it. The body remains
  // the caller's.
  emit target->resourceReceived({from, description, body});
  return true;
}

void Manager::sendStream(const RemoteProfile& remote, quint64 send, const QString& fromProfile,
                         const QString& description, std::unique_ptr<QIODevice> stream) {
  // Read on the engine's thread from now on; kept by the holder until the engine takes it.
  stream->moveToThread(thread_);
  // The shared holder makes the lambda copyable, which a captured unique_ptr would not. If the
  // call never runs, the holder still frees the stream.
  auto holder = std::make_shared<std::unique_ptr<QIODevice>>(std::move(stream));
  QMetaObject::invokeMethod(
      engine_,
      [e = engine_, remote, send, fromProfile, description, holder] {
        e->send(remote.managerId, send, fromProfile, remote.id, description, std::move(*holder));
      },
      Qt::QueuedConnection);
}

AppProfile::AppProfile(Manager* manager, const QString& text, const QString& group,
                       QObject* parent)
    : QObject(parent),
      manager_(manager),
      id_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      text_(text),
      group_(group) {
  // Comes last, since registering reads the id, text and group at once. The profile is announced
  // as disabled until setEnabled(true).
  manager_->registerProfile(this);
}

AppProfile::~AppProfile() {
  if (manager_) manager_->unregisterProfile(this);
}

void AppProfile::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  if (manager_) manager_->profilesChanged();
}

void AppProfile::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (manager_) manager_->profilesChanged();
}

bool AppProfile::connectTo(const RemoteProfile& remote) const {
  if (!enabled_ || !manager_ || !manager_->isEnabled()) return false;
  const QList<RemoteProfile> known = manager_->remoteProfiles();
  // The group is taken from the manager's own list, so a stale or altered group in remote has no
  // effect.
  return std::any_of(known.begin(), known.end(), [&](const RemoteProfile& p) {
    return p.managerId == remote.managerId && p.id == remote.id && p.group == group_;
  });
}

quint64 AppProfile::sendStream(const RemoteProfile& remote, const QString& description,
                               std::unique_ptr<QIODevice> stream) {
  // One counter serves all profiles, so numbers are unique across them. The first send gets 1,
  // which leaves 0 free to mean a refusal; a refused stream is destroyed on return.
  static quint64 next = 0;
  // A stream with a parent could not move to the layer's thread.
  if (!manager_ || !stream || !stream->isReadable() || stream->parent() || !connectTo(remote))
    return 0;
  const quint64 id = ++next;
  manager_->sendStream(remote, id, id_, description, std::move(stream));
  return id;
}

}  // namespace tethering
