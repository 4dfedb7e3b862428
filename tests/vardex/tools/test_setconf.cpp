/*
 * Works the settings dialog as a user would, from the main window's commands to the values left in
 * Globals1 and in "Colors.Ini". A session hook takes the place of modal execution: it shows the
 * dialog, runs the steps of the test and hands back the result, so no test waits for input. The
 * checks centre on one rule: edits stay in the dialog until OK accepts them all, and Cancel or a
 * refused OK leaves the shared state as it was.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "tests/support/TestFiles.h"
#include "tests/support/QtPrinting.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/settings/TSetConf1.h"

using namespace vardex;
using namespace testing_support;

namespace {

// The order of the members matters: w starts the application, and d is then looked up among its
// tool windows. The cast leaves d null if that window is of another type, which the first test
// checks.
struct SetConfSession : VardexSession {
  TTamsel1& w;
  TSetConf1* d;
  SetConfSession() : w(start()), d(qobject_cast<TSetConf1*>(w.tools().SetConf1)) {}

  // Answers the colour chooser.
  std::function<int(QColorDialog*)> choose;

  // Opens the dialog through a command and runs steps while it is shown.
  void run(void (TTamsel1::*command)(), const std::function<void()>& steps) {
    // The colour chooser opens while the steps are still running and comes through this same hook,
    // so it is recognised first and answered by choose, or rejected when there is none. A settings
    // dialog still visible after the steps was closed by no button, so it counts as rejected and
    // is hidden for the next run.
    prompter.onExec = [this, steps](QDialog* dialog) {
      if (auto* chooser = qobject_cast<QColorDialog*>(dialog))
        return choose ? choose(chooser) : int(QDialog::Rejected);
      dialog->show();
      steps();
      const int result = dialog->isVisible() ? QDialog::Rejected : dialog->result();
      dialog->hide();
      return result;
    };
    (w.*command)();
  }
  // The name must be that of a button in the dialog, because the search result is used without a
  // check.
  void press(const char* button) { d->findChild<QPushButton*>(button)->click(); }
};

}  // namespace

TEST(SetConf, OpensOnTheAskedPageAndShowsTheOptions) {
  SetConfSession s;
  ASSERT_TRUE(s.d);
  Globals1.THUMB_HEIGHT = 2.2;
  // A value without a short decimal form, to show that the field writes 15 significant digits.
  Globals1.THUMB_WIDTH = 1.0 / 3;
  Globals1.JPG_QUALITY = 0;
  s.run(&TTamsel1::SetApplicationOptions1Click, [&] {
    EXPECT_EQ(s.d->PageControl1->currentWidget(), s.d->TabSheet2);
    // Numbers as a person writes them.
    EXPECT_EQ(s.d->THeight1->text(), "2.2");
    EXPECT_EQ(s.d->TWidth1->text(), "0.333333333333333");
    // The label shows the position even when the bar does not move.
    EXPECT_EQ(s.d->Label21->text(), "0");
    EXPECT_FALSE(s.d->CMBTRESL->isEnabled());
    EXPECT_EQ(s.d->SCJPGQLTY->pageStep(), 5);
    s.d->HelpBtnClick();
    EXPECT_TRUE(Globals1.HELPPATH.endsWith("/setting brontel options.htm"));
  });
  s.run(&TTamsel1::SetApplicationColors1Click, [&] {
    EXPECT_EQ(s.d->PageControl1->currentWidget(), s.d->TabSheet1);
    s.d->HelpBtnClick();
    EXPECT_TRUE(Globals1.HELPPATH.endsWith("/set program colors.htm"));
  });
  // The menu items and the tool bar buttons lead to the same pages.
  // OK without an edit keeps the sizes as the options file holds them.
  Globals1.THUMB_WIDTH = 2.2;
  s.run(&TTamsel1::SetApplicationOptions1Click, [&] { s.press("OKBtn1"); });
  EXPECT_EQ(Globals1.THUMB_HEIGHT, 2.2);
  EXPECT_EQ(Globals1.THUMB_WIDTH, 2.2);
  for (const char* name : {"SetApplicationColors1", "SetApplicationOptions1"})
    EXPECT_TRUE(s.w.findChild<QAction*>(name)) << name;
  ASSERT_TRUE(s.w.TColorBtn && s.w.TToolsBtn);
  EXPECT_EQ(s.w.TToolsBtn->toolTip(), "Set Program Options");
}

TEST(SetConf, SizesAreCheckedBeforeAnythingIsTaken) {
  SetConfSession s;
  Globals1.THUMB_HEIGHT = 2.2;
  Globals1.THUMB_WIDTH = 2.2;
  const ColorScheme before = schemeOf(Globals1);
  struct Case {
    const char* height;
    const char* width;
    const char* message;  // "" when accepted
  };
  // Both limits belong to the range: 0.5 and 5.0 pass, 0.49 and 5.01 do not. Text that is no
  // number is refused with the same message as a number out of range. A leading space and an
  // exponent are accepted, so " 5.00000000000000E+0000" reads as 5.
  const Case cases[] = {
      {"0.49", "2", "Height must be between 0.5 and 5.0 Centimeters."},
      {"5.01", "2", "Height must be between 0.5 and 5.0 Centimeters."},
      {"abc", "2", "Height must be between 0.5 and 5.0 Centimeters."},
      {"2", "0.3", "Width must be between 0.5 and 5.0 Centimeters."},
      {"0.5", "5.0", ""},
      {" 5.00000000000000E+0000", "0.5", ""},
  };
  for (const Case& c : cases) {
    s.prompter.messages.clear();
    QWidget* focused = nullptr;
    bool open = false;
    s.run(&TTamsel1::SetApplicationColors1Click, [&] {
      // A colour changed before the refused OK...
      s.choose = [](QColorDialog* chooser) {
        chooser->setCurrentColor(QColor(1, 2, 3));
        return int(QDialog::Accepted);
      };
      // Colour numbers start at 1, so this changes the main window colour, the first slot.
      s.d->GetColor(1);
      s.d->THeight1->setText(c.height);
      s.d->TWidth1->setText(c.width);
      s.press("OKBtn1");
      // Visibility and focus are noted here because the hook hides the dialog as soon as the steps
      // end.
      open = s.d->isVisible();
      focused = s.d->focusWidget();
      if (open) s.press("CancelBtn");
    });
    if (*c.message) {
      ASSERT_EQ(s.prompter.messages.size(), 1) << c.height;
      EXPECT_EQ(s.prompter.messages[0].text, c.message);
      EXPECT_EQ(s.prompter.messages[0].title, s.w.WINTITLE);
      EXPECT_TRUE(open);
      // The focus goes to the field that was refused, so the user can correct it straight away.
      EXPECT_EQ(focused, QString(c.message).startsWith("Height") ? s.d->THeight1 : s.d->TWidth1);
      // ...is not taken over by Cancel afterwards.
      EXPECT_EQ(schemeOf(Globals1), before) << c.height;
    } else {
      EXPECT_TRUE(s.prompter.messages.isEmpty()) << c.height;
      EXPECT_FALSE(open);
      EXPECT_EQ(Globals1.MAINWIN_CLR, valueFromColor(QColor(1, 2, 3)));
      // The accepted colour is put back so that the next case starts from the same scheme.
      Globals1.MAINWIN_CLR = before.value(ColorScheme::MAINWIN_CLR);
    }
  }
  // These are the numbers of the last accepted case.
  EXPECT_DOUBLE_EQ(Globals1.THUMB_HEIGHT, 5.0);
  EXPECT_DOUBLE_EQ(Globals1.THUMB_WIDTH, 0.5);
}

TEST(SetConf, ColoursRoundTripAndOneSwatchChangesOneSlot) {
  SetConfSession s;
  // Untouched, OK rewrites "Colors.Ini" byte for byte (a system colour value included).
  Globals1.BUTTONTXT_CLR = qint32(0xFF000012);
  ASSERT_TRUE(SaveColors(Globals1));
  const QByteArray file = readFile(s.path("Colors.Ini"));
  const ColorScheme before = schemeOf(Globals1);
  s.run(&TTamsel1::SetApplicationColors1Click, [&] { s.press("OKBtn1"); });
  EXPECT_EQ(readFile(s.path("Colors.Ini")), file);
  EXPECT_EQ(schemeOf(Globals1), before);

  // Double-clicking TText11 opens the chooser on the hot-key text colour and changes only it.
  QColor offered;
  s.run(&TTamsel1::SetApplicationColors1Click, [&] {
    s.choose = [&](QColorDialog* c) {
      offered = c->currentColor();
      c->setCurrentColor(QColor(10, 20, 30));
      return int(QDialog::Accepted);
    };
    QLineEdit* edit = s.d->findChild<QLineEdit*>("TText11");
    ASSERT_TRUE(edit);
    QTest::mouseDClick(edit, Qt::LeftButton);
    s.press("OKBtn1");
  });
  EXPECT_EQ(offered, colorFromValue(before.value(ColorScheme::HOTKEYTXT_CLR)));
  // Comparing whole schemes also shows that the other 32 slots were left alone.
  ColorScheme expected = before;
  expected.setValue(ColorScheme::HOTKEYTXT_CLR, valueFromColor(QColor(10, 20, 30)));
  EXPECT_EQ(schemeOf(Globals1), expected);
  ColorScheme onDisk;
  ASSERT_TRUE(onDisk.load(s.path("Colors.Ini")));
  EXPECT_EQ(onDisk, expected);

  // A chooser cancelled changes nothing; colour numbers outside 1..33 do nothing.
  s.run(&TTamsel1::SetApplicationColors1Click, [&] {
    s.choose = [](QColorDialog*) { return int(QDialog::Rejected); };
    s.d->GetColor(5);
    s.d->GetColor(0);
    s.d->GetColor(34);
    s.press("OKBtn1");
  });
  EXPECT_EQ(schemeOf(Globals1), expected);
}

TEST(SetConf, ResolutionMailAndCatalogTakenOnOkOnly) {
  SetConfSession s;
  // Opening the dialog turns the stored depth into a text, and OK stores the number shown, even
  // when nobody touched the field. So 0 becomes 16 and 12 becomes 8, while 5 is kept as it is, and
  // 1 is written in the singular.
  const struct {
    int bits;
    const char* shown;
    int stored;
  } cases[] = {{0, "16 Bits", 16}, {12, "8 Bits", 8}, {32, "32 Bits", 32}, {1, "1 Bit", 1}, {5, "5 Bits", 5}};
  for (const auto& c : cases) {
    Globals1.THUMB_BITS = c.bits;
    s.run(&TTamsel1::SetApplicationOptions1Click, [&] {
      EXPECT_EQ(s.d->CMBTRESL->currentText(), c.shown) << c.bits;
      s.press("OKBtn1");
    });
    EXPECT_EQ(Globals1.THUMB_BITS, c.stored) << c.bits;
  }

  Globals1.FROM_EMAIL = "me@example.org";
  // The answer for the file dialog that the double click on Text1 opens.
  s.prompter.files = {s.path("Catalogs/home.sdb")};
  s.run(&TTamsel1::SetApplicationOptions1Click, [&] {
    s.d->FREMail1->setText("not an address");
    // The array counts from 0, so this field belongs to TOEMAIL10.
    s.d->ToEMail[9]->setText("ten@example.org");
    QTest::mouseDClick(s.d->Text1, Qt::LeftButton);
    EXPECT_EQ(s.d->Text1->text(), s.path("Catalogs/home.sdb"));
    s.d->CHKSTARTTIPS->setChecked(true);
    s.press("CancelBtn");
  });
  EXPECT_EQ(s.prompter.lastOpenFilter, "Catalogs (*.sdb)");
  EXPECT_EQ(s.prompter.lastOpenFolder, s.path("Catalogs"));
  EXPECT_EQ(Globals1.FROM_EMAIL, "me@example.org");
  // The path was already visible in the field, so this shows that Cancel dropped it.
  EXPECT_TRUE(Globals1.CATALOG_FILE.isEmpty() || Globals1.CATALOG_FILE != s.path("Catalogs/home.sdb"));

  // The dialog object is the same as before, so its fields have to be filled from Globals1 again
  // each time it opens.
  s.run(&TTamsel1::SetApplicationOptions1Click, [&] {
    EXPECT_EQ(s.d->FREMail1->text(), "me@example.org");  // the cancelled edit is gone
    s.d->FREMail1->setText("not an address");
    s.d->ToEMail[9]->setText("ten@example.org");
    s.d->SCJPGQLTY->setValue(40);
    EXPECT_EQ(s.d->Label21->text(), "40");
    s.press("OKBtn1");
  });
  EXPECT_EQ(Globals1.FROM_EMAIL, "not an address");  // stored as typed
  EXPECT_EQ(Globals1.TOEMAIL10, "ten@example.org");
  EXPECT_EQ(Globals1.JPG_QUALITY, 40);
}

TEST(SetConf, EveryColourRowReadsInWholeWords) {
  SetConfSession s;
  QStringList captions;
  s.run(&TTamsel1::SetApplicationColors1Click, [&] {
    for (QLabel* label : s.d->TabSheet1->findChildren<QLabel*>())
      if (label->text().startsWith("Set ")) captions << label->text();
    s.press("CancelBtn");
  });
  // The number covers all rows, while the list below spells out nine of them. The full sentence is
  // compared, so a caption with a split or shortened word fails.
  ASSERT_EQ(captions.size(), 13);
  for (const char* row : {"Main Window", "Toolbar", "List Boxes", "Entry Fields", "Display Fields",
                          "ThumbNail", "Button", "Hot Key", "Data Grid"})
    EXPECT_TRUE(captions.contains(QStringLiteral("Set %1 Background and Text Color:").arg(row))) << row;
}
