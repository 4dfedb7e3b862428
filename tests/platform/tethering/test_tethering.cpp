/*
 * Runs pairing managers against each other in one process over loopback and checks discovery, the
 * code handshake, resource transfer and the end of a link. Most tests pair two Peer objects
 * directly; some put a Relay between them to record or disturb the traffic, and others speak the
 * wire format themselves through raw sockets and frame(). The sockets and signals depend on the
 * event loop, so a test must turn it with waitFor or a spy's wait before it looks at results. Each
 * test takes its own discovery port, which keeps its peers apart from those of other tests.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

#include "platform/tethering/Tethering.h"
#include "tests/support/Waits.h"

namespace {

using tethering::AppProfile;
using tethering::Manager;
using tethering::ReceivedResource;
using tethering::RemoteManager;

// Turns the event loop until pred holds (or gives up after a generous while).
bool waitFor(const std::function<bool()>& pred, int ms = 10000) {
  // The condition is tested before the clock, so one that already holds returns true without
  // handling any event. Callers that want late events delivered as well call processEvents
  // themselves afterwards.
  QDeadlineTimer deadline(ms);
  while (!pred()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The first call gives 47101, the next 47102. Peers that are meant to find each other must be
// given the same number, so a test asks once and passes the result on.
quint16 nextDiscoveryPort() {
  static quint16 port = 47100;
  return ++port;
}

// One end of a link: a manager, one profile on it and the code it answers with. Two peers put
// their profiles in the same group "a", so these may connect once paired. The profile text
// contains the code, for example "LumadexiaApp1:1234", which lets a test recognise whose profile
// it sees.
struct Peer {
  Peer(const QString& code, quint16 port, const QString& text = "Lumadexia")
      : manager(text, {port, true, 300}), profile(&manager, "LumadexiaApp1:" + code, "a"),
        code(code) {
    // The member is read each time the manager asks, so a test can change the code between two
    // attempts. The lambda holds this, so a Peer must stay where it was built.
    manager.setPasswordSource([this](const QString&) { return this->code; });
    manager.setTemporaryFolder(temp.path());
    profile.setEnabled(true);
    manager.setEnabled(true);
  }
  // Describes this peer as discovery would report it, so that tests can pair without a discovery
  // round.
  RemoteManager self() const {
    return {manager.id(), manager.text(), QHostAddress::LocalHost, manager.tcpPort()};
  }
  // Members are destroyed in reverse order: the profile goes before the manager it points to, and
  // the folder outlasts both.
  QTemporaryDir temp;
  Manager manager;
  AppProfile profile;
  QString code;
};

// A relay between two peers on loopback that records what passes and can slip bytes in.
class Relay : public QObject {
 public:
  // Port 0 lets the system choose a free port, which as() later hands out. The connection to the
  // target is opened only when a client arrives, and the two socket pointers hold just the latest
  // pair, so one relay serves one link at a time.
  explicit Relay(quint16 target) : target_(target) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      client_ = server_.nextPendingConnection();
      upstream_ = new QTcpSocket(this);
      upstream_->connectToHost(QHostAddress::LocalHost, target_);
      connect(client_, &QTcpSocket::readyRead, this, [this] {
        const QByteArray b = client_->readAll();
        sent += b;
        // The client may speak before the upstream connection stands. Its bytes wait in pending_
        // and are sent first once connected, so the opening message is neither lost nor reordered.
        if (upstream_->state() == QAbstractSocket::ConnectedState) upstream_->write(b);
        else pending_ += b;
      });
      connect(upstream_, &QTcpSocket::connected, this, [this] { upstream_->write(std::exchange(pending_, {})); });
      connect(upstream_, &QTcpSocket::readyRead, this, [this] {
        const QByteArray b = upstream_->readAll();
        answered += b;
        client_->write(b);
      });
      // A close on either side is passed to the other, so both peers see the link end as they
      // would without a relay.
      connect(upstream_, &QTcpSocket::disconnected, client_, &QTcpSocket::disconnectFromHost);
      connect(client_, &QTcpSocket::disconnected, upstream_, &QTcpSocket::disconnectFromHost);
    });
  }
  // Carries the peer's own id and text but the relay's port, so the connecting manager believes it
  // is talking to the peer itself.
  RemoteManager as(const Peer& peer) const {
    return {peer.manager.id(), peer.manager.text(), QHostAddress::LocalHost, server_.serverPort()};
  }
  // Reaches only the target side and is not recorded in sent. The link must already exist, since
  // upstream_ is null before the first client.
  void inject(const QByteArray& bytes) { upstream_->write(bytes); }
  QByteArray sent, answered;

 private:
  quint16 target_;
  QTcpServer server_;
  QTcpSocket* client_ = nullptr;
  QTcpSocket* upstream_ = nullptr;
  QByteArray pending_;
};

// Builds one message: the JSON length as four big-endian bytes, then the JSON. {"k":"x"} is 9
// bytes long and so starts with 0, 0, 0, 9. The length counts neither itself nor a body that the
// caller appends.
QByteArray frame(const QJsonObject& header) {
  const QByteArray json = QJsonDocument(header).toJson(QJsonDocument::Compact);
  char length[4];
  qToBigEndian<quint32>(json.size(), length);
  return QByteArray(length, 4) + json;
}

// Holds only when each side lists exactly one remote profile, so leftovers of an earlier link or a
// second profile make it false.
bool paired(const Peer& a, const Peer& b) {
  return a.manager.remoteProfiles().size() == 1 && b.manager.remoteProfiles().size() == 1;
}

TEST(Tethering, DiscoveryFindsEnabledManagersOnLoopbackOnly) {
  const quint16 port = nextDiscoveryPort();
  Peer a("1234", port), b("1234", port), off("1234", port);
  off.manager.setEnabled(false);
  // The spy has to be in place before discovery starts, or a quick end signal could be missed.
  QSignalSpy ended(&a.manager, &Manager::endManagersDiscovery);
  a.manager.discoverManagers();
  ASSERT_TRUE(ended.wait(testing_support::kPatientMs));
  const auto found = ended.at(0).at(0).value<QList<RemoteManager>>();
  ASSERT_EQ(found.size(), 1);  // neither itself nor the disabled one
  EXPECT_EQ(found[0].id, b.manager.id());
  EXPECT_EQ(found[0].text, "Lumadexia");
  EXPECT_EQ(found[0].port, b.manager.tcpPort());
  EXPECT_EQ(found[0].address, QHostAddress(QHostAddress::LocalHost));
}

TEST(Tethering, TheSameCodePairsWithoutTheCodeTravelling) {
  const quint16 port = nextDiscoveryPort();
  Peer a("1234", port), b("1234", port);
  Relay relay(b.manager.tcpPort());
  QSignalSpy profilesA(&a.manager, &Manager::endProfilesDiscovery);
  a.manager.pairManager(relay.as(b));
  ASSERT_TRUE(waitFor([&] { return paired(a, b); }));
  const auto seen = a.manager.remoteProfiles().at(0);
  EXPECT_EQ(seen.text, "LumadexiaApp1:1234");
  EXPECT_EQ(seen.group, "a");
  EXPECT_EQ(seen.managerId, b.manager.id());
  EXPECT_TRUE(a.profile.connectTo(seen));
  EXPECT_GE(profilesA.size(), 1);
  EXPECT_EQ(a.manager.pairedManagers(), QStringList{b.manager.id()});
  // Profile texts carry the code here on purpose: only the handshake must be free of it.
  const qsizetype handshakeEnd = relay.sent.indexOf("profiles");
  // The first "profiles" marks where the handshake stops and the profile lists begin. Without this
  // check, a missing marker could leave nothing to search and the test would pass without proving
  // anything.
  ASSERT_GT(handshakeEnd, 0);
  EXPECT_FALSE(relay.sent.left(handshakeEnd).contains("1234"));
  EXPECT_FALSE(relay.answered.left(relay.answered.indexOf("profiles")).contains("1234"));

  // A profile of another group is listed but cannot be connected to.
  AppProfile other(&b.manager, "LumadexiaApp1:other", "b");
  // Enabling a profile on a link that is already paired must reach the other side without pairing
  // again.
  other.setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return a.manager.remoteProfiles().size() == 2; }));
  EXPECT_FALSE(a.profile.connectTo(a.manager.remoteProfiles().at(1)));
}

// Both ends dial at the same moment, which can create two crossing connections. Each side must
// settle on one and list the other's profile once.
TEST(Tethering, BothDiscoveringAtOnceKeepOneConnection) {
  const quint16 port = nextDiscoveryPort();
  Peer a("1234", port), b("1234", port);
  a.manager.pairManager(b.self());
  b.manager.pairManager(a.self());
  ASSERT_TRUE(waitFor([&] { return paired(a, b); }));
  // Gives a surplus second link the chance to show up before the counts are taken.
  QCoreApplication::processEvents();
  EXPECT_EQ(a.manager.pairedManagers().size(), 1);
  EXPECT_EQ(b.manager.pairedManagers().size(), 1);
  EXPECT_EQ(a.manager.remoteProfiles().size(), 1);
}

TEST(Tethering, AWrongOrEmptyCodeListsNothing) {
  struct Case {
    const char* codeA;
    const char* codeB;
  };
  for (const Case& c : {Case{"1234", "1235"}, Case{"", "1234"}, Case{"1234", ""}}) {
    SCOPED_TRACE(std::string(c.codeA) + "/" + c.codeB);
    const quint16 port = nextDiscoveryPort();
    Peer a(c.codeA, port), b(c.codeB, port);
    QSignalSpy failed(&a.manager, &Manager::pairingFailed);
    a.manager.pairManager(b.self());
    ASSERT_TRUE(failed.wait(testing_support::kPatientMs));
    // The failure is reported on the asking side; this lets the asked side handle what is still
    // queued before its lists are checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(a.manager.remoteProfiles().isEmpty());
    EXPECT_TRUE(b.manager.remoteProfiles().isEmpty());
    EXPECT_TRUE(b.manager.pairedManagers().isEmpty());
  }
}

TEST(Tethering, RepeatedFailuresFromOneAddressAreRefusedForAWhile) {
  const quint16 port = nextDiscoveryPort();
  Peer a("9999", port), b("1234", port);
  QSignalSpy failed(&a.manager, &Manager::pairingFailed);
  for (int i = 1; i <= 3; ++i) {
    a.manager.pairManager(b.self());
    // Each attempt must have failed before the next begins, so that they count as three separate
    // failures.
    ASSERT_TRUE(waitFor([&] { return failed.size() == i; }));
    QCoreApplication::processEvents();
  }
  // The codes now match, so a fourth failure can only come from the refusal of the address and not
  // from a wrong proof.
  a.code = "1234";  // right at last, but too late
  a.manager.pairManager(b.self());
  ASSERT_TRUE(waitFor([&] { return failed.size() == 4; }));
  EXPECT_TRUE(b.manager.remoteProfiles().isEmpty());
}

TEST(Tethering, ARawClientSkippingTheHandshakeIsDropped) {
  const quint16 port = nextDiscoveryPort();
  Peer b("1234", port);
  QSignalSpy received(&b.profile, &AppProfile::resourceReceived);
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  QByteArray huge(4, '\0');
  // One byte over the limit, followed by as many bytes as announced, so the frame is complete and
  // not merely cut short.
  qToBigEndian<quint32>(tethering::kMaxHeaderBytes + 1, huge.data());
  huge += QByteArray(tethering::kMaxHeaderBytes + 1, '{');
  // Well formed and addressed to a profile that really exists, with a body matching its stated
  // size of 3: the skipped handshake is the one reason to drop it.
  const QByteArray resource =
      frame({{"k", "res"}, {"id", 1}, {"to", b.profile.id()}, {"desc", "Mediax - y"}, {"size", 3}}) + "abc";
  // The last case needs its explicit size of 7, since the zero bytes would otherwise end the
  // literal at once. It is a complete frame of length 3 whose content is not JSON.
  for (const Case& c : {Case{"resource first", resource}, Case{"header over 64 KiB", huge},
                        Case{"not json", QByteArray("\0\0\0\3abc", 7)}}) {
    SCOPED_TRACE(c.name);
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, b.manager.tcpPort());
    ASSERT_TRUE(raw.waitForConnected(5000));
    raw.write(c.bytes);
    ASSERT_TRUE(waitFor([&] { return raw.state() == QAbstractSocket::UnconnectedState; }));
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(received.size(), 0);
}

TEST(Tethering, AFileArrivesWholeWithItsDescription) {
  const quint16 port = nextDiscoveryPort();
  Peer a("1234", port), b("1234", port);
  a.manager.pairManager(b.self());
  ASSERT_TRUE(waitFor([&] { return paired(a, b); }));

  // 5 MiB are 5,242,880 bytes, or 1,310,720 whole 32-bit words, so the fill leaves no
  // uninitialised tail. The fixed seed gives the same content on every run.
  QByteArray data(5 * 1024 * 1024, Qt::Uninitialized);
  QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
  QTemporaryDir dir;
  const QString source = dir.filePath("song.mp3");
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  QByteArray got;
  QString description, fromText;
  // The bytes are copied out while the signal is being delivered, so nothing here relies on the
  // stream staying open afterwards.
  QObject::connect(&b.profile, &AppProfile::resourceReceived, [&](const ReceivedResource& r) {
    description = r.description;
    fromText = r.from.text;
    got = r.stream->readAll();
  });
  QSignalSpy finished(&a.profile, &AppProfile::sendFinished);
  QSignalSpy progress(&a.profile, &AppProfile::sendProgress);
  auto file = std::make_unique<QFile>(source);
  ASSERT_TRUE(file->open(QIODevice::ReadOnly));
  // The profile takes over the opened file. A non-zero id means the send was accepted, and the
  // same id comes back as the first argument of sendFinished, followed by the success flag and the
  // error text.
  const quint64 id = a.profile.sendStream(a.manager.remoteProfiles().at(0), "Mediasong.mp3 - Anna",
                                          std::move(file));
  ASSERT_NE(id, 0u);
  // Success must not be reported before the receiver's handler has run: the checks below read what
  // it stored without waiting again.
  ASSERT_TRUE(finished.wait(testing_support::kPatientMs));
  EXPECT_EQ(finished.at(0).at(0).toULongLong(), id);
  EXPECT_TRUE(finished.at(0).at(1).toBool()) << finished.at(0).at(2).toString().toStdString();
  EXPECT_EQ(description, "Mediasong.mp3 - Anna");
  EXPECT_EQ(fromText, "LumadexiaApp1:1234");
  // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of data.
  EXPECT_TRUE(got == data);
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.last().at(1).toLongLong(), data.size());
  // The body lived in a file without a name: nothing is left in the temporary folder.
  EXPECT_TRUE(QDir(b.temp.path()).entryList(QDir::Files).isEmpty());
}

TEST(Tethering, ARefusedResourceFailsTheSendAndTheLinkStaysUsable) {
  const quint16 port = nextDiscoveryPort();
  Peer a("1234", port), b("1234", port);
  a.manager.pairManager(b.self());
  ASSERT_TRUE(waitFor([&] { return paired(a, b); }));
  b.manager.setTemporaryFolder(b.temp.filePath("missing"));  // nowhere to keep it
  QSignalSpy finished(&a.profile, &AppProfile::sendFinished);
  QSignalSpy received(&b.profile, &AppProfile::resourceReceived);
  const auto peer = a.manager.remoteProfiles().at(0);
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(QByteArray(3000, 'x'));
  buffer->open(QIODevice::ReadOnly);
  a.profile.sendStream(peer, "Text1|x", std::move(buffer));
  ASSERT_TRUE(finished.wait(testing_support::kPatientMs));
  EXPECT_FALSE(finished.at(0).at(1).toBool());
  EXPECT_FALSE(finished.at(0).at(2).toString().isEmpty());

  // With a usable folder again, the second send goes to the same remote profile without new
  // pairing, which shows that the refusal cost one transfer and not the link.
  b.manager.setTemporaryFolder(b.temp.path());
  auto again = std::make_unique<QBuffer>();
  again->setData("hello");
  again->open(QIODevice::ReadOnly);
  a.profile.sendStream(peer, "Text2|x", std::move(again));
  ASSERT_TRUE(waitFor([&] { return finished.size() == 2; }));
  EXPECT_TRUE(finished.at(1).at(1).toBool());
  // Just the second resource was announced; the refused one never reached the profile.
  ASSERT_EQ(received.size(), 1);
}

TEST(Tethering, StrayBytesOrAShutdownEndTheLinkOnBothSides) {
  const quint16 port = nextDiscoveryPort();
  Peer a("1234", port);
  auto b = std::make_unique<Peer>("1234", port);
  Relay relay(b->manager.tcpPort());
  a.manager.pairManager(relay.as(*b));
  ASSERT_TRUE(waitFor([&] { return paired(a, *b); }));
  QSignalSpy downA(&a.manager, &Manager::remoteManagerShutdown);
  QSignalSpy downB(&b->manager, &Manager::remoteManagerShutdown);
  // A complete frame of length 5 with "junk!" as its content, nine bytes in all. It goes to b in
  // the middle of a paired link; b has to drop the connection, and the relay carries the close on
  // to a.
  relay.inject(QByteArray("\0\0\0\5junk!", 9));
  ASSERT_TRUE(waitFor([&] { return downA.size() == 1 && downB.size() == 1; }));
  EXPECT_EQ(downA.at(0).at(0).toString(), b->manager.id());
  EXPECT_TRUE(a.manager.remoteProfiles().isEmpty());

  // Paired again directly, then the peer program goes away.
  a.manager.pairManager(b->self());
  ASSERT_TRUE(waitFor([&] { return paired(a, *b); }));
  // Destroys the whole peer, manager included, without unpairing first. The other side must notice
  // this as a shutdown.
  b.reset();
  ASSERT_TRUE(waitFor([&] { return downA.size() == 2; }));
  EXPECT_TRUE(a.manager.remoteProfiles().isEmpty());

  // Unpairing on purpose is not a shutdown of the peer.
  Peer c("1234", port);
  a.manager.pairManager(c.self());
  ASSERT_TRUE(waitFor([&] { return paired(a, c); }));
  QSignalSpy downC(&c.manager, &Manager::remoteManagerShutdown);
  a.manager.unpairManager(c.manager.id());
  // The side that unpairs forgets the profiles at once, so no wait is needed here; the other side
  // follows when it learns of it.
  EXPECT_TRUE(a.manager.remoteProfiles().isEmpty());
  ASSERT_TRUE(waitFor([&] { return c.manager.remoteProfiles().isEmpty(); }));
  // Still the two shutdowns from before: the deliberate unpairing added none.
  EXPECT_EQ(downA.size(), 2);
}

// A stand-in peer that does not know the code: it answers the initiator's pairing request with
// a challenge, then sends the initiator's own proof back as its answer and offers a profile.
// Were both directions' proofs the same, the initiator would take it for a peer with the code.
TEST(Tethering, AProofSentBackToItsSenderDoesNotPair) {
  const quint16 port = nextDiscoveryPort();
  Peer a("1234", port);
  QSignalSpy failed(&a.manager, &Manager::pairingFailed);
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  const QString rawId = QStringLiteral("raw-peer");
  QTcpSocket* peer = nullptr;
  QByteArray buffer;
  bool reflected = false;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    peer = server.nextPendingConnection();
    QObject::connect(peer, &QTcpSocket::readyRead, [&] {
      buffer += peer->readAll();
      // One read may bring part of a frame or several at once. A frame is taken out only when its
      // four length bytes and its whole content are there, so a 9-byte header waits for 13 bytes;
      // the rest stays in the buffer for the next round.
      while (buffer.size() >= 4) {
        const quint32 size = qFromBigEndian<quint32>(buffer.constData());
        if (buffer.size() < 4 + qsizetype(size)) return;
        const QJsonObject header = QJsonDocument::fromJson(buffer.mid(4, size)).object();
        buffer.remove(0, 4 + size);
        const QString kind = header.value("k").toString();
        if (kind == "pair") {
          peer->write(frame({{"k", "challenge"},
                             {"mgr", rawId},
                             {"n", QString::fromLatin1(QByteArray(16, 'n').toBase64())}}));
        } else if (kind == "proof") {
          // Returns the received mac unchanged, then offers a profile without waiting for an
          // answer. Had the proof been accepted, that profile would appear in the initiator's
          // list.
          peer->write(frame({{"k", "proof"}, {"mac", header.value("mac")}}));
          peer->write(frame({{"k", "profiles"},
                             {"list", QJsonArray{QJsonObject{{"id", "p1"},
                                                             {"text", "LumadexiaApp1:1234"},
                                                             {"group", "a"}}}}}));
          reflected = true;
        }
      }
    });
  });
  a.manager.pairManager({rawId, "Lumadexia", QHostAddress::LocalHost, server.serverPort()});
  // Waiting for this first also guarantees that peer is set before the next line uses it.
  ASSERT_TRUE(waitFor([&] { return reflected; }));
  ASSERT_TRUE(waitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(a.manager.remoteProfiles().isEmpty());
  EXPECT_TRUE(a.manager.pairedManagers().isEmpty());
  EXPECT_GE(failed.size(), 1);
}

// A peer that announces a frame over the limit and then sends nothing more must not be waited
// for: the receiver drops the link at once instead of holding it open for a body that may be
// as large as the announced length.
TEST(Tethering, AnOversizedLengthAloneDropsTheLink) {
  const quint16 port = nextDiscoveryPort();
  Peer b("1234", port);
  // The first length is just over the limit. 0x7fffffff is the largest signed 32-bit value, so
  // adding the four length bytes would overflow in that type; 0xffffffff would read as -1 there
  // and slip under a signed comparison.
  for (quint32 length : {quint32(tethering::kMaxHeaderBytes + 1), quint32(0x7fffffff),
                         quint32(0xffffffff)}) {
    SCOPED_TRACE(length);
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(length, bytes.data());
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, b.manager.tcpPort());
    ASSERT_TRUE(raw.waitForConnected(5000));
    raw.write(bytes);
    // Three seconds instead of the default ten: the drop has to follow from the length alone, as
    // no further byte is sent.
    EXPECT_TRUE(waitFor([&] { return raw.state() == QAbstractSocket::UnconnectedState; }, 3000));
  }
}

}  // namespace
