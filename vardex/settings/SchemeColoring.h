#pragma once
#include <QString>

#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/WindowColoring.h"

namespace vardex {

struct TGlobals;

// The colour slots of TGlobals, in file order (the one place that pairs a slot with its field).
ColorScheme schemeOf(const TGlobals& globals);
void storeScheme(TGlobals& globals, const ColorScheme& scheme);

// The scheme's operations on the shared state. The file is ROOTPATH + "/Colors.Ini".
QString colorsFilePath(const TGlobals& globals);
void SetDefaultColors(TGlobals& globals);
bool LoadColors(TGlobals& globals);
bool SaveColors(const TGlobals& globals, QString* error = nullptr);

namespace colors {
// Applies a window's colouring table with the scheme and options of the shared state.
void applySchemeColoring(QWidget* window, const WindowColoring& table, const TGlobals& globals);
}  // namespace colors

}  // namespace vardex
