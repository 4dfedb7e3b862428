#pragma once
class QMenu;
class QToolBar;

// A tool bar outside a main window cannot grow to show what does not fit, so Qt's "»" button
// does nothing visible there. This gives the bar's "»" a menu of the controls that are hidden:
// a button as an entry that clicks it, a choice box as a submenu of its items, a slider as a
// slider of its own that moves the hidden one.
namespace ui {

void giveOverflowMenu(QToolBar* bar);

// The menu the "»" showed last (null before the first click); for tests and screenshots.
QMenu* overflowMenu(QToolBar* bar);

}  // namespace ui
