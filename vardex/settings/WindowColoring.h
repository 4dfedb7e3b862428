#pragma once
#include <QStringList>
#include <vector>

#include "vardex/settings/ColorAppliers.h"

class QWidget;

namespace vardex::colors {

// Kinds of control in the colouring rule; each has one applier.
enum class Kind {
  HeaderPanel,
  SmoothLabel,
  PlainLabel,
  GradientLabel,
  Choice,
  Panel,
  Page,
  List,
  ListWithGridLines,  // a file list whose grid follows the grid-lines option
  Entry,
  Display,
  GlowButton,
  DataGrid,
  TrackBar,
  Dial,
};

struct ControlGroup {
  Kind kind;
  QStringList names;  // objectNames of the window's controls
};

// How one window colours itself: its row, whether the window itself takes the row's colours,
// the controls by kind, and the controls whose type follows the bold-text option.
struct WindowColoring {
  Row row = Row::SelectWindow;
  bool colourWindow = true;
  std::vector<ControlGroup> controls;
  QStringList boldList;
};

struct ColoringOptions {
  bool boldText = false;   // BOLDTEXT_FLG
  bool gridLines = false;  // GRIDLINES_FLG
};

// A window's own control of that name: not one inside a child window or a dialog it holds.
QWidget* findOwnControl(QWidget* window, const QString& name);

// Applies a window's table. Controls the window does not (yet) have are passed over, so a
// window can carry its full table while parts of it are still to come.
void applyColoring(QWidget* window, const WindowColoring& table, const ColorScheme& scheme,
                   const ColoringOptions& options);

}  // namespace vardex::colors
