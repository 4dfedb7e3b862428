/*
 * Drives PrinterSetting without a real print dialog: a ScriptedPrompter supplies the answers and
 * counts the questions, while a plain function takes the place of the default-printer lookup. A
 * fixture test starts with a setting that has chosen nothing, asks it for printers, then checks
 * both what came back and how often the user was asked. The file name test needs no fixture,
 * because the name depends on the title alone.
 */
#include <gtest/gtest.h>

#include <QPrinter>
#include <QTemporaryDir>

#include "tests/support/ScriptedPrompter.h"
#include "vardex/print/PrinterSetting.h"

using vardex::PrinterSetting;

namespace {

// An empty name means there is no default printer, which makes an unset PrinterSetting ask.
QString noDefaultPrinter() { return {}; }
QString officePrinter() { return QStringLiteral("office"); }

class PrinterSettingTest : public ::testing::Test {
 protected:
  void SetUp() override { PrinterSetting::setDefaultLookup(&noDefaultPrinter); }
  // The lookup is static and outlives the fixture, so officePrinter must not stay behind for the
  // next test.
  void TearDown() override { PrinterSetting::setDefaultLookup(&noDefaultPrinter); }
  QTemporaryDir dir;
  testing_support::ScriptedPrompter prompter;
  PrinterSetting setting;
};

}  // namespace

// Without a printer anywhere the first job asks once; later jobs keep the answer and only
// name their PDF file, proposed from their title beside the last one.
TEST_F(PrinterSettingTest, TheFirstJobAsksOnceThenEachPdfJobOnlyNamesItsFile) {
  prompter.printFiles << dir.filePath("first.pdf");
  auto first = setting.printerFor(nullptr, "Report");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->outputFileName(), dir.filePath("first.pdf"));
  EXPECT_EQ(prompter.printersChosen, 1);
  EXPECT_TRUE(setting.isSetUp());

  prompter.files << dir.filePath("second.pdf");
  auto second = setting.printerFor(nullptr, "Database Report for - /data/a.dbf");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(second->outputFileName(), dir.filePath("second.pdf"));
  EXPECT_EQ(prompter.printersChosen, 1);
  ASSERT_EQ(prompter.saveDialogs.size(), 1);
  EXPECT_EQ(prompter.saveDialogs[0].path, dir.filePath("Database Report for - _data_a.dbf.pdf"));

  // A cancelled file name prints nothing and keeps the setting.
  EXPECT_FALSE(setting.printerFor(nullptr, "Third"));
  EXPECT_TRUE(setting.isSetUp());
  EXPECT_EQ(prompter.printersChosen, 1);
}

TEST_F(PrinterSettingTest, ACancelledFirstChoicePrintsNothingAndAsksAgainNextTime) {
  // With no answer queued the prompter acts as if the user cancelled. The question still counts,
  // hence two at the end.
  EXPECT_FALSE(setting.printerFor(nullptr, "Report"));
  EXPECT_FALSE(setting.isSetUp());
  prompter.printFiles << dir.filePath("a.pdf");
  EXPECT_TRUE(setting.printerFor(nullptr, "Report"));
  EXPECT_EQ(prompter.printersChosen, 2);
}

TEST_F(PrinterSettingTest, AfterSetUpNoJobAsksForAPrinter) {
  prompter.printFiles << dir.filePath("setup.pdf");
  prompter.printerPageSize = QStringLiteral("Letter");
  ASSERT_TRUE(setting.setUp(nullptr));
  prompter.files << dir.filePath("1.pdf") << dir.filePath("2.pdf");
  // The queued names are used up in order, one per job, while page size and full page must carry
  // over from the set-up to both printers.
  for (const QString name : {"1.pdf", "2.pdf"}) {
    auto printer = setting.printerFor(nullptr, "Job");
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->outputFileName(), dir.filePath(name));
    EXPECT_EQ(printer->pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_TRUE(printer->fullPage());
  }
  EXPECT_EQ(prompter.printersChosen, 1);

  // A cancelled set-up keeps what was chosen before.
  EXPECT_FALSE(setting.setUp(nullptr));
  EXPECT_TRUE(setting.isSetUp());
}

TEST_F(PrinterSettingTest, WithADefaultPrinterJobsGoThereUnasked) {
  PrinterSetting::setDefaultLookup(&officePrinter);
  auto printer = setting.printerFor(nullptr, "Report");
  ASSERT_TRUE(printer);
  EXPECT_EQ(prompter.printersChosen, 0);
  EXPECT_TRUE(prompter.saveDialogs.isEmpty());
  // Using the default printer does not count as a choice made by the user.
  EXPECT_FALSE(setting.isSetUp());
}

TEST(PrinterSettingNames, AJobTitleBecomesOneHarmlessFileName) {
  const struct {
    const char* title;
    const char* name;
  } cases[] = {{"Catalog Report", "Catalog Report.pdf"},
               {"Print File List - /home/u/a.jpg", "Print File List - _home_u_a.jpg.pdf"},
               {"a\\b\tc", "a_b_c.pdf"},
               {"", "Print.pdf"},
               {"..", "Print.pdf"}};
  // Each slash, backslash or tab turns into one underscore, so a title cannot lead into another
  // folder. Titles that would name no file, empty or "..", fall back to "Print".
  for (const auto& c : cases) EXPECT_EQ(PrinterSetting::pdfNameFor(c.title), c.name) << c.title;
}
