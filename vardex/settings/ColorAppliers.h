#pragma once
#include <QColor>
#include <QString>

#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/GradientPanel.h"

class QAbstractButton;
class QAbstractItemView;
class QLabel;
class QMenuBar;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QToolBar;
class QWidget;

namespace vardex::colors {

// The row of the scheme a window takes its own colours from.
enum class Row { MainWindow, SelectWindow, QuickTips };

struct RowColors {
  QColor start;
  QColor end;
  QColor text;
};
RowColors rowColors(const ColorScheme& scheme, Row row);

// The colours of a glow button in its normal and its hot (mouse-over) state.
struct GlowAppearance {
  Gradient face;
  QColor border;
  QColor text;
  Gradient hot;
  QColor borderHot;
};
GlowAppearance glowAppearance(const ColorScheme& scheme);
QString glowButtonStyleSheet(const GlowAppearance& appearance);

// One applier per kind of control. Palettes where a palette does it, generated style sheets
// for gradients on Qt's own controls, and GradientPanel for header panels and title labels.
void applyWindow(QWidget* window, const RowColors& row);
// A header panel: mirror half runs from the end colour back to the start colour.
void applyHeaderPanel(GradientPanel* panel, const RowColors& row);
// A title label: filled from start to end, caption in the text colour.
void applySmoothLabel(GradientPanel* label, const RowColors& row);
void applyPlainLabel(QWidget* label, const ColorScheme& scheme);
void applyGradientLabel(QWidget* label, const ColorScheme& scheme);
// Radio buttons, check boxes and radio groups.
void applyChoice(QWidget* choice, const ColorScheme& scheme);
void applyPanel(QWidget* panel, const ColorScheme& scheme);
// A page of a tabbed pager; `mirrorBack` makes the lower half run from end back to start.
void applyPage(QWidget* page, const RowColors& row, bool mirrorBack);
// List boxes, combo boxes, trees and lists; a table-like list also shows its grid as asked.
void applyList(QWidget* list, const ColorScheme& scheme, bool gridLines = false);
void applyEntry(QWidget* entry, const ColorScheme& scheme);
// Read-only document views.
void applyDisplay(QWidget* display, const ColorScheme& scheme);
void applyGlowButton(QAbstractButton* button, const ColorScheme& scheme);
void applyDataGrid(QAbstractItemView* grid, const ColorScheme& scheme);
// A track bar: face in the row's colour running to its end colour, its handle from the end
// colour back, border, ticks and labels in the row's text colour.
void applyTrackBar(QWidget* track, const RowColors& row);
// A dial: inner circle and needle in the list colours, gloss and progress in the select-window
// row.
void applyDial(QWidget* dial, const ColorScheme& scheme);

// The main window's bars and its tabbed pager.
void applyMenuBar(QMenuBar* bar, const ColorScheme& scheme);
void applyToolBar(QToolBar* bar, const ColorScheme& scheme);
void applyStatusBar(QStatusBar* bar, const ColorScheme& scheme);
void applyPager(QTabWidget* pager, const ColorScheme& scheme);
// The tab set that lists the open child windows.
void applyTabSet(QTabBar* tabs, const ColorScheme& scheme);

// Bold on or off; set both ways, so clearing the option takes the bold away again.
void setBold(QWidget* widget, bool bold);

}  // namespace vardex::colors
