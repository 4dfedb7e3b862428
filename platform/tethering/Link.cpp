/*
 * Runs one connection between two managers as a state machine. The side that connected sends a
 * pair frame, the other answers with a challenge, and both then prove that they know the access
 * code, which makes the link Proven. From there readAvailable cuts the byte stream into headers
 * and bodies, while pump feeds queued sends to the socket as it drains. paused_ holds reading back
 * while the engine waits for a code or a receiver. fail and close both end in Closed and settle
 * the unfinished sends.
 */
#include "platform/tethering/Link.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QtEndian>

#include "platform/tethering/Engine.h"

namespace tethering {

namespace {

constexpr qint64 kBlock = 1 << 20;
constexpr qint64 kWriteBacklog = 4 << 20;  // keeps memory flat however large the send
constexpr int kNonceBytes = 16;

QByteArray randomNonce() {
  QByteArray nonce(kNonceBytes, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(nonce.data()),
                                        kNonceBytes / 4);
  return nonce;
}

// The loop ORs the difference of each byte pair into diff and never leaves early, so the time
// taken does not tell where the first mismatch is. 0x5A against 0x5B leaves 0x01 in diff.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

QByteArray nonceFrom(const QJsonObject& header) {
  const QByteArray nonce = QByteArray::fromBase64(header.value("n").toString().toLatin1());
  return nonce.size() == kNonceBytes ? nonce : QByteArray();
}

// A file without a name in folder, so nothing is left behind whatever happens; a named
// temporary file where the file system cannot do that.
std::unique_ptr<QFile> unnamedFile(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                        0600);
  if (fd >= 0) {
    auto file = std::make_unique<QFile>();
    if (file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) return file;
    ::close(fd);
    return nullptr;
  }
  auto file = std::make_unique<QTemporaryFile>(folder + "/received-XXXXXX");
  if (!file->open()) return nullptr;
  return file;
}

}  // namespace

Link::Link(Engine* manager, QTcpSocket* socket, bool initiator, const QString& expectedRemoteId,
           const QString& code)
    : QObject(manager),
      manager_(manager),
      socket_(socket),
      initiator_(initiator),
      state_(initiator ? State::AwaitChallenge : State::AwaitPair),
      remoteId_(expectedRemoteId),
      code_(code) {
  socket_->setParent(this);
  peer_ = socket_->peerAddress();
  connect(socket_, &QTcpSocket::readyRead, this, &Link::readAvailable);
  connect(socket_, &QTcpSocket::bytesWritten, this, &Link::pump);
  connect(socket_, &QTcpSocket::disconnected, this, [this] { fail(tr("The connection closed.")); });
  connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
    if (state_ != State::Closed && socket_->state() != QAbstractSocket::ConnectedState)
      fail(socket_->errorString());
  });
  if (initiator_)
    connect(socket_, &QTcpSocket::connected, this, &Link::start);
}

// Defined here because the header merely forward-declares QFile, and destroying the unique_ptr in
// Incoming needs the complete type.
Link::~Link() = default;

QString Link::initiatorId() const { return initiator_ ? manager_->id() : remoteId_; }

void Link::start() {
  ownNonce_ = randomNonce();
  writeFrame({{"k", "pair"},
              {"mgr", manager_->id()},
              {"text", manager_->text()},
              {"n", QString::fromLatin1(ownNonce_.toBase64())}});
}

// Both ends must feed the MAC identical bytes, so ids and nonces are arranged by role: the
// initiator's ownNonce_ and the acceptor's remoteNonce_ both land in nA. The direction label makes
// the two proofs differ, so one sent back unchanged does not match. Both nonces must be set before
// the call.
QByteArray Link::proof(const QString& code, bool fromInitiator) const {
  const QString a = initiatorId();
  const QString b = initiator_ ? remoteId_ : manager_->id();
  const QByteArray nA = initiator_ ? ownNonce_ : remoteNonce_;
  const QByteArray nB = initiator_ ? remoteNonce_ : ownNonce_;
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, code.toUtf8());
  mac.addData(fromInitiator ? "A>B" : "B>A");
  mac.addData(a.toUtf8());
  mac.addData(b.toUtf8());
  mac.addData(nA);
  mac.addData(nB);
  return mac.result();
}

// The length counts the JSON alone, not its own four bytes or a body: a header of 300 bytes is
// preceded by 00 00 01 2C.
void Link::writeFrame(const QJsonObject& header) {
  const QByteArray json = QJsonDocument(header).toJson(QJsonDocument::Compact);
  char length[4];
  qToBigEndian<quint32>(static_cast<quint32>(json.size()), length);
  socket_->write(length, 4);
  socket_->write(json);
}

// Loops because one readyRead may cover several frames or only part of one. With too little data
// it returns and leaves the bytes in the socket's buffer for the next signal.
void Link::readAvailable() {
  while (state_ != State::Closed && !paused_) {
    if (incoming_ && incoming_->left > 0) {
      const qint64 n = std::min({incoming_->left, socket_->bytesAvailable(), kBlock});
      if (n <= 0) return;
      const QByteArray block = socket_->read(n);
      incoming_->left -= block.size();
      // A failed write only clears keep. The rest of the body is still read, so the next header is
      // found where it starts, and deliver then answers with a nack.
      if (incoming_->keep && incoming_->file->write(block) != block.size()) incoming_->keep = false;
      if (incoming_->left == 0) deliver();
      continue;
    }
    if (socket_->bytesAvailable() < 4) return;
    char length[4];
    // Peeked, not read, so that a header still arriving is examined again from its length. Sizes 1
    // to 65536 pass; 0 and 65537 end the link.
    socket_->peek(length, 4);
    const quint32 size = qFromBigEndian<quint32>(length);
    if (size == 0 || size > static_cast<quint32>(kMaxHeaderBytes)) {
      fail(tr("The peer sent a frame that is too large."));
      return;
    }
    if (socket_->bytesAvailable() < 4 + static_cast<qint64>(size)) return;
    socket_->skip(4);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(socket_->read(size), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !handle(doc.object())) {
      fail(tr("The peer sent something this program does not understand."));
      return;
    }
  }
}

bool Link::handle(const QJsonObject& header) {
  if (state_ != State::Proven) return handleHandshake(header);
  const QString kind = header.value("k").toString();
  if (kind == "profiles") {
    profiles_.clear();
    for (const QJsonValue& value : header.value("list").toArray()) {
      const QJsonObject p = value.toObject();
      profiles_.append({remoteId_, p.value("id").toString(), p.value("text").toString(),
                        p.value("group").toString()});
    }
    manager_->profilesArrived();
    return true;
  }
  if (kind == "res") return startIncoming(header);
  if (kind == "ack" || kind == "nack") {
    const quint64 id = header.value("id").toInteger();
    // An answer for an unknown or already settled send is ignored; take() below ensures that a
    // send is finished once.
    if (!awaitingAck_.contains(id)) return true;
    manager_->finished(awaitingAck_.take(id), id, kind == "ack",
                       kind == "ack" ? QString() : header.value("reason").toString());
    return true;
  }
  if (kind == "bye") {
    close(false, true);
    return true;
  }
  return false;
}

bool Link::handleHandshake(const QJsonObject& header) {
  const QString kind = header.value("k").toString();
  if (state_ == State::AwaitPair && kind == "pair") {
    remoteId_ = header.value("mgr").toString();
    remoteText_ = header.value("text").toString();
    remoteNonce_ = nonceFrom(header);
    if (remoteId_.isEmpty() || remoteId_ == manager_->id() || remoteNonce_.isEmpty())
      return false;
    if (!manager_->isRunning() || manager_->refused(peer_)) return false;
    // Nothing more is read until the code is known.
    state_ = State::AwaitCode;
    // Set before the request, so that an answer given during the call is not paused again
    // afterwards.
    paused_ = true;
    manager_->requestCode(this);
    return true;
  }
  if (state_ == State::AwaitChallenge && kind == "challenge") {
    if (header.value("mgr").toString() != remoteId_) return false;
    remoteNonce_ = nonceFrom(header);
    if (remoteNonce_.isEmpty() || code_.isEmpty()) return false;
    writeFrame({{"k", "proof"}, {"mac", QString::fromLatin1(proof(code_, true).toBase64())}});
    state_ = State::AwaitProofB;
    return true;
  }
  if (kind != "proof" || (state_ != State::AwaitProofA && state_ != State::AwaitProofB))
    return false;
  const QString& code = code_;
  const QByteArray mac = QByteArray::fromBase64(header.value("mac").toString().toLatin1());
  const bool fromInitiator = state_ == State::AwaitProofA;
  if (code.isEmpty() || !sameBytes(mac, proof(code, fromInitiator))) {
    manager_->noteFailure(peer_);
    return false;
  }
  // The reply has to be written before linkProven is called, since the initiator is still in
  // AwaitProofB and would refuse another kind of frame ahead of it.
  if (fromInitiator)
    writeFrame({{"k", "proof"}, {"mac", QString::fromLatin1(proof(code, false).toBase64())}});
  state_ = State::Proven;
  manager_->linkProven(this);
  return true;
}

void Link::codeArrived(const QString& code) {
  if (state_ != State::AwaitCode) return;
  if (code.isEmpty()) {
    fail(tr("No access code is set."));
    return;
  }
  code_ = code;
  ownNonce_ = randomNonce();
  writeFrame({{"k", "challenge"},
              {"mgr", manager_->id()},
              {"n", QString::fromLatin1(ownNonce_.toBase64())}});
  state_ = State::AwaitProofA;
  paused_ = false;
  // Bytes that came in before or during the pause may raise no new readyRead, so reading is
  // restarted by hand, queued to run after this call has returned.
  QMetaObject::invokeMethod(this, &Link::readAvailable, Qt::QueuedConnection);
}

bool Link::startIncoming(const QJsonObject& header) {
  const qint64 size = header.value("size").toInteger(-1);
  if (size < 0) return false;
  incoming_ = std::make_unique<Incoming>();
  incoming_->id = header.value("id").toInteger();
  incoming_->from = header.value("from").toString();
  incoming_->to = header.value("to").toString();
  incoming_->description = header.value("desc").toString();
  incoming_->left = size;
  const LocalProfile* target = manager_->localProfile(incoming_->to);
  const QString folder = manager_->temporaryFolder();
  const QStorageInfo volume(folder);
  // A refused resource still gets its Incoming, with keep false: the body must be drained before
  // the next header can be read.
  if (target && target->enabled && volume.isValid() && size <= volume.bytesAvailable()) {
    incoming_->file = unnamedFile(folder);
    incoming_->keep = incoming_->file != nullptr;
  }
  // readAvailable calls deliver only after reading a block, so an empty body has to be delivered
  // here.
  if (size == 0) deliver();
  return true;
}

void Link::deliver() {
  std::unique_ptr<Incoming> in = std::move(incoming_);
  const LocalProfile* target = manager_->localProfile(in->to);
  // The profile is checked a second time because it may have gone or been disabled while the body
  // arrived. keep is tested first, as file may be null without it.
  if (!in->keep || !target || !target->enabled || !in->file->flush() || !in->file->seek(0)) {
    writeFrame({{"k", "nack"},
                {"id", static_cast<qint64>(in->id)},
                {"reason", tr("The receiver has no room for it.")}});
    return;
  }
  RemoteProfile from{remoteId_, in->from, QString(), QString()};
  for (const RemoteProfile& p : profiles_)
    if (p.id == in->from) from = p;
  // The receiver may ask its user first: further frames wait until it is done.
  paused_ = true;
  manager_->deliver(this, in->id, from, in->to, in->description, std::move(in->file));
}

// Counterpart of deliver: until the engine calls it, reading stays paused and the peer has no
// answer for this resource.
void Link::delivered(quint64 resource, bool ok) {
  paused_ = false;
  if (state_ == State::Closed) return;
  if (ok)
    writeFrame({{"k", "ack"}, {"id", static_cast<qint64>(resource)}});
  else
    writeFrame({{"k", "nack"},
                {"id", static_cast<qint64>(resource)},
                {"reason", tr("The receiver does not take it.")}});
  QMetaObject::invokeMethod(this, &Link::readAvailable, Qt::QueuedConnection);
}

void Link::sendProfiles() {
  QJsonArray list;
  for (const LocalProfile& p : manager_->localProfiles())
    if (p.enabled) list.append(QJsonObject{{"id", p.id}, {"text", p.text}, {"group", p.group}});
  writeFrame({{"k", "profiles"}, {"list", list}});
}

void Link::enqueue(quint64 id, const QString& fromProfile, const QString& to,
                   const QString& description, std::unique_ptr<QIODevice> stream) {
  Outgoing out;
  out.id = id;
  out.from = fromProfile;
  out.to = to;
  out.description = description;
  // Counts from the current position: a 10-byte stream at position 4 is announced as 6. pump has
  // to deliver exactly that much.
  out.size = std::max<qint64>(0, stream->size() - stream->pos());
  out.stream = std::move(stream);
  outgoing_.push_back(std::move(out));
  QMetaObject::invokeMethod(this, &Link::pump, Qt::QueuedConnection);
}

// Runs after an enqueue and whenever the socket has written something, and stops once 4 MiB wait
// in its buffer. The limit is tested before a block is added, so the backlog can pass it by about
// one block. With full reads, a body of 2.5 MiB goes out as 1, 1 and 0.5 MiB.
void Link::pump() {
  while (state_ == State::Proven && !outgoing_.empty() && socket_->bytesToWrite() < kWriteBacklog) {
    Outgoing& out = outgoing_.front();
    if (!out.headerSent) {
      writeFrame({{"k", "res"},
                  {"id", static_cast<qint64>(out.id)},
                  {"from", out.from},
                  {"to", out.to},
                  {"desc", out.description},
                  {"size", out.size}});
      out.headerSent = true;
    }
    if (out.sent < out.size) {
      const QByteArray block = out.stream->read(std::min(kBlock, out.size - out.sent));
      if (block.isEmpty()) {
        // The source shrank under us: the declared size can no longer be met.
        fail(tr("The file could not be read to its end."));
        return;
      }
      socket_->write(block);
      out.sent += block.size();
      manager_->progress(out.from, out.id, out.sent, out.size);
    }
    // Also true straight after the header when size is 0. pop_front destroys out, so its id and
    // profile are saved first.
    if (out.sent == out.size) {
      awaitingAck_.insert(out.id, out.from);
      outgoing_.pop_front();
    }
  }
}

void Link::finishSends(const QString& reason) {
  // Both containers are emptied before the callbacks, so a call back into the link finds nothing
  // to report twice. A send written in full but not yet acknowledged also counts as failed.
  std::deque<Outgoing> pending = std::move(outgoing_);
  outgoing_.clear();
  for (Outgoing& out : pending) manager_->finished(out.from, out.id, false, reason);
  const auto waiting = std::exchange(awaitingAck_, {});
  for (auto it = waiting.begin(); it != waiting.end(); ++it)
    manager_->finished(it.value(), it.key(), false, reason);
}

void Link::fail(const QString& reason) {
  if (state_ == State::Closed) return;
  const bool wasProven = state_ == State::Proven;
  // Set before abort(), whose disconnected signal would otherwise run the rest of fail a second
  // time.
  state_ = State::Closed;
  socket_->abort();
  finishSends(reason);
  if (!wasProven && initiator_) manager_->pairingFailed(reason);
  manager_->linkClosed(this, wasProven);
}

void Link::close(bool bye, bool announce) {
  if (state_ == State::Closed) return;
  const bool wasProven = state_ == State::Proven;
  if (bye && wasProven) {
    writeFrame({{"k", "bye"}});
    socket_->flush();
  }
  state_ = State::Closed;
  // Unlike abort() in fail, this lets bytes already written, such as the bye, go out before the
  // socket closes.
  socket_->disconnectFromHost();
  finishSends(tr("The connection closed."));
  manager_->linkClosed(this, wasProven && announce);
}

}  // namespace tethering
