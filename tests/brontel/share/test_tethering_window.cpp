#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <functional>

#include "brontel/app/SecretSettings.h"
#include "brontel/app/TSetOptn1.h"
#include "brontel/share/Tethering.h"
#include "brontel/share/TetheringShare.h"
#include "brontel/viewers/DocumentsTab.h"
#include "platform/tethering/Tethering.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/TestFiles.h"

namespace {

using brontel_tests::StartedWindow;

bool waitFor(const std::function<bool()>& pred, int ms = 15000) {
  QDeadlineTimer deadline(ms);
  while (!pred()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Another program of ours on loopback: a manager and one profile, code 1234.
struct OtherProgram {
  explicit OtherProgram(quint16 port)
      : manager("Lumadexia", {port, true, 300}), profile(&manager, "LumadexiaApp1:Bo 7", "a") {
    manager.setPasswordSource([](const QString&) { return QStringLiteral("1234"); });
    manager.setTemporaryFolder(temp.path());
    profile.setEnabled(true);
    manager.setEnabled(true);
  }
  quint64 send(const QString& description, const QByteArray& bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return profile.sendStream(manager.remoteProfiles().at(0), description, std::move(buffer));
  }
  QTemporaryDir temp;
  tethering::Manager manager;
  tethering::AppProfile profile;
};

bool buttonsEnabled(const StartedWindow& w) {
  for (const char* name : {"SendPictBtn", "SendTextBtn"})
    if (!w.find<QWidget>(name)->isEnabled()) return false;
  return true;
}

TEST(TetheringWindow, APeerIsListedConnectedAndExchangesTextsAndFiles) {
  StartedWindow w;
  const quint16 port = 47900;
  {
    QSettings ini(w.path("Secrets.ini"), QSettings::IniFormat);
    ini.setValue("Network/AccessCode", "1234");
    ini.setValue("Network/DiscoveryScope", "loopback");
    ini.setValue("Network/DiscoveryPort", port);
  }
  OtherProgram peer(port);
  w.startAndShow();
  auto* box = w.find<QComboBox>("CMBUSERS");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(waitFor([&] { return box->count() == 1; }));
  EXPECT_EQ(box->itemText(0), "LumadexiaApp1:Bo 7");
  EXPECT_EQ(box->currentIndex(), 0);
  EXPECT_TRUE(w.window->Connected);
  EXPECT_TRUE(buttonsEnabled(w));
  EXPECT_EQ(w.find<QLabel>("Label29")->text(), "Sucessfully Connected to Mobile Device");
  ASSERT_TRUE(waitFor([&] { return peer.manager.remoteProfiles().size() == 1; }));

  // An empty picture is not sent.
  w.window->tethering()->SendToPeer(QImage());
  ASSERT_FALSE(w.prompter.messages.isEmpty());
  EXPECT_EQ(w.prompter.messages.last().text, "Photo did not Send.");

  // A text from the peer replaces the document; unsaved edits are asked about first.
  QSignalSpy acked(&peer.profile, &tethering::AppProfile::sendFinished);
  peer.send("TextLumadexiaApp1:x|ready", "hello from Bo");
  ASSERT_TRUE(acked.wait());
  EXPECT_EQ(w.window->Label1()->text(), "Text Received from Mobile Device.");
  EXPECT_TRUE(QString(w.window->documents()->textForSending().content).contains("hello from Bo"));

  w.window->documents()->RichEditor1()->document()->setModified(true);
  w.window->documents()->Memo1()->document()->setModified(true);
  w.prompter.answers = {QMessageBox::No};
  peer.send("TextLumadexiaApp1:x|ready", "second");
  ASSERT_TRUE(waitFor([&] { return acked.size() == 2; }));
  EXPECT_FALSE(QString(w.window->documents()->textForSending().content).contains("second"));

  // Media files land in the received-files folder under a safe name, and only there.
  const QString folder = w.window->SAVETOFLDR;
  peer.send("Medianotes.txt - Bo", "media bytes");
  peer.send("Media../../evil.txt - Bo", "evil bytes");
  peer.send("Media.. - Bo", "dots");
  peer.send("Filex", "ignored");
  ASSERT_TRUE(waitFor([&] { return acked.size() == 6; }));
  EXPECT_EQ(testing_support::readFile(QDir(folder).filePath("notes.txt")), "media bytes");
  EXPECT_EQ(testing_support::readFile(QDir(folder).filePath("evil.txt")), "evil bytes");
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
  EXPECT_FALSE(QFileInfo::exists(w.path("evil.txt")));

  // A text sent from the window arrives with the Part's description and says so.
  QString description;
  QObject::connect(&peer.profile, &tethering::AppProfile::resourceReceived,
                   [&](const tethering::ReceivedResource& r) { description = r.description; });
  w.window->documents()->putReceivedText("to Bo", false);
  w.window->Label1()->setText("status");
  w.find<QPushButton>("SendTextBtn")->click();
  ASSERT_TRUE(waitFor([&] { return w.window->Label1()->text() == "Text Successfully Sent."; }));
  EXPECT_EQ(description, "TextLumadexiaApp1:Bo 7|status");

  // The music tab's Send hands over the playing file with the media description.
  const QString song = w.path("s.mp3");
  testing_support::writeFile(song, "song bytes");
  w.window->CURRMUSIC_PATH = song;
  description.clear();
  w.find<QPushButton>("SendMusBtn")->click();
  ASSERT_TRUE(waitFor([&] { return !description.isEmpty(); }));
  EXPECT_EQ(description, "Medias.mp3 - " + w.window->TetheringAppProfile1()->text().mid(14));

  // The peer going away empties the list and disables the buttons.
  peer.manager.setEnabled(false);
  ASSERT_TRUE(waitFor([&] { return box->count() == 0; }));
  EXPECT_FALSE(w.find<QWidget>("SendPictBtn")->isEnabled());
  EXPECT_FALSE(w.find<QWidget>("SendTextBtn")->isEnabled());
}

}  // namespace
