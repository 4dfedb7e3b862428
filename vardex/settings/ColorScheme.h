#pragma once
#include <QColor>
#include <QPalette>
#include <QString>
#include <array>

namespace vardex {

// The user's colour scheme: 33 slots, each a signed 32-bit colour in the classic 0x00BBGGRR form,
// or 0xFF0000nn for system colour nn (resolved against the application palette when painted).
// Values are kept exactly as read, so "Colors.Ini" round-trips unchanged.
class ColorScheme {
 public:
  // In the order of the lines of "Colors.Ini"; a slot's number is its line number less one.
  enum Slot {
    MAINWIN_CLR, MAINWINEND_CLR, MAINWINTXT_CLR,
    TOOLBAR_CLR, TOOLBAREND_CLR, TOOLBARTXT_CLR,
    LISTBOX_CLR, LISTBOXTXT_CLR,
    ENTRY_CLR, ENTRYTXT_CLR,
    DISPLAY_CLR, DISPLAYTXT_CLR,
    THUMBNAIL_CLR, THUMBNAILTXT_CLR,
    THUMBSEL_CLR, THUMBSELTXT_CLR,
    SELECTWIN_CLR, SELECTWINEND_CLR, SELECTWINTXT_CLR,
    QUIKTIPS_CLR, QUIKTIPSEND_CLR, QUIKTIPSTXT_CLR,
    PICTURE_CLR, PICTUREEND_CLR,
    BUTTON_CLR, BUTTONEND_CLR, BUTTONTXT_CLR,
    HOTKEY_CLR, HOTKEYEND_CLR, HOTKEYTXT_CLR,
    DATAGRID_CLR, DATAGRIDEND_CLR, DATAGRIDTXT_CLR,
  };
  static constexpr int kSlotCount = 33;

  struct SlotInfo {
    Slot slot;
    const char* name;
    qint32 defaultValue;
  };
  // The one description of the slots: names and defaults, in file order.
  static const std::array<SlotInfo, kSlotCount>& slotTable();

  ColorScheme() { SetDefaultColors(); }

  void SetDefaultColors();

  qint32 value(Slot slot) const { return values_[slot]; }
  void setValue(Slot slot, qint32 value) { values_[slot] = value; }
  // The slot as a colour to paint with.
  QColor color(Slot slot) const;

  // Reads "Colors.Ini" by the classic rules: numbers separated by white space and line ends,
  // one a line, decimal with an optional sign or hexadecimal after "$", "x" or "0x"; missing
  // values at the end of the file become 0; a bad number gives its slot the value of the digits
  // before the bad character and stops the reading (later slots keep their values). Returns true
  // when the reading went through all 33 slots. A file that cannot be opened changes nothing.
  bool load(const QString& path);
  // Writes the 33 values, one signed decimal a line with CR LF, through a temporary file renamed
  // into place, so a failed write leaves the old file whole.
  bool save(const QString& path, QString* error = nullptr) const;

  bool operator==(const ColorScheme&) const = default;

 private:
  std::array<qint32, kSlotCount> values_{};
};

// The file's name inside the data folder.
inline constexpr char kColorsFileName[] = "Colors.Ini";

// A stored value as a colour: 0x00BBGGRR, or system colour nn for 0xFF0000nn.
QColor colorFromValue(qint32 value, const QPalette& palette);
QColor colorFromValue(qint32 value);  // against the application palette
// A colour in the stored form.
qint32 valueFromColor(const QColor& color);

}  // namespace vardex
