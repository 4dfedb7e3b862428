// The album editor and the window focus on a real X server: the offscreen platform never takes
// the activation away from the program, so what the editor does when the user turns to another
// program can only be seen here.
//
// The tests run without a window manager. Desk, a second client of the X server with a
// connection of its own, does the window manager's part and is the other program: it gives the
// X input focus to the window the user clicks, as a click-to-focus window manager does, and it
// shows a window of its own that takes the focus. The X server then tells this program that it
// lost the focus, and Qt deactivates it exactly as on the user's desk. Qt's own activateWindow()
// would not do for the click: it asks for the focus with the time of this program's last X
// event, and the server refuses a request older than the other program's.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include "common/textfile.h"
#include "tests/support/Waits.h"
#include "tests/vardex/organizer/OrganizerFixture.h"
#include "vardex/app/Globals.h"

using namespace vardex;
using namespace testing_support;

namespace {

class Desk : public QObject {
 public:
  Desk() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    other_ = xcb_generate_id(connection_);
    const uint32_t white = screen->white_pixel;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, other_, screen->root, 900, 60, 300, 200,
                      1, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      &white);
    qApp->installEventFilter(this);
  }
  ~Desk() override {
    qApp->removeEventFilter(this);
    xcb_disconnect(connection_);
  }
  bool connected() const { return !xcb_connection_has_error(connection_); }

  // The other program comes forward: its window is shown and gets the focus.
  void bringOtherProgramForward() {
    xcb_map_window(connection_, other_);
    focus(other_);
  }

 protected:
  // A click in a window of this program that does not have the focus gives it the focus.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
      QWidget* top = static_cast<QWidget*>(watched)->window();
      if (!top->isActiveWindow()) focus(xcb_window_t(top->winId()));
    }
    return false;
  }

 private:
  // At the server's current time, as for the user's click: the request is not refused for
  // coming after another client's change of focus.
  void focus(xcb_window_t window) {
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(connection_);
  }

  xcb_connection_t* connection_;
  xcb_window_t other_ = 0;
};

// The middle of a child window's title bar, where the user clicks to bring it forward.
QPoint titleBarOf(QMdiSubWindow* sub) {
  const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
  return QPoint(sub->width() / 2, height / 2);
}

bool emittedNoChild(const QSignalSpy& spy) {
  for (const QList<QVariant>& call : spy)
    if (call.at(0).value<QMdiSubWindow*>() == nullptr) return true;
  return false;
}

}  // namespace

// The editor open in the main window with a file added to an album and not yet written, the
// main window having the focus.
class OrganizerEditorFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(desk.connected()) << "no X server";
    writeOrganizer(s, {"Holiday|@| |@|Summer|@|A"}, {});
    lists = readFile(s.path("Organizer.Ini"));
    details = readFile(s.path("OrganizerD.Ini"));
    w = &s.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_NO_FATAL_FAILURE(clickTheMainWindow());
    editor = ShowOrganizerEditor(*w);
    ASSERT_TRUE(editor);
    frame = frameOf(editor);
    ASSERT_EQ(w->mdiArea()->activeSubWindow(), frame);
    EXPECT_TRUE(editor->AddFileToOrganizer("/p/beach.jpg"));
    ASSERT_TRUE(editor->ORGNCHG_FLG);
  }

  void clickTheMainWindow() {
    QTest::mouseClick(w->mdiArea()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, kPatientMs)) << "the main window has no focus";
  }

  void expectAlbumsUnwritten(const char* when) {
    EXPECT_TRUE(editor->ORGNCHG_FLG) << "the changes were taken as written " << when;
    EXPECT_EQ(readFile(s.path("Organizer.Ini")), lists) << "the albums were written " << when;
    EXPECT_EQ(readFile(s.path("OrganizerD.Ini")), details) << "the albums were written " << when;
  }

  // The user clicks another child window's title bar: the editor gives way and writes.
  void expectAnotherChildWritesTheAlbums() {
    QMdiSubWindow* other = nullptr;
    for (QMdiSubWindow* sub : w->mdiArea()->subWindowList())
      if (sub != frame && sub->isVisible()) other = sub;
    ASSERT_NE(other, nullptr);
    QTest::mouseClick(other, Qt::LeftButton, {}, titleBarOf(other));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w->mdiArea()->activeSubWindow() == other; }, kPatientMs))
        << "the click did not bring the other child window forward";
    EXPECT_FALSE(editor->ORGNCHG_FLG)
        << "the changes stayed unwritten when another child came forward";
    EXPECT_EQ(readFile(s.path("Organizer.Ini")), lists);
    QStringList written;
    common::readTextLines(s.path("OrganizerD.Ini"), &written);
    EXPECT_EQ(written,
              QStringList{"Holiday|@|beach.jpg|@|/p/beach.jpg|@|beach.jpg Description Entry|@|A"})
        << "the albums were not written when another child came forward";
  }

  Desk desk;
  VardexSession s;
  QByteArray lists, details;
  TTamsel1* w = nullptr;
  TMDIChild6* editor = nullptr;
  QMdiSubWindow* frame = nullptr;
};

// Another program taking the focus leaves the multi-document area with no active child at all;
// that is no other child taking the editor's place, and writes nothing. The focus coming back
// makes the editor the active child again with its changes still its own; another child window
// brought forward then writes them.
TEST_F(OrganizerEditorFocus, AnotherProgramTakingTheFocusWritesNothingAnotherChildDoes) {
  desk.bringOtherProgramForward();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == nullptr; }, kPatientMs))
      << "the other program never took the focus";
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return w->mdiArea()->activeSubWindow() == nullptr; }, kPatientMs))
      << "the main window's area kept its active child";
  expectAlbumsUnwritten("when another program took the focus");

  ASSERT_NO_FATAL_FAILURE(clickTheMainWindow());
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->mdiArea()->activeSubWindow() == frame; }, kPatientMs))
      << "the editor did not become the active child again";
  expectAlbumsUnwritten("when the focus came back");
  expectAnotherChildWritesTheAlbums();
}

// The user minimizing the main window makes its area report that no child is active
// (subWindowActivated with no window), and the focus then goes to another program: no other
// child has taken the editor's place, and nothing is written until one does. Without a window
// manager the window stays on the screen; Qt takes it as minimized all the same.
TEST_F(OrganizerEditorFocus, MinimizingTheMainWindowWritesNothing) {
  QSignalSpy activations(w->mdiArea(), &QMdiArea::subWindowActivated);
  w->showMinimized();
  desk.bringOtherProgramForward();
  ASSERT_TRUE(QTest::qWaitFor([&] { return emittedNoChild(activations); }, kPatientMs))
      << "the main window's area never reported that no child is active";
  expectAlbumsUnwritten("when the main window was minimized");

  w->showNormal();
  ASSERT_NO_FATAL_FAILURE(clickTheMainWindow());
  expectAlbumsUnwritten("when the main window was restored");
  expectAnotherChildWritesTheAlbums();
}
