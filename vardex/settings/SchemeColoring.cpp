/*
 * Carries the colour slots between the shared globals, where they live, and a temporary
 * ColorScheme, which knows the defaults and the file format. Resetting and loading write the
 * scheme back to the globals; saving and window colouring work on a copy and leave the globals as
 * they were.
 */
#include "vardex/settings/SchemeColoring.h"

#include <array>

#include "common/paths.h"
#include "vardex/app/Globals.h"

namespace vardex {

namespace {

using Field = qint32 TGlobals::*;

// Entry i must be the field of slot i, as both copy loops use the index as the slot number: entry
// 3 is TOOLBAR_CLR in both. Swapped entries would still compile and exchange two colours.
const std::array<Field, ColorScheme::kSlotCount>& slotFields() {
  static const std::array<Field, ColorScheme::kSlotCount> fields{
      &TGlobals::MAINWIN_CLR,      &TGlobals::MAINWINEND_CLR,   &TGlobals::MAINWINTXT_CLR,
      &TGlobals::TOOLBAR_CLR,      &TGlobals::TOOLBAREND_CLR,   &TGlobals::TOOLBARTXT_CLR,
      &TGlobals::LISTBOX_CLR,      &TGlobals::LISTBOXTXT_CLR,   &TGlobals::ENTRY_CLR,
      &TGlobals::ENTRYTXT_CLR,     &TGlobals::DISPLAY_CLR,      &TGlobals::DISPLAYTXT_CLR,
      &TGlobals::THUMBNAIL_CLR,    &TGlobals::THUMBNAILTXT_CLR, &TGlobals::THUMBSEL_CLR,
      &TGlobals::THUMBSELTXT_CLR,  &TGlobals::SELECTWIN_CLR,    &TGlobals::SELECTWINEND_CLR,
      &TGlobals::SELECTWINTXT_CLR, &TGlobals::QUIKTIPS_CLR,     &TGlobals::QUIKTIPSEND_CLR,
      &TGlobals::QUIKTIPSTXT_CLR,  &TGlobals::PICTURE_CLR,      &TGlobals::PICTUREEND_CLR,
      &TGlobals::BUTTON_CLR,       &TGlobals::BUTTONEND_CLR,    &TGlobals::BUTTONTXT_CLR,
      &TGlobals::HOTKEY_CLR,       &TGlobals::HOTKEYEND_CLR,    &TGlobals::HOTKEYTXT_CLR,
      &TGlobals::DATAGRID_CLR,     &TGlobals::DATAGRIDEND_CLR,  &TGlobals::DATAGRIDTXT_CLR,
  };
  return fields;
}

}  // namespace

ColorScheme schemeOf(const TGlobals& globals) {
  ColorScheme scheme;
  for (int i = 0; i < ColorScheme::kSlotCount; ++i) {
    scheme.setValue(ColorScheme::Slot(i), globals.*slotFields()[i]);
  }
  return scheme;
}

void storeScheme(TGlobals& globals, const ColorScheme& scheme) {
  for (int i = 0; i < ColorScheme::kSlotCount; ++i) {
    globals.*slotFields()[i] = scheme.value(ColorScheme::Slot(i));
  }
}

QString colorsFilePath(const TGlobals& globals) {
  return common::joinPath(globals.ROOTPATH, QString::fromLatin1(kColorsFileName));
}

void SetDefaultColors(TGlobals& globals) {
  storeScheme(globals, ColorScheme());
  globals.THUMB_HEIGHT = 2.0;
  globals.THUMB_WIDTH = 2.0;
}

bool LoadColors(TGlobals& globals) {
  // Starts from the current colours, not the defaults, so slots the reading does not reach keep
  // their present values.
  ColorScheme scheme = schemeOf(globals);
  const bool complete = scheme.load(colorsFilePath(globals));
  // Stored even after a failed load: a bad fifth number still leaves the first four colours from
  // the file in force.
  storeScheme(globals, scheme);
  return complete;
}

bool SaveColors(const TGlobals& globals, QString* error) {
  return schemeOf(globals).save(colorsFilePath(globals), error);
}

namespace colors {

void applySchemeColoring(QWidget* window, const WindowColoring& table, const TGlobals& globals) {
  applyColoring(window, table, schemeOf(globals), {globals.BOLDTEXT_FLG, globals.GRIDLINES_FLG});
}

}  // namespace colors

}  // namespace vardex
