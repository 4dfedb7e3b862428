/*
 * Colours widgets from a ColorScheme. rowColors and glowAppearance gather the scheme's entries
 * into small sets, and the appliers write them to a widget in one of two ways: through its
 * palette, by way of setRoles, or as a style sheet built with gradientStyle. Nothing is remembered
 * between calls, so a changed scheme shows only after the appliers have been called again. Style
 * sheets reach a widget's children as well, which is why the place where each one is set matters.
 */
#include "vardex/settings/ColorAppliers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace vardex::colors {

namespace {

using S = ColorScheme;

// Starts from the widget's present palette, so roles not named here keep their brushes. The
// Disabled group is left alone, which lets a disabled control still look different. The palette is
// set once at the end rather than once per role.
void setRoles(QWidget* widget, std::initializer_list<std::pair<QPalette::ColorRole, QBrush>> roles) {
  QPalette palette = widget->palette();
  for (const auto& [role, brush] : roles) {
    for (auto group : {QPalette::Active, QPalette::Inactive}) palette.setBrush(group, role, brush);
  }
  widget->setPalette(palette);
}

}  // namespace

// A value outside the named rows gets the colours of the select window, because default shares
// that case.
RowColors rowColors(const ColorScheme& s, Row row) {
  switch (row) {
    case Row::MainWindow:
      return {s.color(S::MAINWIN_CLR), s.color(S::MAINWINEND_CLR), s.color(S::MAINWINTXT_CLR)};
    case Row::QuickTips:
      return {s.color(S::QUIKTIPS_CLR), s.color(S::QUIKTIPSEND_CLR), s.color(S::QUIKTIPSTXT_CLR)};
    case Row::SelectWindow:
    default:
      return {s.color(S::SELECTWIN_CLR), s.color(S::SELECTWINEND_CLR),
              s.color(S::SELECTWINTXT_CLR)};
  }
}

// The braces fill GlowAppearance by position, so their order must follow its fields. The button
// text colour is passed twice, as border and as text. Face and hot each repeat their pair of
// colours: start, end, start, end.
GlowAppearance glowAppearance(const ColorScheme& s) {
  const QColor face = s.color(S::BUTTON_CLR);
  const QColor faceEnd = s.color(S::BUTTONEND_CLR);
  const QColor hot = s.color(S::HOTKEY_CLR);
  const QColor hotEnd = s.color(S::HOTKEYEND_CLR);
  return {{face, faceEnd, face, faceEnd},
          s.color(S::BUTTONTXT_CLR),
          s.color(S::BUTTONTXT_CLR),
          {hot, hotEnd, hot, hotEnd},
          s.color(S::HOTKEYTXT_CLR)};
}

QString glowButtonStyleSheet(const GlowAppearance& a) {
  // The six values go in with a single arg() call, which replaces the markers together. For
  // disabled text, lighter(250) multiplies the brightness by 2.5: a grey of 40 becomes 100.
  return QStringLiteral(
             "QAbstractButton { background: %1; border: 1px solid %2; border-radius: 3px; "
             "color: %3; padding: 1px 3px; }\n"
             "QAbstractButton:hover, QAbstractButton:pressed, QAbstractButton:checked { "
             "background: %4; border: 1px solid %5; }\n"
             "QAbstractButton:disabled { color: %6; }\n"
             // The drop-down part of a button with a menu takes the face, not the style's black.
             "QToolButton[popupMode=\"1\"] { padding-right: 12px; }\n"
             "QToolButton::menu-button { background: transparent; border: none; width: 12px; }")
      .arg(gradientStyle(a.face), a.border.name(), a.text.name(), gradientStyle(a.hot),
           a.borderHot.name(), a.text.lighter(250).name());
}

// A window is filled flat with the start colour; row.end is not used. Child widgets do not paint
// their Window role by themselves, so autoFillBackground has to be on for the colour to show.
void applyWindow(QWidget* window, const RowColors& row) {
  setRoles(window, {{QPalette::Window, row.start}, {QPalette::WindowText, row.text}});
  window->setAutoFillBackground(true);
}

// The second pair of colours is the first one reversed, so the panel ends in the colour it began
// with. The text colour goes to the panel's own caption and also to the palette.
void applyHeaderPanel(GradientPanel* panel, const RowColors& row) {
  panel->setGradient({row.start, row.end, row.end, row.start});
  panel->setCaptionColor(row.text);
  setRoles(panel, {{QPalette::WindowText, row.text}});
}

// Differs from applyHeaderPanel in giving only the first pair of colours; the other two are left
// as invalid QColors.
void applySmoothLabel(GradientPanel* label, const RowColors& row) {
  label->setGradient({row.start, row.end, {}, {}});
  label->setCaptionColor(row.text);
  setRoles(label, {{QPalette::WindowText, row.text}});
}

// Switching the fill off lets the parent's background, which may be a gradient, show behind the
// text.
void applyPlainLabel(QWidget* label, const ColorScheme& s) {
  setRoles(label, {{QPalette::WindowText, s.color(S::SELECTWINTXT_CLR)}});
  label->setAutoFillBackground(false);
}

void applyGradientLabel(QWidget* label, const ColorScheme& s) {
  // Both ends of its gradient take the same colour, so a flat text colour is the equivalent.
  setRoles(label, {{QPalette::WindowText, s.color(S::SELECTWINTXT_CLR)}});
}

// Both text roles are set so that the caption gets its colour whichever of them the style draws it
// with.
void applyChoice(QWidget* choice, const ColorScheme& s) {
  const QColor text = s.color(S::SELECTWINTXT_CLR);
  setRoles(choice, {{QPalette::WindowText, text}, {QPalette::ButtonText, text}});
}

void applyPanel(QWidget* panel, const ColorScheme& s) {
  setRoles(panel, {{QPalette::Window, s.color(S::SELECTWIN_CLR)},
                   {QPalette::WindowText, s.color(S::SELECTWINTXT_CLR)}});
  panel->setAutoFillBackground(true);
}

// For colours S and E, mirrorBack gives S, E, E, S, and without it the order is S, E, S, E. The
// gradient is stored as the brush of the Window role, so it shows only with autoFillBackground on.
void applyPage(QWidget* page, const RowColors& row, bool mirrorBack) {
  const Gradient g = mirrorBack ? Gradient{row.start, row.end, row.end, row.start}
                                : Gradient{row.start, row.end, row.start, row.end};
  setRoles(page, {{QPalette::Window, gradientBrush(g)}, {QPalette::WindowText, row.text}});
  page->setAutoFillBackground(true);
}

// The Button roles get the list's colours too, so parts drawn like buttons, such as header
// sections, match the rows.
void applyList(QWidget* list, const ColorScheme& s, bool gridLines) {
  const QColor base = s.color(S::LISTBOX_CLR);
  const QColor text = s.color(S::LISTBOXTXT_CLR);
  setRoles(list, {{QPalette::Base, base},
                  {QPalette::Text, text},
                  {QPalette::WindowText, text},
                  {QPalette::Button, base},
                  {QPalette::ButtonText, text}});
  // For a widget that is no QTableView the cast gives null and gridLines has no effect.
  if (auto* table = qobject_cast<QTableView*>(list)) table->setShowGrid(gridLines);
}

void applyEntry(QWidget* entry, const ColorScheme& s) {
  setRoles(entry, {{QPalette::Base, s.color(S::ENTRY_CLR)}, {QPalette::Text, s.color(S::ENTRYTXT_CLR)}});
}

void applyDisplay(QWidget* display, const ColorScheme& s) {
  setRoles(display,
           {{QPalette::Base, s.color(S::DISPLAY_CLR)}, {QPalette::Text, s.color(S::DISPLAYTXT_CLR)}});
}

void applyGlowButton(QAbstractButton* button, const ColorScheme& s) {
  // Setting the sheet replaces the previous one whole, so repeated calls do not pile up rules.
  button->setStyleSheet(glowButtonStyleSheet(glowAppearance(s)));
}

// A selected cell shows the grid's gradient with its two colours exchanged and keeps the normal
// text colour. Headers and the corner button share the cells' background but take text and border
// from the list box colours. They are children of the view, so the one sheet set on the grid
// reaches them.
void applyDataGrid(QAbstractItemView* grid, const ColorScheme& s) {
  const QColor start = s.color(S::DATAGRID_CLR);
  const QColor end = s.color(S::DATAGRIDEND_CLR);
  const QColor text = s.color(S::DATAGRIDTXT_CLR);
  const QString fixed = gradientStyle({start, end, {}, {}});
  grid->setStyleSheet(
      QStringLiteral(
          "QAbstractItemView { background: %1; color: %2; gridline-color: %2; "
          "selection-background-color: %3; selection-color: %2; }\n"
          "QHeaderView::section, QTableCornerButton::section { background: %4; color: %5; "
          "border: 1px solid %6; padding: 2px; }")
          .arg(gradientStyle({start, end, {}, {}}), text.name(), gradientStyle({end, start, {}, {}}),
               fixed, s.color(S::LISTBOXTXT_CLR).name(), s.color(S::LISTBOX_CLR).name()));
}

void applyMenuBar(QMenuBar* bar, const ColorScheme& s) {
  const QString bg = gradientStyle({s.color(S::TOOLBAR_CLR), s.color(S::TOOLBAREND_CLR), {}, {}});
  const QString text = s.color(S::TOOLBARTXT_CLR).name();
  const QString hot =
      gradientStyle({s.color(S::HOTKEY_CLR), s.color(S::HOTKEYEND_CLR), s.color(S::HOTKEYEND_CLR),
                     s.color(S::HOTKEY_CLR)});
  const QString hotText = s.color(S::HOTKEYTXT_CLR).name();
  // A command that cannot be used now is written half way to the background, so that it does
  // not look like one that can.
  const QColor t = s.color(S::TOOLBARTXT_CLR), b = s.color(S::TOOLBAR_CLR);
  // Each channel is averaged by itself with integer division: text at 0 on a background of 200
  // gives 100. The mix uses the start colour of the bar's gradient, not its end.
  const QString off =
      QColor((t.red() + b.red()) / 2, (t.green() + b.green()) / 2, (t.blue() + b.blue()) / 2).name();
  // The QMenu rules work from here because a sheet also applies to menus that are children of the
  // bar. The last rule names two states and so outranks the plain selected rule; without it a
  // disabled command under the pointer would light up like a usable one.
  bar->setStyleSheet(QStringLiteral("QMenuBar { background: %1; color: %2; }\n"
                                    "QMenuBar::item { background: transparent; color: %2; }\n"
                                    "QMenuBar::item:selected { background: %3; color: %4; }\n"
                                    "QMenu { background: %1; color: %2; }\n"
                                    "QMenu::item:selected { background: %3; color: %4; }\n"
                                    "QMenu::item:disabled { color: %5; }\n"
                                    "QMenu::item:disabled:selected { background: transparent; color: %5; }")
                         .arg(bg, text, hot, hotText, off));
  // Changes a copy of the bar's font, so family and weight stay and only the size is fixed.
  QFont font = bar->font();
  font.setPointSize(9);
  bar->setFont(font);
}

// Reuses the glow button rules with their selector narrowed to tool buttons on a tool bar:
// "QAbstractButton:hover" becomes "QToolBar QToolButton:hover". The replacement is plain text, so
// a change to the selector in glowButtonStyleSheet must be made here too. Rules already written
// for QToolButton pass through unchanged.
void applyToolBar(QToolBar* bar, const ColorScheme& s) {
  const GlowAppearance glow = glowAppearance(s);
  bar->setStyleSheet(
      QStringLiteral("QToolBar { background: %1; border: none; }\n")
          .arg(gradientStyle({s.color(S::TOOLBAR_CLR), s.color(S::TOOLBAREND_CLR), {}, {}})) +
      glowButtonStyleSheet(glow).replace(QStringLiteral("QAbstractButton"),
                                         QStringLiteral("QToolBar QToolButton")));
}

// Labels placed on the bar get a rule of their own, so their text follows the tool bar's text
// colour. The gradient runs to the end colour and back.
void applyStatusBar(QStatusBar* bar, const ColorScheme& s) {
  const QColor start = s.color(S::TOOLBAR_CLR);
  const QColor end = s.color(S::TOOLBAREND_CLR);
  bar->setStyleSheet(QStringLiteral("QStatusBar { background: %1; color: %2; }\n"
                                    "QStatusBar QLabel { color: %2; }")
                         .arg(gradientStyle({start, end, end, start}),
                              s.color(S::TOOLBARTXT_CLR).name()));
}

void applyPager(QTabWidget* pager, const ColorScheme& s) {
  // Only the tab bar takes a style sheet: one on the pager would reach every control of its
  // pages. The pages take their gradient through their palettes (applyPage).
  const QColor start = s.color(S::MAINWIN_CLR);
  const QColor end = s.color(S::MAINWINEND_CLR);
  const QColor hot = s.color(S::HOTKEY_CLR);
  const QColor hotEnd = s.color(S::HOTKEYEND_CLR);
  pager->tabBar()->setStyleSheet(
      QStringLiteral("QTabBar::tab { background: %1; color: %2; border: 1px solid %3; "
                     "padding: 3px 8px; }\n"
                     "QTabBar::tab:hover { background: %4; border-color: %5; }")
          .arg(gradientStyle({start, end, {}, {}}), s.color(S::MAINWINTXT_CLR).name(),
               start.name(), gradientStyle({hot, hotEnd, hotEnd, hot}),
               s.color(S::HOTKEYTXT_CLR).name()));
}

// Works like applyPager but on a free-standing tab bar, with one more rule: the selected tab takes
// the same border colour as a hovered one, while its background stays that of the other tabs.
void applyTabSet(QTabBar* tabs, const ColorScheme& s) {
  const QColor start = s.color(S::MAINWIN_CLR);
  const QColor end = s.color(S::MAINWINEND_CLR);
  const QColor hot = s.color(S::HOTKEY_CLR);
  const QColor hotEnd = s.color(S::HOTKEYEND_CLR);
  tabs->setStyleSheet(
      QStringLiteral("QTabBar::tab { background: %1; color: %2; border: 1px solid %3; "
                     "padding: 3px 8px; }\n"
                     "QTabBar::tab:selected { border-color: %5; }\n"
                     "QTabBar::tab:hover { background: %4; border-color: %5; }")
          .arg(gradientStyle({start, end, start, end}), s.color(S::MAINWINTXT_CLR).name(),
               start.name(), gradientStyle({hot, hotEnd, hot, hotEnd}),
               s.color(S::HOTKEYTXT_CLR).name()));
}

void setBold(QWidget* widget, bool bold) {
  // Only a real change sets a font: a set font is fixed against later font changes of the
  // parent and makes controls such as combo boxes measure their contents again.
  if (widget->font().bold() == bold) return;
  QFont font = widget->font();
  font.setBold(bold);
  widget->setFont(font);
}

void applyTrackBar(QWidget* track, const RowColors& row) {
  // The style draws the groove from Window and Highlight, the handle from Button and the ticks
  // and outline from the text roles.
  setRoles(track, {{QPalette::Window, row.start},
                   {QPalette::Highlight, row.start},
                   {QPalette::Base, row.end},
                   {QPalette::Button, row.end},
                   {QPalette::Light, row.end},
                   {QPalette::Midlight, row.start},
                   {QPalette::WindowText, row.text},
                   {QPalette::Text, row.text},
                   {QPalette::ButtonText, row.text},
                   {QPalette::Dark, row.text},
                   {QPalette::Shadow, row.text}});
  // Fills the area around the groove with the Window role, which is the row's start colour.
  track->setAutoFillBackground(true);
}

// The face uses the list box colours, with the select window colours for the light edges and the
// highlight. No background fill is switched on here, unlike in applyTrackBar.
void applyDial(QWidget* dial, const ColorScheme& s) {
  const QColor inner = s.color(S::LISTBOX_CLR);
  const QColor ink = s.color(S::LISTBOXTXT_CLR);
  setRoles(dial, {{QPalette::Base, inner},
                  {QPalette::Button, inner},
                  {QPalette::Light, s.color(S::SELECTWINEND_CLR)},
                  {QPalette::Midlight, s.color(S::SELECTWINEND_CLR)},
                  {QPalette::Highlight, s.color(S::SELECTWIN_CLR)},
                  {QPalette::WindowText, ink},
                  {QPalette::Text, ink},
                  {QPalette::ButtonText, ink},
                  {QPalette::Dark, ink},
                  {QPalette::Shadow, ink}});
}

}  // namespace vardex::colors
