/*
 * Colours a window's controls from a table that lists them by object name. applyColoring works out
 * the row colours once, resolves each name through findOwnControl and passes the widget with its
 * kind to applyOne, which picks the applier. Names without a match are skipped, and the bold
 * option follows in a second pass.
 */
#include "vardex/settings/WindowColoring.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QMdiSubWindow>
#include <QWidget>

namespace vardex::colors {

namespace {

// A control that is not one of our gradient panels (a plain label, say) still gets the gradient,
// as its background.
void applyGradientFallback(QWidget* widget, const Gradient& gradient, const QColor& text) {
  QPalette palette = widget->palette();
  // The disabled group is left alone, so a greyed control keeps its own colours.
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    palette.setBrush(group, QPalette::Window, gradientBrush(gradient));
    palette.setColor(group, QPalette::WindowText, text);
  }
  widget->setPalette(palette);
  // Without this a plain widget need not paint its palette background, and the gradient would not
  // show.
  widget->setAutoFillBackground(true);
}

void applyOne(QWidget* w, Kind kind, const RowColors& row, const ColorScheme& scheme,
              const ColoringOptions& options) {
  // Null when the widget is not a GradientPanel; the first two kinds then take the palette
  // fallback.
  auto* panel = qobject_cast<GradientPanel*>(w);
  switch (kind) {
    case Kind::HeaderPanel:
      if (panel) applyHeaderPanel(panel, row);
      else applyGradientFallback(w, {row.start, row.end, row.end, row.start}, row.text);
      break;
    case Kind::SmoothLabel:
      if (panel) applySmoothLabel(panel, row);
      else applyGradientFallback(w, {row.start, row.end, {}, {}}, row.text);
      break;
    case Kind::PlainLabel: applyPlainLabel(w, scheme); break;
    case Kind::GradientLabel: applyGradientLabel(w, scheme); break;
    case Kind::Choice: applyChoice(w, scheme); break;
    case Kind::Panel: applyPanel(w, scheme); break;
    case Kind::Page: applyPage(w, row, false); break;
    case Kind::List: applyList(w, scheme); break;
    case Kind::ListWithGridLines: applyList(w, scheme, options.gridLines); break;
    case Kind::Entry: applyEntry(w, scheme); break;
    case Kind::Display: applyDisplay(w, scheme); break;
    case Kind::GlowButton:
      // A widget of another class under this name is left as it is.
      if (auto* button = qobject_cast<QAbstractButton*>(w)) applyGlowButton(button, scheme);
      break;
    case Kind::DataGrid:
      if (auto* grid = qobject_cast<QAbstractItemView*>(w)) applyDataGrid(grid, scheme);
      break;
    case Kind::TrackBar: applyTrackBar(w, row); break;
    case Kind::Dial: applyDial(w, scheme); break;
  }
}

}  // namespace

// Walks from each match up to the window and rejects it when another window lies between. The walk
// starts at the parent, so the match may itself be a window. The first accepted match wins.
QWidget* findOwnControl(QWidget* window, const QString& name) {
  for (QWidget* w : window->findChildren<QWidget*>(name)) {
    bool own = true;
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
      // An embedded MDI child does not count as a window for isWindow(), hence the second test.
      if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p)) {
        own = false;
        break;
      }
    }
    if (own) return w;
  }
  return nullptr;
}

void applyColoring(QWidget* window, const WindowColoring& table, const ColorScheme& scheme,
                   const ColoringOptions& options) {
  const RowColors row = rowColors(scheme, table.row);
  if (table.colourWindow) applyWindow(window, row);
  for (const ControlGroup& group : table.controls) {
    for (const QString& name : group.names) {
      if (auto* w = findOwnControl(window, name)) applyOne(w, group.kind, row, scheme, options);
    }
  }
  for (const QString& name : table.boldList) {
    // The flag is passed on, not tested, so switching the option off reaches the same controls.
    if (auto* w = findOwnControl(window, name)) setBold(w, options.boldText);
  }
}

}  // namespace vardex::colors
