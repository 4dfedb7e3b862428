// A tool bar too narrow for its controls: "»" opens a menu of exactly the hidden ones, and an
// entry does what its control does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "platform/ui/ToolBarOverflow.h"
#include "tests/support/Waits.h"

namespace {

// A window with a tool bar of twelve buttons, a choice box and a slider, which records the clicks
// and choices that reach the real controls. The widgets belong to the window through their
// parents. The connections capture this, so a Bar must stay where it was built.
struct Bar {
  QWidget window;
  QToolBar* bar = nullptr;
  QList<QToolButton*> buttons;
  QComboBox* box = nullptr;
  QSlider* slider = nullptr;
  QList<int> clicks;
  QList<int> chosen;

  explicit Bar(bool overflow) {
    auto* layout = new QVBoxLayout(&window);
    bar = new QToolBar(&window);
    bar->setFixedHeight(44);
    layout->addWidget(bar);
    layout->addStretch();
    for (int i = 0; i < 12; ++i) {
      auto* b = new QToolButton(bar);
      b->setObjectName(QStringLiteral("B%1").arg(i));
      b->setText(QStringLiteral("B%1").arg(i));
      b->setToolTip(QStringLiteral("Button number %1").arg(i));
      b->setFixedSize(25, 25);
      QObject::connect(b, &QToolButton::clicked, [this, i] { clicks << i; });
      bar->addWidget(b);
      buttons << b;
      if (i == 5) {
        box = new QComboBox(bar);
        box->addItems({"*.*", "*.jpg", "*.png"});
        box->setToolTip("Filter");
        box->setFixedWidth(120);
        // QComboBox emits activated for a user's choice and not for setCurrentIndex(), so chosen
        // fills only if a menu entry acts as a user would. The inner i is the item's index, not
        // the loop's.
        QObject::connect(box, &QComboBox::activated, [this](int i) { chosen << i; });
        bar->addWidget(box);
      }
    }
    slider = new QSlider(Qt::Horizontal, bar);
    slider->setRange(0, 100);
    slider->setToolTip("Volume Control");
    slider->setFixedWidth(90);
    bar->addWidget(slider);
    if (overflow) ui::giveOverflowMenu(bar);
    // The first six buttons take 150 pixels and the box 120, so the bar has already run out of its
    // 260 at the box.
    window.resize(260, 120);
    window.show();
    window.activateWindow();
  }
  QToolButton* extension() {
    // This is the object name Qt itself gives the extension button; the result is null if the bar
    // has no such child.
    return bar->findChild<QToolButton*>("qt_toolbar_ext_button", Qt::FindDirectChildrenOnly);
  }
  // The texts have the form the menu's entries are expected to have, such as "B7 - Button number
  // 7", in bar order. Before the window is shown every button counts as hidden, so call it only
  // afterwards.
  QStringList hiddenButtons() const {
    QStringList out;
    for (QToolButton* b : buttons)
      if (!b->isVisible()) out << b->text() + " - " + b->toolTip();
    return out;
  }
};

// Separators, the slider's widget action and the box's submenu are left out, so what remains can
// be compared one to one with hiddenButtons().
QStringList entryTexts(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && !qobject_cast<QWidgetAction*>(a) && !a->menu()) out << a->text();
  return out;
}

}  // namespace

TEST(ToolBarOverflow, TheArrowOpensAMenuOfTheHiddenControlsThatWork) {
  Bar b(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.window));
  QToolButton* more = b.extension();
  ASSERT_TRUE(more);
  ASSERT_TRUE(QTest::qWaitFor([&] { return more->isVisible(); }, testing_support::kPatientMs)) << "the bar overflows";
  const QStringList hidden = b.hiddenButtons();
  ASSERT_FALSE(hidden.isEmpty());
  EXPECT_EQ(b.bar->height(), 44) << "the bar keeps its height";

  QTest::mouseClick(more, Qt::LeftButton);
  QMenu* menu = ui::overflowMenu(b.bar);
  ASSERT_TRUE(menu);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, testing_support::kPatientMs)) << "the menu shows";
  EXPECT_EQ(entryTexts(menu), hidden);
  EXPECT_FALSE(b.box->isVisible());
  EXPECT_FALSE(b.slider->isVisible());

  // The keyboard goes to the open menu: down to the first hidden button's entry, which clicks
  // that button.
  ASSERT_EQ(QApplication::activePopupWidget(), menu) << "the menu has the keyboard";
  // The limit of 20 exceeds the number of controls, so the walk can reach any entry yet ends if
  // the wanted one never becomes active.
  for (int i = 0; i < 20 && !(menu->activeAction() && menu->activeAction()->text() == hidden[0]); ++i)
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
  ASSERT_TRUE(menu->activeAction());
  ASSERT_EQ(menu->activeAction()->text(), hidden[0]);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !b.clicks.isEmpty(); }, testing_support::kPatientMs)) << "a button clicked";
  // The recorded index leads back to the button, which proves that the entry clicked its own
  // control and not a neighbour's.
  EXPECT_EQ(b.buttons[b.clicks[0]]->text() + " - " + b.buttons[b.clicks[0]]->toolTip(), hidden[0]);
  EXPECT_FALSE(menu->isVisible());

  // The hidden choice box is a submenu of its items; the slider a slider that moves it.
  QTest::mouseClick(more, Qt::LeftButton);
  // The menu is asked for again after the second click, so the test does not rely on the first
  // menu object still being in use.
  menu = ui::overflowMenu(b.bar);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, testing_support::kPatientMs));
  QMenu* choices = nullptr;
  QSlider* copy = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->menu()) choices = a->menu();
    if (auto* w = qobject_cast<QWidgetAction*>(a)) copy = qobject_cast<QSlider*>(w->defaultWidget());
  }
  ASSERT_TRUE(choices);
  EXPECT_EQ(choices->title(), "*.* - Filter");
  ASSERT_EQ(choices->actions().size(), 3);
  choices->actions()[2]->trigger();
  EXPECT_EQ(b.box->currentIndex(), 2);
  // The index alone could have been set silently; the recorded choice shows that the box also
  // announced it.
  EXPECT_EQ(b.chosen, QList<int>{2});
  ASSERT_TRUE(copy);
  // The value lies within the slider's range of 0 to 100, so it must arrive unclamped.
  copy->setValue(70);
  EXPECT_EQ(b.slider->value(), 70);
  menu->close();
}
