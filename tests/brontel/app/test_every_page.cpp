// Checks that walk every page of the main window as a user would see it: at the default window
// size every button can be reached, and under every shipped style every grid and list shows
// its text in a colour that reads on its background.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "brontel/app/Styles.h"
#include "brontel/app/TSetOptn1.h"
#include "tests/brontel/app/StartedWindow.h"

using namespace brontel;
using brontel_tests::StartedWindow;

namespace {

// Widgets of the main window itself, not of the dialogs it owns.
template <typename W>
QList<W*> ownWidgets(QWidget* window, QWidget* below) {
  QList<W*> out;
  for (W* w : below->findChildren<W*>())
    if (w->window() == window) out << w;
  return out;
}

QTabWidget* mainTabs(QWidget* window) {
  for (QTabWidget* tabs : ownWidgets<QTabWidget>(window, window))
    if (tabs->objectName() == QLatin1String("TabControl1")) return tabs;
  return nullptr;
}

// Makes each page current in turn, as clicking its tab does (pages inside pages too), and
// calls check with a name for it.
void visitEveryPage(QWidget* window, const std::function<void(const QString&)>& check) {
  QTabWidget* tabs = mainTabs(window);
  ASSERT_TRUE(tabs);
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
    tabs->setCurrentIndex(i);
    QApplication::processEvents();
    const QString name = tabs->tabText(i);
    check(name);
    for (QTabWidget* inner : ownWidgets<QTabWidget>(window, tabs->widget(i))) {
      for (int j = 0; j < inner->count(); ++j) {
        if (!inner->isTabVisible(j) || !inner->isTabEnabled(j)) continue;
        inner->setCurrentIndex(j);
        QApplication::processEvents();
        check(name + u'/' + inner->tabText(j));
      }
    }
  }
}

bool insideScrolledArea(QWidget* w, QWidget* window) {
  for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
      return true;
  return false;
}

// The part of w that its ancestors leave visible, in w's coordinates.
QRect unclipped(QWidget* w, QWidget* window) {
  QRect r = w->rect();
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    r &= QRect(p->mapTo(window, QPoint(0, 0)) - w->mapTo(window, QPoint(0, 0)), p->size());
    if (p == window) break;
  }
  return r;
}

// Puts the shipped style sheets into the window's data folder, as the run command does.
void shipStyles(StartedWindow& s) {
  const QString shipped = qEnvironmentVariable("SUITE_SOURCE_DIR") + "/resources/Styles/";
  QDir().mkpath(s.path("Styles"));
  for (const QString& name : styleNames())
    ASSERT_TRUE(QFile::copy(shipped + name, s.path("Styles/") + name)) << name.toStdString();
}

}  // namespace

TEST(EveryPage, EveryButtonCanBeReachedAtTheDefaultWindowSize) {
  StartedWindow s;
  shipStyles(s);
  s.startAndShow();
  ASSERT_TRUE(qApp->styleSheet().startsWith("/* Air:"));
  QWidget* window = s.window.get();
  // The size a first start opens with, whatever the test screen is.
  window->resize(s.window->WINWIDTH, s.window->WINHEIGHT);
  QApplication::processEvents();
  ASSERT_EQ(window->size(), QSize(1298, 670));
  int buttons = 0;
  visitEveryPage(window, [&](const QString& page) {
    for (QToolBar* bar : ownWidgets<QToolBar>(window, window)) {
      if (!bar->isVisible()) continue;
      // A tool bar folds what does not fit behind its extension button.
      for (QAction* a : bar->actions()) {
        QWidget* w = bar->widgetForAction(a);
        if (a->isVisible() && w) {
          EXPECT_TRUE(w->isVisible()) << page.toStdString() << ": " << w->objectName().toStdString()
                                      << " " << a->text().toStdString() << " folded away";
        }
      }
      if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        EXPECT_FALSE(more->isVisible()) << page.toStdString() << ": tool bar "
                                        << bar->objectName().toStdString() << " overflows";
      }
    }
    for (QAbstractButton* b : ownWidgets<QAbstractButton>(window, window)) {
      if (!b->isVisible() || qobject_cast<QTabBar*>(b->parentWidget()) ||
          b->objectName() == QLatin1String("qt_toolbar_ext_button") || insideScrolledArea(b, window))
        continue;
      ++buttons;
      EXPECT_EQ(unclipped(b, window), b->rect())
          << page.toStdString() << ": " << b->objectName().toStdString() << " \""
          << b->text().toStdString() << "\" is cut off";
    }
  });
  EXPECT_GT(buttons, 100);
  // The e-mail page's FTP button, once behind a tool bar's overflow, opens the FTP window.
  QTabWidget* tabs = mainTabs(window);
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == QLatin1String("Cloud/EMail")) tabs->setCurrentIndex(i);
  auto* ftp = s.find<QPushButton>("EMFtpBtn");
  ASSERT_TRUE(ftp);
  ASSERT_TRUE(ftp->isVisible());
  ftp->click();
  auto* ftpWindow = s.find<QWidget>("TFTPFM1");
  ASSERT_TRUE(ftpWindow);
  EXPECT_TRUE(ftpWindow->isVisible());
  ftpWindow->close();
  qApp->setStyleSheet(QString());
}

namespace {

// The colour that covers most of an image: an empty view's background.
QRgb commonest(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xFF000000];
  QRgb best = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) most = it.value(), best = it.key();
  return best;
}

// Paints one row of text as the view's delegate does, over the background the view itself
// paints, and returns the contrast of the strongest text pixel against that background.
double renderedTextContrast(QAbstractItemView* view) {
  QWidget* port = view->viewport();
  const QImage shown = port->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (shown.isNull()) return 0;
  const QRgb background = commonest(shown);
  QImage row(320, 40, QImage::Format_RGB32);
  row.fill(background);
  QStyleOptionViewItem option;
  option.initFrom(view);
  option.widget = view;
  option.rect = row.rect();
  option.text = QStringLiteral("Every Tested ITEM 1234");
  option.features = QStyleOptionViewItem::HasDisplay;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
  {
    QPainter painter(&row);
    view->style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, view);
  }
  double best = 1;
  for (int y = 0; y < row.height(); ++y)
    for (int x = 0; x < row.width(); ++x)
      best = std::max(best, contrastRatio(QColor(row.pixel(x, y)), QColor(background)));
  return best;
}

}  // namespace

TEST(EveryPage, EveryGridAndListReadsUnderEveryShippedStyle) {
  StartedWindow s;
  shipStyles(s);
  s.startAndShow();
  QWidget* window = s.window.get();
  window->resize(s.window->WINWIDTH, s.window->WINHEIGHT);
  const QStringList names = styleNames();
  for (int i = 0; i < names.size(); ++i) {
    // Chosen the way a user does: the Styles page of the options dialog, then OK.
    s.prompter.onExec = [&](QDialog* d) {
      auto* list = d->findChild<QListWidget*>(QStringLiteral("ListBox1"));
      list->setCurrentRow(i);
      d->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
      return d->result();
    };
    s.window->OptionsBtnClick();
    ASSERT_EQ(s.window->STYLE_NAME, names[i]);
    int views = 0;
    visitEveryPage(window, [&](const QString& page) {
      for (QAbstractItemView* view : ownWidgets<QAbstractItemView>(window, window)) {
        if (!view->isVisible()) continue;
        ++views;
        EXPECT_GE(renderedTextContrast(view), kReadableContrast)
            << names[i].toStdString() << ", " << page.toStdString() << ": "
            << view->objectName().toStdString() << " (" << view->metaObject()->className() << ")";
      }
    });
    EXPECT_GT(views, 20) << names[i].toStdString();
  }
  qApp->setStyleSheet(QString());
}
