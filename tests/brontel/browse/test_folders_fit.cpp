// The Folders tab's tool bar on a real X server with real fonts, at the size a first start opens
// with, under every shipped style: offscreen fonts are narrower and hide what a user meets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "brontel/app/Styles.h"
#include "brontel/browse/FoldersTab.h"
#include "tests/brontel/app/StartedWindow.h"

using namespace brontel;

TEST(FoldersFit, EveryToolBarControlIsShownWholeUnderEveryStyle) {
  brontel_tests::StartedWindow s;
  const QString shipped = qEnvironmentVariable("SUITE_SOURCE_DIR") + "/resources/Styles/";
  // The styles are copied before the window starts, and a failed copy ends the test, so no style
  // is missing later.
  ASSERT_TRUE(QDir().mkpath(s.path("Styles")));
  for (const QString& name : styleNames())
    ASSERT_TRUE(QFile::copy(shipped + name, s.path("Styles/") + name)) << name.toStdString();
  s.startAndShow();
  QWidget* window = s.window.get();
  window->resize(s.window->WINWIDTH, s.window->WINHEIGHT);
  FoldersTab* tab = s.window->folders();
  s.window->setActiveTab(tab);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const char* controls[] = {"CMBDRVS", "CMBFILTER", "Edit1", "FindBtn", "FindNxtBtn", "MapBtn",
                            "PriorBtn", "NextBtn", "ExploreBtn", "NewFldrBtn", "OpenBtn", "PrintBtn",
                            "CMBHIST", "OptionsBtn", "AboutBtn", "HelpBtn1"};
  auto* tree = s.find<QTreeView>("DirectryView1");
  for (const QString& style : styleNames()) {
    SCOPED_TRACE(style.toStdString());
    s.window->applyStyle(style);
    QApplication::processEvents();
    // Checked again after each style, so that the fit is judged at the start size and not in a
    // window the style has stretched.
    ASSERT_EQ(window->size(), QSize(s.window->WINWIDTH, s.window->WINHEIGHT));
    for (const char* name : controls) {
      SCOPED_TRACE(name);
      QWidget* control = s.find<QWidget>(name);
      ASSERT_TRUE(control);
      EXPECT_TRUE(control->isVisible());
      // Mapping into the tab's coordinates lets controls at any nesting depth be compared with the
      // tab's rectangle and the top of the tree.
      const QRect at(control->mapTo(tab, QPoint(0, 0)), control->size());
      EXPECT_TRUE(tab->rect().contains(at));
      // Lying inside the tab is not enough: a control squeezed below its minimum hint would cut
      // its text.
      EXPECT_GE(at.width(), control->minimumSizeHint().width());
      EXPECT_LE(at.bottom(), tree->mapTo(tab, QPoint(0, 0)).y());
    }
    // QToolBar puts items that do not fit behind a button with this internal Qt name.
    for (QToolButton* more : tab->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
      EXPECT_FALSE(more->isVisible()) << "a control is folded behind the overflow button";
  }
  // The style sheet sits on the application, so it is cleared for tests that run later in the same
  // process.
  qApp->setStyleSheet(QString());
}
