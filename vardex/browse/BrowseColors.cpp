/*
 * Turns the colours in the shared state into a ColorScheme and colours windows with it. Entry i of
 * kSlots belongs to slot i of the scheme, so the table must keep the order of ColorScheme::Slot.
 * The scheme is built anew on each call, so changed globals take effect the next time a window is
 * coloured.
 */
#include "vardex/browse/BrowseColors.h"

#include "vardex/app/Globals.h"

namespace vardex {

namespace {

// The shared state's slots in the file order of the scheme.
constexpr qint32 TGlobals::*kSlots[ColorScheme::kSlotCount] = {
    &TGlobals::MAINWIN_CLR, &TGlobals::MAINWINEND_CLR, &TGlobals::MAINWINTXT_CLR,
    &TGlobals::TOOLBAR_CLR, &TGlobals::TOOLBAREND_CLR, &TGlobals::TOOLBARTXT_CLR,
    &TGlobals::LISTBOX_CLR, &TGlobals::LISTBOXTXT_CLR,
    &TGlobals::ENTRY_CLR, &TGlobals::ENTRYTXT_CLR,
    &TGlobals::DISPLAY_CLR, &TGlobals::DISPLAYTXT_CLR,
    &TGlobals::THUMBNAIL_CLR, &TGlobals::THUMBNAILTXT_CLR,
    &TGlobals::THUMBSEL_CLR, &TGlobals::THUMBSELTXT_CLR,
    &TGlobals::SELECTWIN_CLR, &TGlobals::SELECTWINEND_CLR, &TGlobals::SELECTWINTXT_CLR,
    &TGlobals::QUIKTIPS_CLR, &TGlobals::QUIKTIPSEND_CLR, &TGlobals::QUIKTIPSTXT_CLR,
    &TGlobals::PICTURE_CLR, &TGlobals::PICTUREEND_CLR,
    &TGlobals::BUTTON_CLR, &TGlobals::BUTTONEND_CLR, &TGlobals::BUTTONTXT_CLR,
    &TGlobals::HOTKEY_CLR, &TGlobals::HOTKEYEND_CLR, &TGlobals::HOTKEYTXT_CLR,
    &TGlobals::DATAGRID_CLR, &TGlobals::DATAGRIDEND_CLR, &TGlobals::DATAGRIDTXT_CLR,
};

}  // namespace

ColorScheme schemeOf(const TGlobals& globals) {
  ColorScheme scheme;
  bool anySet = false;
  for (int i = 0; i < ColorScheme::kSlotCount; ++i) anySet = anySet || globals.*kSlots[i] != 0;
  // Before the colours are read every slot is zero: the scheme's defaults stand in.
  if (!anySet) return scheme;
  // One non-zero colour is enough to copy every slot: with only MAINWIN_CLR set, the others are
  // written as 0 and do not keep their defaults.
  for (int i = 0; i < ColorScheme::kSlotCount; ++i)
    scheme.setValue(static_cast<ColorScheme::Slot>(i), globals.*kSlots[i]);
  return scheme;
}

colors::ColoringOptions coloringOptionsOf(const TGlobals& globals) {
  // Filled by position: the bold text flag first, then the grid lines flag.
  return {globals.BOLDTEXT_FLG, globals.GRIDLINES_FLG};
}

void colourWindow(QWidget* window, const colors::WindowColoring& table) {
  colors::applyColoring(window, table, schemeOf(Globals1), coloringOptionsOf(Globals1));
}

}  // namespace vardex
