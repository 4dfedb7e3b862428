/*
 * Checks the colour scheme from its file to the painted widget. The first tests cover the 33
 * stored values: their order, the exact bytes saved, how damaged files are read and how a number
 * becomes a colour. The later ones apply a scheme of distinct colours to real widgets and read
 * back palettes or grabbed pixels, so that a mixed-up slot shows as a wrong colour. The last test
 * runs a whole window through a colouring table that finds its widgets by object name.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "tests/support/TestFiles.h"
#include "vardex/settings/ColorAppliers.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/WindowColoring.h"
#include "tests/support/Waits.h"

namespace {

using vardex::ColorScheme;
using S = ColorScheme;

// The file a default scheme must produce: 33 signed decimal numbers, one per slot, each ended by
// CR LF. It is written out here rather than built from the slot table, so a changed default, order
// or line ending makes the save test fail.
const char kDefaultFile[] =
    "-16777211\r\n8421504\r\n-16777208\r\n-16777194\r\n-16777201\r\n-16777208\r\n12632256\r\n"
    "0\r\n16777215\r\n0\r\n16777215\r\n0\r\n16776960\r\n0\r\n16711680\r\n16777215\r\n"
    "-16777211\r\n8421504\r\n-16777208\r\n32896\r\n8421504\r\n8388608\r\n16711680\r\n65535\r\n"
    "16777215\r\n12632256\r\n0\r\n16777215\r\n65535\r\n8388608\r\n16777215\r\n65535\r\n"
    "8388608\r\n";

// 33 clearly different colours, none a system colour.
ColorScheme distinctScheme() {
  ColorScheme scheme;
  for (int i = 0; i < S::kSlotCount; ++i) {
    // The factors are odd, so within 256 steps no channel repeats a value. Slot 0 gives (13, 71,
    // 199) and slot 1 gives (80, 202, 228).
    const int r = (i * 67 + 13) % 256, g = (i * 131 + 71) % 256, b = (i * 29 + 199) % 256;
    scheme.setValue(S::Slot(i), vardex::valueFromColor(QColor(r, g, b)));
  }
  return scheme;
}

// Compares channel by channel. The tolerance is needed because gradients are sampled a pixel or
// two inside their ends, where the colour has already moved a little.
bool near(QColor a, QColor b, int tolerance = 12) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// A macro, so that a failure is reported at the line of the caller. Both arguments are evaluated
// again for the message when the check fails, so they must have no side effects.
#define EXPECT_NEAR_COLOR(actual, expected)                                                \
  EXPECT_TRUE(near((actual), (expected)))                                                  \
      << "got " << QColor(actual).name().toStdString() << " want "                         \
      << QColor(expected).name().toStdString()

TEST(ColorScheme, SlotsAreInFileOrderWithTheirDefaults) {
  const auto& table = ColorScheme::slotTable();
  // The position in the table has to equal the slot number, since the position is also the line in
  // the file.
  for (int i = 0; i < S::kSlotCount; ++i) EXPECT_EQ(table[i].slot, i);
  EXPECT_STREQ(table[0].name, "MAINWIN_CLR");
  EXPECT_STREQ(table[32].name, "DATAGRIDTXT_CLR");
}

TEST(ColorScheme, SaveWritesTheDefaultsExactly) {
  QTemporaryDir dir;
  const QString path = dir.filePath(vardex::kColorsFileName);
  ASSERT_TRUE(ColorScheme().save(path));
  EXPECT_EQ(testing_support::readFile(path), QByteArray(kDefaultFile));
}

TEST(ColorScheme, SaveAndLoadRoundTripEveryValue) {
  QTemporaryDir dir;
  const QString path = dir.filePath(vardex::kColorsFileName);
  ColorScheme scheme = distinctScheme();
  scheme.setValue(S::MAINWIN_CLR, -16777211);
  // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int, so
  // negating that literal would give a wider type.
  scheme.setValue(S::TOOLBAR_CLR, -2147483647 - 1);
  scheme.setValue(S::TOOLBARTXT_CLR, 2147483647);
  ASSERT_TRUE(scheme.save(path));
  const QByteArray first = testing_support::readFile(path);
  ColorScheme back;
  EXPECT_TRUE(back.load(path));
  EXPECT_EQ(back, scheme);
  // Equal values are not enough: writing the loaded scheme again must give the same bytes.
  ASSERT_TRUE(back.save(path));
  EXPECT_EQ(testing_support::readFile(path), first);
}

TEST(ColorScheme, SaveIntoAMissingFolderFailsAndChangesNothing) {
  QTemporaryDir dir;
  // Saving must not create the folder on its own, which the next check confirms.
  EXPECT_FALSE(ColorScheme().save(dir.filePath("gone/Colors.Ini")));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("gone")));
}

// Each case writes raw bytes, loads them into a fresh scheme and compares all 33 slots. When a
// load succeeds, slots the file does not reach become 0. When it fails, reading stops at the bad
// number: the slots before it keep what was read, the bad one keeps the digits gathered so far,
// and the rest stay at their defaults. So "1", "2", "12ab", "4" gives 1, 2, 12 and then defaults,
// and the 4 is not read.
TEST(ColorScheme, LoadRules) {
  auto lines = [](std::initializer_list<const char*> values) {
    QByteArray bytes;
    for (const char* v : values) bytes += QByteArray(v) + "\r\n";
    return bytes;
  };
  QByteArray twenty;
  std::vector<std::pair<int, qint32>> twentyValues;
  for (int i = 1; i <= 20; ++i) {
    twenty += QByteArray::number(i * 1000) + "\r\n";
    twentyValues.push_back({i, i * 1000});
  }
  // These lines end in LF alone, which must read like CR LF. There are 40 of them, so the last
  // seven have no slot and must be ignored without failing the load.
  QByteArray full;
  std::vector<std::pair<int, qint32>> fullValues;
  for (int i = 1; i <= 40; ++i) {
    full += QByteArray::number(i) + "\n";
    if (i <= 33) fullValues.push_back({i, i});
  }

  // The cases at the limits show where digits stop counting: 2147483648 leaves 214748364, because
  // the last digit would overflow, and forty ones leave the ten that fit. Blank lines are skipped,
  // and text after a number is ignored when white space separates them, so " 11 and words" reads
  // as 11.
  struct Case {
    const char* label;
    QByteArray bytes;
    bool result;
    std::vector<std::pair<int, qint32>> changed;  // slot number from 1, value; others: defaults
    bool restZero = false;                        // slots not listed are 0 instead of defaults
  } cases[] = {
      {"hex forms", lines({"$FF", "0xFF", "xFF", "X10", "+7", "-16777211", "0X1f"}), true,
       {{1, 255}, {2, 255}, {3, 255}, {4, 16}, {5, 7}, {6, -16777211}, {7, 31}}, true},
      {"digits then letters", lines({"1", "2", "12ab", "4"}), false, {{1, 1}, {2, 2}, {3, 12}}},
      {"no digits at all", lines({"abc", "5"}), false, {{1, 0}}},
      {"a lone dollar", lines({"7", "$", "5"}), false, {{1, 7}, {2, 0}}},
      {"outside 32 bits", lines({"2147483648", "5"}), false, {{1, 214748364}}},
      {"lowest 32-bit value", lines({"-2147483648"}), true, {{1, -2147483647 - 1}}, true},
      {"twenty values", twenty, true, twentyValues, true},
      {"blank lines and words", "\r\n\r\n 11 and words\r\n\t\r\n22\tmore\n\n33", true,
       {{1, 11}, {2, 22}, {3, 33}}, true},
      {"lines after the 33rd", full, true, fullValues},
      {"empty file", "", true, {}, true},
      {"long token", QByteArray(40, '1'), false, {{1, 1111111111}}},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString path = dir.filePath(vardex::kColorsFileName);
    testing_support::writeFile(path, c.bytes);
    ColorScheme scheme;
    EXPECT_EQ(scheme.load(path), c.result) << c.label;
    // A new scheme holds the defaults, so without restZero the unlisted slots are expected to be
    // just those.
    ColorScheme want;
    if (c.restZero) {
      for (int i = 0; i < S::kSlotCount; ++i) want.setValue(S::Slot(i), 0);
    }
    for (const auto& [line, value] : c.changed) want.setValue(S::Slot(line - 1), value);
    for (int i = 0; i < S::kSlotCount; ++i) {
      EXPECT_EQ(scheme.value(S::Slot(i)), want.value(S::Slot(i))) << c.label << " slot " << i + 1;
    }
  }
}

TEST(ColorScheme, MissingOrUnreadableFileKeepsTheDefaultsAndCreatesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath(vardex::kColorsFileName);
  ColorScheme scheme;
  EXPECT_FALSE(scheme.load(path));
  EXPECT_EQ(scheme, ColorScheme());
  EXPECT_FALSE(QFileInfo::exists(path));
  // Here the path exists but cannot be read as a file, which must end the same way as a missing
  // one.
  ASSERT_TRUE(QDir().mkpath(path));  // a folder in the file's place
  EXPECT_FALSE(scheme.load(path));
  EXPECT_EQ(scheme, ColorScheme());
}

TEST(ColorScheme, StoredValuesBecomeColours) {
  // Each palette role gets its own colour, so a system number that is looked up in the wrong role
  // is noticed.
  QPalette palette;
  palette.setColor(QPalette::Base, QColor(1, 2, 3));
  palette.setColor(QPalette::Text, QColor(4, 5, 6));
  palette.setColor(QPalette::Button, QColor(7, 8, 9));
  palette.setColor(QPalette::Midlight, QColor(10, 11, 12));
  // Plain values keep red in the lowest byte and blue in the third: 8388608 is 0x800000, which is
  // blue 128. A top byte of 0xFF marks a system colour whose number is in the low byte, so
  // -16777211, or 0xFF000005, is system colour 5 and comes from the palette.
  const std::pair<qint32, QColor> cases[] = {
      {8388608, QColor(0, 0, 128)},         // navy
      {255, QColor(255, 0, 0)},             // red in the lowest byte
      {65535, QColor(255, 255, 0)},         // yellow
      {16776960, QColor(0, 255, 255)},      // aqua
      {32896, QColor(128, 128, 0)},         // olive
      {-16777211, QColor(1, 2, 3)},         // system 5: window background
      {-16777208, QColor(4, 5, 6)},         // system 8: window text
      {-16777201, QColor(7, 8, 9)},         // system 15: button face
      {-16777194, QColor(10, 11, 12)},      // system 22: 3-D light
      {qint32(0xFF0000FE), QColor(Qt::black)},  // no such system colour
  };
  for (const auto& [value, color] : cases) {
    EXPECT_EQ(vardex::colorFromValue(value, palette), color) << value;
  }
  // The way back gives plain values, so a system colour turned into a QColor can no longer be told
  // from an ordinary one.
  EXPECT_EQ(vardex::valueFromColor(QColor(0, 0, 128)), 8388608);
  EXPECT_EQ(vardex::valueFromColor(QColor(255, 255, 0)), 65535);
}

// A window shown offscreen, painted for real.
struct Shown {
  QWidget window;
  // The layout makes the window the parent of the child, so callers create the child with new and
  // do not delete it. The fixed size keeps the sampled pixel positions predictable, and waiting
  // for exposure lets the layout settle before anything is grabbed. EXPECT is used because the
  // ASSERT macros return from the function, which a constructor does not allow.
  explicit Shown(QWidget* child, QSize size = {160, 48}) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(child);
    child->setFixedSize(size);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
};

TEST(ColorAppliers, GlowButtonFacesBorderAndHotState) {
  const ColorScheme scheme = distinctScheme();
  auto* button = new QPushButton("OK");
  Shown shown(button);
  vardex::colors::applyGlowButton(button, scheme);
  const int w = button->width(), h = button->height();
  QImage image = button->grab().toImage();
  // The face is two gradients, one above the other, each running from BUTTON_CLR to BUTTONEND_CLR.
  // At a height of 48 the samples are at rows 2 and 22 for the upper one and rows 25 and 45 for
  // the lower, so the colour jumps back at the middle. The pixel at the left edge belongs to the
  // border, which takes the text colour.
  EXPECT_NEAR_COLOR(image.pixelColor(w / 2, 2), scheme.color(S::BUTTON_CLR));
  EXPECT_NEAR_COLOR(image.pixelColor(w / 2, h / 2 - 2), scheme.color(S::BUTTONEND_CLR));
  EXPECT_NEAR_COLOR(image.pixelColor(w / 2, h / 2 + 1), scheme.color(S::BUTTON_CLR));
  EXPECT_NEAR_COLOR(image.pixelColor(w / 2, h - 3), scheme.color(S::BUTTONEND_CLR));
  EXPECT_NEAR_COLOR(image.pixelColor(0, h / 2), scheme.color(S::BUTTONTXT_CLR));
  EXPECT_EQ(button->palette().color(QPalette::ButtonText), scheme.color(S::BUTTONTXT_CLR));

  QTest::mouseMove(button, QPoint(w / 2, h / 2));
  // The hot colours depend on the pointer being over the button, and that state arrives with an
  // event, so grabbing at once could still show the normal face.
  EXPECT_TRUE(QTest::qWaitFor([button] { return button->underMouse(); }, testing_support::kPatientMs));
  image = button->grab().toImage();
  EXPECT_NEAR_COLOR(image.pixelColor(w / 2, 2), scheme.color(S::HOTKEY_CLR));
  EXPECT_NEAR_COLOR(image.pixelColor(w / 2, h - 3), scheme.color(S::HOTKEYEND_CLR));
  EXPECT_NEAR_COLOR(image.pixelColor(0, h / 2), scheme.color(S::HOTKEYTXT_CLR));
}

TEST(ColorAppliers, ListsEntriesAndDisplays) {
  const ColorScheme scheme = distinctScheme();
  auto* list = new QListWidget;
  list->addItem("one");
  Shown shown(list, {160, 80});
  vardex::colors::applyList(list, scheme);
  EXPECT_EQ(list->palette().color(QPalette::Base), scheme.color(S::LISTBOX_CLR));
  EXPECT_EQ(list->palette().color(QPalette::Text), scheme.color(S::LISTBOXTXT_CLR));
  const QImage image = list->viewport()->grab().toImage();
  // The list has one entry at the top, so this corner shows bare background with no text in the
  // way.
  EXPECT_NEAR_COLOR(image.pixelColor(image.width() - 4, image.height() - 4),
                    scheme.color(S::LISTBOX_CLR));

  // These two are never shown, because a palette can be read back without painting.
  QLineEdit entry;
  vardex::colors::applyEntry(&entry, scheme);
  EXPECT_EQ(entry.palette().color(QPalette::Base), scheme.color(S::ENTRY_CLR));
  EXPECT_EQ(entry.palette().color(QPalette::Text), scheme.color(S::ENTRYTXT_CLR));
  QLineEdit display;
  vardex::colors::applyDisplay(&display, scheme);
  EXPECT_EQ(display.palette().color(QPalette::Base), scheme.color(S::DISPLAY_CLR));
  EXPECT_EQ(display.palette().color(QPalette::Text), scheme.color(S::DISPLAYTXT_CLR));
}

TEST(ColorAppliers, HeaderPanelMirrorRunsBack) {
  const ColorScheme scheme = distinctScheme();
  auto* panel = new vardex::GradientPanel;
  Shown shown(panel, {200, 40});
  const auto row = vardex::colors::rowColors(scheme, vardex::colors::Row::SelectWindow);
  vardex::colors::applyHeaderPanel(panel, row);
  const QImage image = panel->grab().toImage();
  // Unlike the button, the second half runs backwards. In a panel 40 high the start colour is at
  // row 0, the end colour at rows 19 and 20, and the start colour again at row 39. The column is
  // near the right edge.
  const int x = 190, h = panel->height();
  EXPECT_NEAR_COLOR(image.pixelColor(x, 0), scheme.color(S::SELECTWIN_CLR));
  EXPECT_NEAR_COLOR(image.pixelColor(x, h / 2 - 1), scheme.color(S::SELECTWINEND_CLR));
  EXPECT_NEAR_COLOR(image.pixelColor(x, h / 2), scheme.color(S::SELECTWINEND_CLR));
  EXPECT_NEAR_COLOR(image.pixelColor(x, h - 1), scheme.color(S::SELECTWIN_CLR));
  EXPECT_EQ(panel->captionColor(), scheme.color(S::SELECTWINTXT_CLR));
}

TEST(ColorAppliers, DataGridTakesGridAndListRows) {
  const ColorScheme scheme = distinctScheme();
  auto* grid = new QTableView;
  // A view does not own its model. Declared before the window, the model is destroyed after it, so
  // the grid never outlives its data.
  QStandardItemModel model(1, 2);
  grid->setModel(&model);
  Shown shown(grid, {240, 160});
  vardex::colors::applyDataGrid(grid, scheme);
  const QImage image = grid->viewport()->grab().toImage();
  // The two samples lie at the top and bottom of the viewport, so one gradient has to span the
  // whole visible area.
  EXPECT_NEAR_COLOR(image.pixelColor(image.width() - 4, 1), scheme.color(S::DATAGRID_CLR));
  EXPECT_NEAR_COLOR(image.pixelColor(image.width() - 4, image.height() - 2),
                    scheme.color(S::DATAGRIDEND_CLR));
  EXPECT_EQ(grid->palette().color(QPalette::Text), scheme.color(S::DATAGRIDTXT_CLR));
}

// A command that cannot be used now does not look like one that can: its text is not in the
// menu's text colour.
TEST(ColorAppliers, MenusWriteDisabledCommandsApart) {
  ColorScheme scheme;
  // Both ends of the background are the same dark blue, so no background pixel can be mistaken for
  // the yellow text.
  scheme.setValue(S::TOOLBAR_CLR, vardex::valueFromColor(QColor(20, 20, 60)));
  scheme.setValue(S::TOOLBAREND_CLR, vardex::valueFromColor(QColor(20, 20, 60)));
  scheme.setValue(S::TOOLBARTXT_CLR, vardex::valueFromColor(QColor(255, 255, 0)));
  QMenuBar bar;
  vardex::colors::applyMenuBar(&bar, scheme);
  QMenu* menu = bar.addMenu("File");
  QFont big = menu->font();
  // Large letters have strokes thick enough for solid pixels, while small smoothed text may hardly
  // reach the full text colour.
  big.setPointSize(16);
  menu->setFont(big);
  QAction* open = menu->addAction("OPEN WWWW");
  QAction* save = menu->addAction("SAVE WWWW");
  save->setEnabled(false);
  menu->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, testing_support::kPatientMs));
  const QImage image = menu->grab().toImage();
  // Counts the pixels in an entry's rectangle that are close to the menu's text colour.
  const auto textPixels = [&](QAction* a) {
    const QRect r = menu->actionGeometry(a);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (near(image.pixelColor(x, y), QColor(255, 255, 0), 40)) ++n;
    return n;
  };
  // The enabled entry shows that the text was painted and can be counted. Without it, the zero for
  // the disabled one would prove nothing.
  EXPECT_GT(textPixels(open), 20);
  EXPECT_EQ(textPixels(save), 0);
  menu->close();
}

TEST(WindowColoring, AppliesByNameAndTogglesBold) {
  const ColorScheme scheme = distinctScheme();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* header = new vardex::GradientPanel;
  header->setObjectName("Frame1");
  auto* label = new QLabel("x");
  label->setObjectName("Label2");
  auto* list = new QListWidget;
  list->setObjectName("ListBox1");
  auto* ok = new QPushButton("OK");
  ok->setObjectName("OKBtn1");
  // The casts give the list a single element type, which cannot be deduced from four different
  // pointer types.
  for (QWidget* w : {static_cast<QWidget*>(header), static_cast<QWidget*>(label),
                     static_cast<QWidget*>(list), static_cast<QWidget*>(ok)}) {
    layout->addWidget(w);
  }
  using vardex::colors::Kind;
  // Names the colour row for the window itself, then the widgets of each kind, and last those
  // whose font follows the bold switch. Label2 is coloured but left out of the bold names, which
  // separates the two effects.
  const vardex::colors::WindowColoring table{
      vardex::colors::Row::SelectWindow,
      true,
      {{Kind::HeaderPanel, {"Frame1"}},
       {Kind::PlainLabel, {"Label2", "Label3"}},  // Label3 does not exist: passed over
       {Kind::List, {"ListBox1"}},
       {Kind::GlowButton, {"OKBtn1"}}},
      {"ListBox1", "OKBtn1", "Frame1"}};

  vardex::colors::applyColoring(&window, table, scheme, {true, false});
  EXPECT_EQ(window.palette().color(QPalette::Window), scheme.color(S::SELECTWIN_CLR));
  EXPECT_EQ(window.palette().color(QPalette::WindowText), scheme.color(S::SELECTWINTXT_CLR));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), scheme.color(S::SELECTWINTXT_CLR));
  EXPECT_EQ(list->palette().color(QPalette::Base), scheme.color(S::LISTBOX_CLR));
  EXPECT_EQ(header->gradient().from, scheme.color(S::SELECTWIN_CLR));
  EXPECT_TRUE(list->font().bold());
  EXPECT_TRUE(ok->font().bold());
  EXPECT_TRUE(header->font().bold());
  EXPECT_FALSE(label->font().bold());  // not in the bold list

  // Only the first flag differs from the call before, so the same widgets must lose their bold
  // font again and not just be left alone.
  vardex::colors::applyColoring(&window, table, scheme, {false, false});
  EXPECT_FALSE(list->font().bold());
  EXPECT_FALSE(ok->font().bold());
  EXPECT_FALSE(header->font().bold());
}

}  // namespace
