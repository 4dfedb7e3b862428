/*
 * Runs the real main window against a second tethering program in the same process, both on
 * loopback, and watches what one side does when the other sends. Each test writes the access code,
 * scope and port to Secrets.ini, starts the peer and the window, and waits until each lists the
 * other before anything is sent. The first test covers texts, media files and the send buttons;
 * the second follows received pictures from the list to saving and the photo view. Dialogs are
 * answered by the scripted prompter.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <functional>

#include "brontel/app/SecretSettings.h"
#include "brontel/app/TSetOptn1.h"
#include "brontel/share/Tethering.h"
#include "brontel/app/TetheringShare.h"
#include "brontel/share/TTetherWin1.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/DocumentsTab.h"
#include "platform/tethering/Tethering.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

namespace {

using brontel_tests::StartedWindow;

// Polls the condition while running the event loop, which the window and the peer both need in
// order to move. The condition is tested before the deadline, so one that already holds succeeds
// whatever the time limit.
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
    // The code returned here matches the Network/AccessCode that the tests write for the window.
    manager.setPasswordSource([](const QString&) { return QStringLiteral("1234"); });
    manager.setTemporaryFolder(temp.path());
    profile.setEnabled(true);
    manager.setEnabled(true);
  }
  // Sends to the first remote profile, so a test has to wait until the manager lists one.
  // Ownership of the stream goes along with the call, and the bytes are set before opening because
  // QBuffer ignores setData once it is open.
  quint64 send(const QString& description, const QByteArray& bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return profile.sendStream(manager.remoteProfiles().at(0), description, std::move(buffer));
  }
  // Members are destroyed in reverse order: the profile goes before the manager it points to, and
  // the folder outlasts both.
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
    // The inner block ends the life of the QSettings object, which writes the file out before the
    // window starts and reads it.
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
  // Discovery runs in both directions; the window listing the peer doesn't mean that the peer
  // lists the window yet, and send() needs that.
  ASSERT_TRUE(waitFor([&] { return peer.manager.remoteProfiles().size() == 1; }));

  // An empty picture is not sent.
  w.window->tethering()->SendToPeer(QImage());
  ASSERT_FALSE(w.prompter.messages.isEmpty());
  EXPECT_EQ(w.prompter.messages.last().text, "Photo did not Send.");

  // A text from the peer replaces the document; unsaved edits are asked about first.
  QSignalSpy acked(&peer.profile, &tethering::AppProfile::sendFinished);
  peer.send("TextLumadexiaApp1:x|ready", "hello from Bo");
  ASSERT_TRUE(acked.wait(testing_support::kPatientMs));
  EXPECT_EQ(w.window->Label1()->text(), "Text Received from Mobile Device.");
  EXPECT_TRUE(QString(w.window->documents()->textForSending().content).contains("hello from Bo"));

  w.window->documents()->RichEditor1()->document()->setModified(true);
  w.window->documents()->Memo1()->document()->setModified(true);
  // With No the received text is dropped and the document keeps its content, yet the sender's
  // transfer still finishes, which is what the wait relies on.
  w.prompter.answers = {QMessageBox::No};
  peer.send("TextLumadexiaApp1:x|ready", "second");
  ASSERT_TRUE(waitFor([&] { return acked.size() == 2; }));
  EXPECT_FALSE(QString(w.window->documents()->textForSending().content).contains("second"));

  // Media files land in the received-files folder under a safe name, and only there.
  const QString folder = w.window->SAVETOFLDR;
  peer.send("Medianotes.txt - Bo", "media bytes");
  // Of the four sends, this one loses its folder parts and is stored as evil.txt, the one named
  // ".." has no usable name and "Filex" is of an ignored kind. All four still finish, hence six
  // signals in total but two files.
  peer.send("Media../../evil.txt - Bo", "evil bytes");
  peer.send("Media.. - Bo", "dots");
  peer.send("Filex", "ignored");
  ASSERT_TRUE(waitFor([&] { return acked.size() == 6; }));
  EXPECT_EQ(testing_support::readFile(QDir(folder).filePath("notes.txt")), "media bytes");
  EXPECT_EQ(testing_support::readFile(QDir(folder).filePath("evil.txt")), "evil bytes");
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
  EXPECT_FALSE(QFileInfo::exists(w.path("evil.txt")));

  // A text sent from the window arrives with the window's own description and says so.
  QString description;
  QObject::connect(&peer.profile, &tethering::AppProfile::resourceReceived,
                   [&](const tethering::ReceivedResource& r) { description = r.description; });
  w.window->documents()->putReceivedText("to Bo", false);
  // The label's current text becomes the part of the description after the bar; after the send the
  // label itself changes.
  w.window->Label1()->setText("status");
  w.find<QPushButton>("SendTextBtn")->click();
  ASSERT_TRUE(waitFor([&] { return w.window->Label1()->text() == "Text Successfully Sent."; }));
  EXPECT_EQ(description, "TextLumadexiaApp1:Bo 7|status");

  // The music tab's Send hands over the playing file with the media description.
  const QString song = w.path("s.mp3");
  testing_support::writeFile(song, "song bytes");
  w.window->CURRMUSIC_PATH = song;
  // Cleared so that the wait below can end only with this send's description.
  description.clear();
  w.find<QPushButton>("SendMusBtn")->click();
  ASSERT_TRUE(waitFor([&] { return !description.isEmpty(); }));
  // mid(14) skips "LumadexiaApp1:", which is 14 characters long, and leaves the sender part of the
  // window's profile text.
  EXPECT_EQ(description, "Medias.mp3 - " + w.window->TetheringAppProfile1()->text().mid(14));

  // The database tab's Send hands over the open database file; the status bar shows the send
  // while it runs.
  const QString table = w.path("parts.db");
  // 3 MiB (3 << 20 is 3,145,728 bytes) keeps the send running long enough for the busy state to be
  // checked right after the click.
  testing_support::writeFile(table, QByteArray(3 << 20, 'd'));
  w.window->DATABASE_FILE = table;
  description.clear();
  auto* dbSend = w.find<QPushButton>("DBSendBtn");
  ASSERT_TRUE(waitFor([&] { return dbSend->isEnabled(); }));  // the music send has ended
  dbSend->click();
  auto* progress = w.find<QProgressBar>("SendProgressBar");
  EXPECT_TRUE(progress->isVisible());
  EXPECT_FALSE(dbSend->isEnabled());  // one send at a time
  ASSERT_TRUE(waitFor([&] { return !description.isEmpty() && !progress->isVisible(); }));
  EXPECT_EQ(description, "Mediaparts.db - " + w.window->TetheringAppProfile1()->text().mid(14));
  EXPECT_TRUE(dbSend->isEnabled());
  // Without a file on disk nothing is sent.
  w.window->DATABASE_FILE = w.path("gone.db");
  description.clear();
  dbSend->click();
  EXPECT_FALSE(progress->isVisible());

  // The peer going away empties the list and disables the buttons.
  peer.manager.setEnabled(false);
  ASSERT_TRUE(waitFor([&] { return box->count() == 0; }));
  EXPECT_FALSE(w.find<QWidget>("SendPictBtn")->isEnabled());
  EXPECT_FALSE(w.find<QWidget>("SendTextBtn")->isEnabled());
}

TEST(TetheringWindow, ReceivedPicturesGatherAndAreSavedOrHandedToThePhotoView) {
  StartedWindow w;
  const quint16 port = 47901;
  {
    QSettings ini(w.path("Secrets.ini"), QSettings::IniFormat);
    ini.setValue("Network/AccessCode", "1234");
    ini.setValue("Network/DiscoveryScope", "loopback");
    ini.setValue("Network/DiscoveryPort", port);
  }
  OtherProgram peer(port);
  w.startAndShow();
  brontel::TTetherWin1* win = w.window->TetherWin1();
  ASSERT_NE(win, nullptr);
  EXPECT_FALSE(win->isVisible());
  // Both pictures arrive "in the same second".
  win->setClock([] { return QDateTime(QDate(2026, 3, 14), QTime(22, 5, 7)); });
  ASSERT_TRUE(waitFor([&] { return w.window->tethering()->peers().size() == 1; }));
  ASSERT_TRUE(waitFor([&] { return peer.manager.remoteProfiles().size() == 1; }));

  auto png = [](QColor colour) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  };
  QSignalSpy acked(&peer.profile, &tethering::AppProfile::sendFinished);
  peer.send("PictureLumadexiaApp1:x|ready", png(Qt::red));
  peer.send("PictureLumadexiaApp1:x|ready", png(Qt::blue));
  // Bytes that are no image still complete the transfer, so three sends finish but the list has
  // two entries.
  peer.send("PictureLumadexiaApp1:x|ready", "not a picture");
  ASSERT_TRUE(waitFor([&] { return acked.size() == 3; }));
  EXPECT_TRUE(win->isVisible());
  auto* list = win->findChild<QListWidget*>("ListBox1");
  ASSERT_EQ(list->count(), 2);
  const QStringList names = win->pictures().names();
  ASSERT_EQ(names.size(), 2);
  EXPECT_TRUE(names[0].startsWith("LAN"));
  EXPECT_TRUE(names[0].endsWith(".jpg"));
  // left(size - 4) takes off ".jpg", so a first name N.jpg leads to N-2.jpg. The list item keeps
  // the same name as its user data.
  EXPECT_EQ(names[1], names[0].left(names[0].size() - 4) + "-2.jpg");
  EXPECT_EQ(list->item(1)->data(Qt::UserRole).toString(), names[1]);
  EXPECT_EQ(win->image1().pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_EQ(list->sizeHintForRow(0), brontel::TTetherWin1::kItemHeight);

  // A click on the first item's picture shows that picture.
  const QRect first = list->visualItemRect(list->item(0));
  // visualItemRect answers in viewport coordinates, so the click goes to the viewport, 20 pixels
  // above the middle of the row.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center() - QPoint(0, 20));
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(win->image1().pixelColor(0, 0), QColor(Qt::red));

  // The save dialog as the window shows it.
  w.prompter.files = {w.path("one.png")};
  win->findChild<QPushButton*>("SaveBtn")->click();
  ASSERT_FALSE(w.prompter.saveDialogs.isEmpty());
  EXPECT_EQ(w.prompter.saveDialogs.last().caption, "Save Photo in ThumbNail to a Folder");
  EXPECT_TRUE(w.prompter.saveDialogs.last().offeredFilter.startsWith("Jpg (*.jpg *.JPG)"));
  EXPECT_EQ(QImage(w.path("one.png")).pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(win->findChild<QLabel*>("Label1")->text(), w.path("one.png") + " Successfully Saved.");

  // Save All into D: every picture under its name, a same-named file there left as it was;
  // a cancelled dialog writes nothing.
  QTemporaryDir d;
  testing_support::writeFile(d.filePath(names[1]), "mine");
  // Only the folder of the chosen file counts here: x.jpg itself is not created.
  w.prompter.files = {d.filePath("x.jpg")};
  win->findChild<QPushButton*>("SaveAllBtn")->click();
  EXPECT_EQ(w.prompter.saveDialogs.last().caption, "Save All Photos in ThumbNails to Selected Folder");
  EXPECT_FALSE(QImage(d.filePath(names[0])).isNull());
  EXPECT_EQ(testing_support::readFile(d.filePath(names[1])), "mine");
  EXPECT_FALSE(QFileInfo::exists(d.filePath("x.jpg")));
  EXPECT_TRUE(win->findChild<QLabel*>("Label1")->text().contains("1 left alone"));
  QTemporaryDir e;
  w.prompter.files = {};
  win->findChild<QPushButton*>("SaveAllBtn")->click();
  EXPECT_TRUE(QDir(e.path()).entryList(QDir::Files).isEmpty());

  // Select hands the picture to the real photo view: the edited picture is offered for saving
  // first, the active tab stays, and the picture has no file to be saved over.
  brontel::PhotosTab* photos = w.window->photos();
  QWidget* active = w.window->activeTab();
  // The later check that the active tab stays would prove nothing if the photo tab were already
  // the active one.
  ASSERT_NE(active, photos);
  const QString edited = w.path("edited.png");
  QImage green(8, 8, QImage::Format_RGB32);
  green.fill(Qt::green);
  ASSERT_TRUE(green.save(edited));
  ASSERT_TRUE(photos->loadPicture(edited));
  const int snapshots = photos->undoList().position();
  // Marks the loaded picture as edited, which brings up the save question.
  w.window->NEEDSAVE_FLG = true;
  w.prompter.dialogsShown.clear();
  // Declining the save doesn't stop the hand-over: the red picture replaces the green one, the
  // flag is lowered and one undo step is added.
  w.prompter.onExec = [](QDialog*) { return QDialog::Rejected; };  // "Cancel": not saved
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(w.prompter.dialogsShown, QStringList{"TMessageWin1"});
  EXPECT_EQ(w.window->activeTab(), active);
  EXPECT_EQ(photos->picture().pixelColor(0, 0), QColor(Qt::red));
  EXPECT_TRUE(photos->saveTarget().isEmpty());
  EXPECT_FALSE(w.window->NEEDSAVE_FLG);
  EXPECT_EQ(photos->undoList().position(), snapshots + 1);
  // The picture gets a path under Temp with a numbered name, while saveTarget stays empty, so a
  // plain save has nothing to overwrite.
  EXPECT_TRUE(QRegularExpression("/Temp/Picture\\d+\\.jpg$").match(w.window->PICTFILEPATH).hasMatch())
      << w.window->PICTFILEPATH.toStdString();
  EXPECT_EQ(w.window->CURRENT_PATH, win->WKTHMBNAME);

  // Help marks the window's topic.
  win->findChild<QPushButton*>("HelpBtn")->click();
  EXPECT_TRUE(w.window->FRMTETH_FLG);
}

}  // namespace
