// The web pictures window offscreen, inside a started main window, against the test web server
// (scripts/servers/http.start: a folder on 127.0.0.1:8080, each request path logged), and its
// hand-over to the real Photos and Videos tabs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "brontel/app/CubeView.h"
#include "brontel/share/web/TGetUrl1.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/VideosTab.h"
#include "platform/media/Player.h"
#include "platform/picture/Picture.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/Waits.h"

namespace {

QString serversDir() { return qEnvironmentVariable("SUITE_SERVERS_DIR"); }
bool serverRunning() { return !serversDir().isEmpty() && QFile::exists(serversDir() + "/http.ready"); }
QByteArray serverLog() {
  QFile f(serversDir() + "/http/http.log");
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

QImage sample(QRgb colour, int w = 48, int h = 32) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}
QByteArray png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}
QImage rgb(const QImage& i) { return i.convertToFormat(QImage::Format_RGB32); }

class WebWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!serverRunning()) GTEST_SKIP() << "the test web server is not running";
    ASSERT_TRUE(w.start());
    win = w.window->findChild<brontel::TGetUrl1*>("TGetUrl1");
    ASSERT_NE(win, nullptr);
    folder = QStringLiteral("w%1").arg(QRandomGenerator::global()->generate());
    ASSERT_TRUE(QDir().mkpath(www()));
  }
  template <typename T>
  T* find(const char* name) {
    return win->findChild<T*>(QString::fromLatin1(name));
  }
  QString www() const { return serversDir() + "/http/www/" + folder; }
  QString url(const QString& name) const { return "http://127.0.0.1:8080/" + folder + "/" + name; }
  void serve(const QString& name, const QByteArray& bytes) {
    QFile f(www() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  int requests() const { return int(serverLog().count(("/" + folder + "/").toUtf8())); }
  QStringList entries() {
    QStringList out;
    auto* list = find<QListWidget>("ListBox1");
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  void waitIdle() { ASSERT_TRUE(QTest::qWaitFor([&] { return !win->busy(); }, testing_support::kPatientMs)); }
  // The address is typed and entered as a keyboard does: a click into the box, then keys to
  // whatever control has the keyboard focus in the active window.
  void enter(const QString& address) {
    auto* box = find<QComboBox>("CMBURL");
    if (QApplication::activeWindow() != win) {
      win->activateWindow();
      (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == win; }, testing_support::kPatientMs);
    }
    ASSERT_EQ(QApplication::activeWindow(), win);
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == box || focus == box->lineEdit())
        << (focus ? focus->metaObject()->className() : "none") << " "
        << (focus ? focus->objectName().toStdString() : "") << " active "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, address);
    ASSERT_EQ(box->currentText(), address);
    QTest::keyClick(focus, Qt::Key_Return);
    waitIdle();
  }
  // A click on the list (below its entries, so the selection is what it was), then the fetch.
  void clickList() {
    auto* list = find<QListWidget>("ListBox1");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    waitIdle();
  }
  void select(int row) {
    auto* list = find<QListWidget>("ListBox1");
    list->setCurrentRow(row);
    clickList();
  }

  brontel_tests::StartedWindow w;
  brontel::TGetUrl1* win = nullptr;
  QString folder;
};

TEST_F(WebWindow, EnterFetchesOncePerDifferingEntryAndSaysWhyAFetchFails) {
  win->show();
  ASSERT_TRUE(entries().isEmpty());
  const int width = win->width();
  // An empty list: the address is fetched once and listed when its picture arrived.
  serve("first.jpg", png(sample(qRgb(0, 255, 0))));
  enter(url("first.jpg"));
  EXPECT_EQ(entries(), QStringList({url("first.jpg")}));
  EXPECT_EQ(requests(), 1);
  EXPECT_EQ(rgb(win->texture()), sample(qRgb(0, 255, 0)));
  EXPECT_EQ(win->width(), width + 2);
  // Listed in other letters: no fetch, not added. Media: no fetch, added.
  enter(url("FIRST.JPG"));
  for (const char* name : {"clip.mp4", "a.mp3", "b.wav"}) enter(url(name));
  EXPECT_EQ(entries().size(), 4);
  EXPECT_EQ(requests(), 1);

  // A new picture is fetched once for each of the four entries that differ from it.
  serve("new.jpg", png(sample(qRgb(0, 0, 255))));
  enter(url("new.jpg"));
  EXPECT_EQ(requests(), 5);
  EXPECT_EQ(entries().size(), 5);
  EXPECT_EQ(win->width(), width + 2 + 4 * 2);
  EXPECT_EQ(rgb(win->texture()), sample(qRgb(0, 0, 255)));
  EXPECT_TRUE(w.prompter.messages.isEmpty());

  // A fetch that fails stops the walk at once, says why, and adds nothing; other schemes are
  // never requested. Content that is no picture: a message naming the address, the texture stays.
  serve("text.jpg", "this is no picture");
  const struct {
    QString address;
    const char* why;
  } failing[] = {
      {url("missing.jpg"), "404"},
      {QStringLiteral("ftp://127.0.0.1/") + folder + "/x.jpg", "Only http and https"},
      {QStringLiteral("file://") + www() + "/new.jpg", "Only http and https"},
      {url("text.jpg"), "cannot be shown"},
  };
  int before = requests();
  for (const auto& c : failing) {
    SCOPED_TRACE(c.address.toStdString());
    w.prompter.messages.clear();
    enter(c.address);
    ASSERT_EQ(w.prompter.messages.size(), 1) << w.prompter.messages.last().text.toStdString();
    EXPECT_TRUE(w.prompter.messages[0].text.contains(c.address)) << w.prompter.messages[0].text.toStdString();
    EXPECT_TRUE(w.prompter.messages[0].text.contains(c.why)) << w.prompter.messages[0].text.toStdString();
    EXPECT_EQ(entries().size(), 5);
    EXPECT_EQ(rgb(win->texture()), sample(qRgb(0, 0, 255)));
    if (c.address.startsWith("http")) ++before;
    EXPECT_EQ(requests(), before);
  }
}

TEST_F(WebWindow, ClickingFetchesTheChosenEntryOntoTheCube) {
  serve("red.jpg", png(sample(qRgb(255, 0, 0))));
  serve("bad.jpg", "no picture");
  QFile list(w.path("PictList.ini"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write((url("red.jpg") + "\r\n" + url("gone.jpg") + "\r\n" + url("bad.jpg") + "\r\n").toUtf8());
  list.close();
  win->show();
  EXPECT_EQ(entries().size(), 3);
  EXPECT_EQ(win->viewColour(), QColor::fromRgba(0xFF696969));  // a kept list dims the view
  EXPECT_TRUE(w.window->CANCEL_FLG);

  const QImage before = win->texture();
  const int width = win->width();
  clickList();  // nothing selected: the first entry is taken
  EXPECT_EQ(find<QListWidget>("ListBox1")->currentRow(), 0);
  EXPECT_EQ(rgb(win->texture()), sample(qRgb(255, 0, 0)));
  EXPECT_NE(win->texture(), before);
  EXPECT_EQ(win->width(), width + 2);
  EXPECT_EQ(find<QLabel>("Label2")->text(), url("red.jpg"));
  EXPECT_EQ(find<QComboBox>("CMBURL")->currentText(), url("red.jpg"));

  select(1);  // 404: texture and width stay, the message says why
  EXPECT_EQ(rgb(win->texture()), sample(qRgb(255, 0, 0)));
  EXPECT_EQ(win->width(), width + 2);
  ASSERT_EQ(w.prompter.messages.size(), 1);
  EXPECT_TRUE(w.prompter.messages[0].text.contains("404"));
  EXPECT_EQ(find<QLabel>("Label2")->text(), url("gone.jpg"));

  select(2);  // not a picture: the message, the texture stays
  EXPECT_EQ(w.prompter.messages.size(), 2);
  EXPECT_EQ(rgb(win->texture()), sample(qRgb(255, 0, 0)));

  // The view's size sets the box: (height - 150) / 18 high and deep, (width - 150) / 18 wide.
  auto* view = win->Viewport3D1();
  EXPECT_DOUBLE_EQ(win->Cube1()->boxHeight(), (view->height() - 150) / 18.0);
  EXPECT_DOUBLE_EQ(win->Cube1()->boxWidth(), (view->width() - 150) / 18.0);
  EXPECT_DOUBLE_EQ(win->Cube1()->boxDepth(), win->Cube1()->boxHeight());
}

TEST_F(WebWindow, DeleteRemovesTheSelectedEntryAndClosingWritesTheList) {
  win->show();
  for (const char* name : {"a.mp3", "b.mp3"}) enter(url(name));
  auto* list = find<QListWidget>("ListBox1");
  list->clearSelection();
  list->setCurrentItem(nullptr);
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(entries().size(), 2);  // no selection: nothing
  list->setCurrentRow(0);
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(entries(), QStringList({url("b.mp3")}));
  win->close();
  QFile f(w.path("PictList.ini"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), (url("b.mp3") + "\r\n").toUtf8());
  f.close();

  win->show();
  list->setCurrentRow(0);
  QTest::keyClick(list, Qt::Key_Delete);
  find<QPushButton>("CloseBtn")->click();
  EXPECT_EQ(QFileInfo(w.path("PictList.ini")).size(), 0);
  EXPECT_TRUE(w.window->CANCEL_FLG);
}

TEST_F(WebWindow, ClosingDuringAFetchAbandonsIt) {
  auto* list = find<QListWidget>("ListBox1");
  list->addItem("http://127.0.0.1:8080/_/stall/x.jpg");  // the server never finishes it
  win->show();
  list->setCurrentRow(0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
  ASSERT_TRUE(win->busy());
  // The list and the address box wait; the window itself answers.
  EXPECT_FALSE(list->isEnabled());
  EXPECT_FALSE(find<QComboBox>("CMBURL")->isEnabled());
  find<QPushButton>("CloseBtn")->click();
  EXPECT_FALSE(win->busy());
  EXPECT_TRUE(list->isEnabled());
  EXPECT_EQ(QFileInfo(w.path("PictList.ini")).size(), qint64(QByteArray("http://127.0.0.1:8080/_/stall/x.jpg\r\n").size()));
}

// Runs the Photos tab's "Internet" with `inside` driving the shown window.
void runInternet(brontel_tests::StartedWindow& w, brontel::TGetUrl1* win, std::function<void()> inside) {
  w.prompter.onExec = [&, inside](QDialog* dialog) {
    if (dialog != win) return int(QDialog::Rejected);
    win->show();
    inside();
    return int(QDialog::Rejected);
  };
  w.find<QPushButton>("InternetBtn")->click();
  w.prompter.onExec = {};
}

TEST_F(WebWindow, SelectHandsAPictureToThePhotoViewAfterOfferingToSaveEdits) {
  w.window->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  const QString opened = w.path("A.png");
  ASSERT_TRUE(sample(qRgb(10, 20, 30), 60, 40).save(opened));
  w.window->ProcessFile(opened);
  auto* photos = w.window->photos();
  w.find<QPushButton>("InvertBtn")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !photos->isBusy(); }, testing_support::kPatientMs));
  const QImage edited = photos->picture();
  ASSERT_TRUE(photos->needSave());
  const int position = photos->undoList().position();

  serve("sky.jpg", png(sample(qRgb(0, 128, 255))));
  const QString address = url("sky.jpg") + "?v=2";
  // The question comes in the main window's message window; the script answers No.
  runInternet(w, win, [&] {
    enter(address);
    enter(address);  // the list is empty only the first time
    clickList();
    find<QPushButton>("SelectBtn")->click();
  });
  EXPECT_EQ(w.prompter.dialogsShown.count("TMessageWin1"), 1);
  EXPECT_EQ(w.window->MESSAGEWIN_MSG, "Do you want to Save Changes to the File - A.png ?");
  EXPECT_FALSE(w.window->CANCEL_FLG);
  EXPECT_EQ(rgb(photos->picture()), sample(qRgb(0, 128, 255)));
  const QString temp = QDir(w.path("Temp")).filePath("sky.jpg");
  EXPECT_EQ(w.window->PICTFILEPATH, temp);
  EXPECT_FALSE(QFile::exists(temp));  // said to be there, never written
  EXPECT_TRUE(photos->saveTarget().isEmpty());
  EXPECT_EQ(w.window->CURRENT_PATH, "sky.jpg");
  EXPECT_EQ(photos->undoList().position(), position + 1);  // appended, the list kept
  EXPECT_EQ(rgb(picture::read(opened)), sample(qRgb(10, 20, 30), 60, 40));  // not saved
  // Undo steps back into the picture shown before.
  w.find<QPushButton>("UndoBtn")->click();
  EXPECT_EQ(rgb(photos->picture()), rgb(edited));

  // Close hands nothing over.
  runInternet(w, win, [&] { find<QPushButton>("CloseBtn")->click(); });
  EXPECT_FALSE(w.window->CANCEL_FLG);
  EXPECT_EQ(rgb(photos->picture()), rgb(edited));
}

TEST_F(WebWindow, SelectOpensAMediaAddressInTheVideoPlayer) {
  const QString song = www() + "/tone.mp3";
  ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "quiet", "-y", "-f", "lavfi", "-i",
                                         "sine=frequency=440:duration=2", song}),
            0);
  w.window->show();
  runInternet(w, win, [&] {
    enter(url("tone.mp3"));
    clickList();
    find<QPushButton>("SelectBtn")->click();
  });
  media::Player* player = w.window->videos()->MediaPlayer1();
  EXPECT_EQ(player->options(), "icy=1");
  EXPECT_TRUE(player->isOpen()) << player->lastError().toStdString();
  EXPECT_EQ(player->source(), url("tone.mp3"));
  EXPECT_EQ(w.window->TabControl1()->currentWidget(), w.window->videos());
  EXPECT_EQ(w.window->CURRENT_PATH, url("tone.mp3"));
  EXPECT_TRUE(serverLog().contains(("/" + folder + "/tone.mp3").toUtf8()));
}

}  // namespace
