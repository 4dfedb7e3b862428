#pragma once
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/WindowColoring.h"

namespace vardex {

struct TGlobals;

// The colour scheme as the shared state holds it now, and the options that change colouring.
ColorScheme schemeOf(const TGlobals& globals);
colors::ColoringOptions coloringOptionsOf(const TGlobals& globals);
// Colours a window by its table with the shared state's scheme.
void colourWindow(QWidget* window, const colors::WindowColoring& table);

}  // namespace vardex
