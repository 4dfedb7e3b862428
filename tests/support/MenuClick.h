#pragma once
// A menu item chosen with the mouse: a click on its menu's title in the bar, then on the item.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "tests/support/Waits.h"

namespace testing_support {

// The menu of the bar that holds item, opened with a click on its title; null (and the test
// failed) when no menu of the bar holds it or it does not open.
inline QMenu* openMenuOf(QMenuBar* bar, QAction* item) {
  QMenu* menu = nullptr;
  for (QMenu* m : bar->findChildren<QMenu*>())
    if (m->actions().contains(item)) menu = m;
  EXPECT_TRUE(menu) << "no menu of the bar holds " << item->text().toStdString();
  if (!menu) return nullptr;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kPatientMs)) << "awaited: the menu opens";
  return menu->isVisible() ? menu : nullptr;
}

// A click on item in its open menu.
inline void clickItem(QMenu* menu, QAction* item) {
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

}  // namespace testing_support
