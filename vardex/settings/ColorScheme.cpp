#include "vardex/settings/ColorScheme.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include "common/textfile.h"
#include "platform/safefile/Replace.h"

namespace vardex {

const std::array<ColorScheme::SlotInfo, ColorScheme::kSlotCount>& ColorScheme::slotTable() {
  static const std::array<SlotInfo, kSlotCount> table{{
      {MAINWIN_CLR, "MAINWIN_CLR", -16777211},          // system: window
      {MAINWINEND_CLR, "MAINWINEND_CLR", 8421504},      // gray
      {MAINWINTXT_CLR, "MAINWINTXT_CLR", -16777208},    // system: window text
      {TOOLBAR_CLR, "TOOLBAR_CLR", -16777194},          // system: 3-D light
      {TOOLBAREND_CLR, "TOOLBAREND_CLR", -16777201},    // system: button face
      {TOOLBARTXT_CLR, "TOOLBARTXT_CLR", -16777208},    // system: window text
      {LISTBOX_CLR, "LISTBOX_CLR", 12632256},           // silver
      {LISTBOXTXT_CLR, "LISTBOXTXT_CLR", 0},            // black
      {ENTRY_CLR, "ENTRY_CLR", 16777215},               // white
      {ENTRYTXT_CLR, "ENTRYTXT_CLR", 0},
      {DISPLAY_CLR, "DISPLAY_CLR", 16777215},
      {DISPLAYTXT_CLR, "DISPLAYTXT_CLR", 0},
      {THUMBNAIL_CLR, "THUMBNAIL_CLR", 16776960},       // aqua
      {THUMBNAILTXT_CLR, "THUMBNAILTXT_CLR", 0},
      {THUMBSEL_CLR, "THUMBSEL_CLR", 16711680},         // blue
      {THUMBSELTXT_CLR, "THUMBSELTXT_CLR", 16777215},
      {SELECTWIN_CLR, "SELECTWIN_CLR", -16777211},
      {SELECTWINEND_CLR, "SELECTWINEND_CLR", 8421504},
      {SELECTWINTXT_CLR, "SELECTWINTXT_CLR", -16777208},
      {QUIKTIPS_CLR, "QUIKTIPS_CLR", 32896},            // olive
      {QUIKTIPSEND_CLR, "QUIKTIPSEND_CLR", 8421504},
      {QUIKTIPSTXT_CLR, "QUIKTIPSTXT_CLR", 8388608},    // navy
      {PICTURE_CLR, "PICTURE_CLR", 16711680},
      {PICTUREEND_CLR, "PICTUREEND_CLR", 65535},        // yellow
      {BUTTON_CLR, "BUTTON_CLR", 16777215},
      {BUTTONEND_CLR, "BUTTONEND_CLR", 12632256},
      {BUTTONTXT_CLR, "BUTTONTXT_CLR", 0},
      {HOTKEY_CLR, "HOTKEY_CLR", 16777215},
      {HOTKEYEND_CLR, "HOTKEYEND_CLR", 65535},
      {HOTKEYTXT_CLR, "HOTKEYTXT_CLR", 8388608},
      {DATAGRID_CLR, "DATAGRID_CLR", 16777215},
      {DATAGRIDEND_CLR, "DATAGRIDEND_CLR", 65535},
      {DATAGRIDTXT_CLR, "DATAGRIDTXT_CLR", 8388608},
  }};
  return table;
}

void ColorScheme::SetDefaultColors() {
  for (const SlotInfo& info : slotTable()) values_[info.slot] = info.defaultValue;
}

QColor ColorScheme::color(Slot slot) const { return colorFromValue(values_[slot]); }

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int digitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// Converts one token. Returns false for a bad character or a value outside 32 bits signed;
// *value is then what the digits before the fault make.
bool convertToken(const QByteArray& token, qint32* value) {
  qsizetype i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < token.size() && (token[i] == '$' || token[i] == 'x' || token[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < token.size() && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  qint64 magnitude = 0;
  bool anyDigit = false;
  const qint64 limit = negative ? qint64(1) << 31 : (qint64(1) << 31) - 1;
  for (; i < token.size(); ++i) {
    const int d = digitValue(token[i], base);
    const qint64 next = magnitude * base + d;
    if (d < 0 || next > limit) {
      *value = static_cast<qint32>(negative ? -magnitude : magnitude);
      return false;
    }
    magnitude = next;
    anyDigit = true;
  }
  *value = static_cast<qint32>(negative ? -magnitude : magnitude);
  return anyDigit;
}

// System colour indexes of the classic platform and the palette roles that stand for them.
struct SystemColor {
  int index;
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};
constexpr SystemColor kSystemColors[] = {
    {0, QPalette::Active, QPalette::Button},            // scroll bar
    {1, QPalette::Active, QPalette::Dark},              // desktop
    {2, QPalette::Active, QPalette::Highlight},         // active caption
    {3, QPalette::Active, QPalette::Mid},               // inactive caption
    {4, QPalette::Active, QPalette::Window},            // menu
    {5, QPalette::Active, QPalette::Base},              // window background
    {6, QPalette::Active, QPalette::Shadow},            // window frame
    {7, QPalette::Active, QPalette::WindowText},        // menu text
    {8, QPalette::Active, QPalette::Text},              // window text
    {9, QPalette::Active, QPalette::HighlightedText},   // caption text
    {10, QPalette::Active, QPalette::Button},           // active border
    {11, QPalette::Active, QPalette::Button},           // inactive border
    {12, QPalette::Active, QPalette::Dark},             // application workspace
    {13, QPalette::Active, QPalette::Highlight},        // highlight
    {14, QPalette::Active, QPalette::HighlightedText},  // highlight text
    {15, QPalette::Active, QPalette::Button},           // button face
    {16, QPalette::Active, QPalette::Dark},             // button shadow
    {17, QPalette::Disabled, QPalette::Text},           // gray text
    {18, QPalette::Active, QPalette::ButtonText},       // button text
    {19, QPalette::Inactive, QPalette::Text},           // inactive caption text
    {20, QPalette::Active, QPalette::Light},            // button highlight
    {21, QPalette::Active, QPalette::Shadow},           // 3-D dark shadow
    {22, QPalette::Active, QPalette::Midlight},         // 3-D light
    {23, QPalette::Active, QPalette::ToolTipText},      // info text
    {24, QPalette::Active, QPalette::ToolTipBase},      // info background
    {26, QPalette::Active, QPalette::Link},             // hot light
    {27, QPalette::Active, QPalette::Highlight},        // gradient active caption
    {28, QPalette::Active, QPalette::Mid},              // gradient inactive caption
    {29, QPalette::Active, QPalette::Highlight},        // menu highlight
    {30, QPalette::Active, QPalette::Window},           // menu bar
};

}  // namespace

bool ColorScheme::load(const QString& path) {
  // Only a regular file is read: a FIFO in its place must not stall the start-up.
  if (!QFileInfo(path).isFile()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  file.close();
  qsizetype pos = 0;
  const qsizetype n = bytes.size();
  for (const SlotInfo& info : slotTable()) {
    while (pos < n && isBlank(bytes[pos])) ++pos;
    if (pos >= n) {
      values_[info.slot] = 0;
      continue;
    }
    const qsizetype start = pos;
    while (pos < n && !isBlank(bytes[pos]) && pos - start < 32) ++pos;
    qint32 value = 0;
    const bool ok = convertToken(bytes.mid(start, pos - start), &value);
    values_[info.slot] = value;
    if (!ok) return false;
    while (pos < n && bytes[pos] != '\n') ++pos;
  }
  return true;
}

bool ColorScheme::save(const QString& path, QString* error) const {
  QStringList lines;
  for (const SlotInfo& info : slotTable()) lines << QString::number(values_[info.slot]);
  return safefile::replaceLines(path, lines, error);
}

QColor colorFromValue(qint32 value, const QPalette& palette) {
  const auto bits = static_cast<quint32>(value);
  if ((bits & 0xFF000000u) == 0xFF000000u) {
    const int index = static_cast<int>(bits & 0xFFu);
    for (const SystemColor& system : kSystemColors) {
      if (system.index == index) return palette.color(system.group, system.role);
    }
    return QColor(Qt::black);  // no such system colour
  }
  return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

QColor colorFromValue(qint32 value) { return colorFromValue(value, QGuiApplication::palette()); }

qint32 valueFromColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

}  // namespace vardex
