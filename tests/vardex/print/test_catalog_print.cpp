// The catalog listing: its pages read back from PDF, and its dialog in a whole start-up with
// the catalog-job guard and the controls it turns off.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include "tests/support/PdfProbe.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "tests/vardex/catalog/CatalogFixture.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/catalog/CatalogSort.h"
#include "vardex/catalog/TCatlMain1.h"
#include "vardex/print/CatalogPrint.h"
#include "vardex/print/PrinterSetting.h"
#include "vardex/print/TCatlPrnt1.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace vardex::catalog;
using namespace vardex::reports;
using namespace testing_support;

namespace {

// Word positions read back from a PDF are in points, while the expected places below are given in
// inches: 0.3 inch is 0.3 * 72 = 21.6 points.
constexpr double kPt = 72.0;  // points per inch

// Handed to PrinterSetting as its default lookup, so that a printer set up on the machine cannot
// change what the dialog tests see.
QString noDefaultPrinter() { return {}; }

// Runs a listing to its end.
::print::Outcome printList(const QString& pdf, const CatalogPrintRequest& request, CatlPrint** started = nullptr) {
  // The job lives only as long as this call. The pointer given out through started must not be
  // used once printList has returned.
  CatlPrint run(pdfPrinter(pdf), request);
  // Set before start(), so that a row hook inside the request can already reach the job to stop
  // it.
  if (started) *started = &run;
  // Connected before start(), so that an early end of the job is still recorded.
  QSignalSpy done(&run, &::print::PrintRun::finished);
  run.start();
  // EXPECT rather than ASSERT: gtest's fatal checks return without a value and do not compile in a
  // function that returns one.
  EXPECT_TRUE(done.wait(testing_support::kPatientMs));
  return run.outcome();
}

// Rows pic01.jpg, pic02.jpg and so on. The two-digit padding keeps name order and number order the
// same up to 99, which the page positions expected below rely on; the keywords are not padded
// (kw1, kw25).
QList<CatalogRow> numberedRows(int n) {
  QList<CatalogRow> rows;
  for (int i = 1; i <= n; ++i) {
    CatalogRow r = catalogRow(QStringLiteral("/pics/pic%1.jpg").arg(i, 2, 10, QChar(u'0')));
    r.FileKeyword = QStringLiteral("kw%1").arg(i);
    rows << r;
  }
  return rows;
}

}  // namespace

TEST(CatalogPrintNames, EverySdbFileInAnyCaseLessItsExtension) {
  QTemporaryDir dir;
  for (const char* name : {"Disk 1.sdb", "b.SDB", "C.Sdb", "notes.txt", "old.sdb.bak"})
    writeFile(dir.filePath(name), "x");
  // A folder whose name fits the pattern must not be offered as a catalog.
  QDir(dir.path()).mkdir("folder.sdb");
  // The order ignores case: by character code "C" and "Disk 1" would come before "b". old.sdb.bak
  // is left out because .sdb is not its last extension.
  EXPECT_EQ(printableCatalogNames(dir.path()), (QStringList{"b", "C", "Disk 1"}));
  EXPECT_EQ(catalogListTitle("Disk 1"), "Catalog Disk 1 List");
}

// Each file takes 0.36 inch below the heading's 0.97: the 25th starts page 2, under the next
// page number, and the heading repeats there.
TEST(CatalogPrintPages, TwentyFourFilesAPageEachOnTwoLines) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Disk.sdb");
  // 45 rows fill page 1 with 24 and leave 21 for page 2, so a third page would mean that the row
  // height or the heading has grown.
  makeCatalog(file, numberedRows(45));
  const QString pdf = dir.filePath("list.pdf");
  const ::print::Outcome outcome = printList(pdf, {file, "Disk", sortOrderOf(0, false)});
  ASSERT_EQ(outcome.status, ::print::Outcome::Status::Printed) << outcome.message.toStdString();
  EXPECT_EQ(pdfPages(pdf), 2);
  const QList<PdfWord> words = pdfWords(pdf);

  const PdfWord date = pdfWord(words, "Date:", 1);
  EXPECT_NEAR(date.xMin, 0.3 * kPt, 1);
  EXPECT_NEAR(date.yMin, 0.2 * kPt, 1);
  // Places are in inches. The 24th file stands at 1.17 + 23 * 0.36 = 9.45, the 25th is back at
  // 1.17 on page 2, and a file's second line with the keyword is 0.16 below its first.
  const struct {
    const char* text;
    int page;
    double x, y;
  } placed[] = {
      {"pic01.jpg", 1, 0.5, 1.17}, {"kw1", 1, 2.0, 1.33},         {"pic24.jpg", 1, 0.5, 1.17 + 23 * 0.36},
      {"pic25.jpg", 2, 0.5, 1.17}, {"/pics/pic25.jpg", 2, 4.5, 1.17}, {"kw25", 2, 2.0, 1.33},
      {"Page", 2, 7.0, 0.2},        {"2", 2, 7.8, 0.2},             {"File", 2, 0.4, 0.8},
  };
  for (const auto& p : placed) {
    const PdfWord w = pdfWord(words, p.text, p.page);
    EXPECT_EQ(w.page, p.page) << p.text;
    EXPECT_NEAR(w.xMin, p.x * kPt, 1) << p.text;
    EXPECT_NEAR(w.yMin, p.y * kPt, 1) << p.text;
  }
  // The title is centred on 8.3 inches.
  const PdfWord title = pdfWord(words, "Catalog", 1);
  const PdfWord last = pdfWord(words, "List", 1);
  // The middle between the left edge of the title's first word and the right edge of its last: 8.3
  // * 72 / 2 = 298.8 points.
  EXPECT_NEAR((title.xMin + last.xMax) / 2, 8.3 * kPt / 2, 1.5);
  EXPECT_TRUE(pdfLines(pdf, 1).contains(QString(154, u'-')));
}

TEST(CatalogPrintPages, FileDateOrderFollowsTheDateKeysAndAnEmptyCatalogPrintsItsHeading) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Dated.sdb");
  // The rows go in out of date order, and two of them share the date 20240305, so that the time of
  // day has to settle their order.
  makeCatalog(file, {catalogRow("/a/late.txt", 1, "20240310"), catalogRow("/a/early.txt", 1, "20230101"),
                     catalogRow("/a/middle.txt", 1, "20240305", "09:00:00"),
                     catalogRow("/a/middle2.txt", 1, "20240305", "11:00:00")});
  const QString pdf = dir.filePath("dated.pdf");
  // 6 is the row of "File Date" in the dialog's field list.
  ASSERT_EQ(printList(pdf, {file, "Dated", sortOrderOf(6, false)}).status, ::print::Outcome::Status::Printed);
  QStringList names;
  // The first printed line of a file ends with its path and begins with its name, so the lines
  // ending in .txt give the names in printed order.
  for (const QString& line : pdfLines(pdf, 1))
    if (line.endsWith(".txt")) names << line.section(' ', 0, 0);
  EXPECT_EQ(names, (QStringList{"early.txt", "middle.txt", "middle2.txt", "late.txt"}));

  const QString empty = dir.filePath("Empty.sdb");
  makeCatalog(empty, {});
  const QString emptyPdf = dir.filePath("empty.pdf");
  // A catalog without rows is not a failure: the job ends as Printed, with one page that holds the
  // title and the column headings.
  ASSERT_EQ(printList(emptyPdf, {empty, "Empty", sortOrderOf(1, false)}).status, ::print::Outcome::Status::Printed);
  EXPECT_EQ(pdfPages(emptyPdf), 1);
  const QList<PdfWord> words = pdfWords(emptyPdf);
  EXPECT_EQ(pdfWord(words, "Description/Search", 1).page, 1);
  EXPECT_EQ(pdfWord(words, "Empty", 1).page, 1);
}

TEST(CatalogPrintPages, AnUnreadableCatalogOrAStopLeavesNoFile) {
  QTemporaryDir dir;
  const QString missingPdf = dir.filePath("missing.pdf");
  const ::print::Outcome missing = printList(missingPdf, {dir.filePath("None.sdb"), "None", sortOrderOf(0, false)});
  EXPECT_EQ(missing.status, ::print::Outcome::Status::Failed);
  // The message has to name the catalog, so that the user can tell which one failed.
  EXPECT_TRUE(missing.message.contains("None")) << missing.message.toStdString();
  EXPECT_FALSE(QFileInfo::exists(missingPdf));

  const QString file = dir.filePath("Disk.sdb");
  makeCatalog(file, numberedRows(30));
  const QString pdf = dir.filePath("stopped.pdf");
  CatlPrint* run = nullptr;
  int rows = 0;
  CatalogPrintRequest request{file, "Disk", sortOrderOf(0, false)};
  // The hook runs before each row and captures run by reference, because printList fills the
  // pointer only after this request has been built. Counting to 26 stops the job when page 1 with
  // its 24 files is full and page 2 has begun, so there is real output to throw away.
  request.beforeRow = [&] {
    if (++rows == 26) run->stop();
  };
  EXPECT_EQ(printList(pdf, request, &run).status, ::print::Outcome::Status::Stopped);
  EXPECT_FALSE(QFileInfo::exists(pdf));
  // Hidden names are looked for too, so a partly written PDF left under a name starting with a dot
  // would also fail the test.
  EXPECT_EQ(QDir(dir.path()).entryList({"*.pdf", ".*.pdf"}, QDir::Files | QDir::Hidden), QStringList());
}

// The dialog.

namespace {

// A started Vardex with its catalog page and print dialog at hand. The printer setting is shared
// by the whole program and outlives a session, so it is cleared at both ends; otherwise a printer
// chosen in one test would still be set in the next and its prompt would not come.
struct PrintSession : VardexSession {
  TTamsel1* w = nullptr;
  CatalogPage* page = nullptr;
  TCatlPrnt1* dialog = nullptr;
  PrintSession() {
    PrinterSetting::setDefaultLookup(&noDefaultPrinter);
    printerSetting().clear();
    w = &start();
    page = w->CatalogPage1;
    // The cast gives null if the tool window is of another class. The first dialog test asserts
    // this; the later ones use the pointer unchecked.
    dialog = qobject_cast<TCatlPrnt1*>(w->tools().CatlPrnt1);
  }
  ~PrintSession() { printerSetting().clear(); }
  QString catalog(const QString& name) { return path("Catalogs/" + name); }
  // The controls that start catalog jobs, with whether each is on.
  QList<bool> jobControls() const {
    return {page->CatOpnBtn->isEnabled(), page->CatBrowseBtn->isEnabled(), page->CatSortBtn->isEnabled(),
            w->TCatlBtn->isEnabled(), page->CatalogPartorEntireDisk1->isEnabled(),
            page->MergeUpdateCatalogDatabases1->isEnabled()};
  }
};

// Six entries, one for each control that jobControls() returns. Lists of different length are
// never equal, so a control added there needs a higher count here.
const QList<bool> kAllOn(6, true), kAllOff(6, false);

}  // namespace

TEST(CatalogPrintDialog, TheMaintenanceWindowsPrintShowsItFilledAtEachShowing) {
  PrintSession s;
  ASSERT_NE(s.dialog, nullptr);
  makeCatalog(s.catalog("Second.sdb"), {});
  // The upper-case extension must be found as well, and the list must put "first" before "Second"
  // although a plain character comparison would not.
  makeCatalog(s.catalog("first.SDB"), {});
  auto* maintenance = qobject_cast<TCatlMain1*>(s.w->tools().CatlMain1);
  maintenance->PrintBtnClick();
  ASSERT_TRUE(s.dialog->isVisible());
  EXPECT_EQ(s.dialog->windowTitle(), "Print Catalogs");
  EXPECT_EQ(s.dialog->findChild<QLabel*>("Label1")->text(), "Select Catalog");
  EXPECT_EQ(s.dialog->findChild<QLabel*>("Label2")->text(), "Print Catalog in Order by Field");
  auto* reports = s.dialog->findChild<QComboBox*>("CMBREPORT");
  auto* fields = s.dialog->findChild<QComboBox*>("CMBFIELD");
  ASSERT_EQ(reports->count(), 2);
  EXPECT_EQ(reports->itemText(0), "first");
  EXPECT_EQ(reports->itemText(1), "Second");
  ASSERT_EQ(fields->count(), 7);
  EXPECT_EQ(fields->itemText(6), "File Date");
  EXPECT_EQ(fields->currentText(), "File Type");
  // A catalog made meanwhile shows at the next showing, and the order goes back to "File Type".
  fields->setCurrentIndex(4);
  s.dialog->hide();
  makeCatalog(s.catalog("third.sdb"), {});
  // The second showing comes from the catalog page's own print action, so both ways into the
  // dialog have to refill it.
  s.w->CatalogPage1->PrintFileCatalogDatabases1->trigger();
  EXPECT_EQ(reports->count(), 3);
  EXPECT_EQ(fields->currentIndex(), 1);
}

TEST(CatalogPrintDialog, RefusalsComeWithTheirMessageAndNothingIsAsked) {
  PrintSession s;
  makeCatalog(s.catalog("Disk.sdb"), {});
  s.dialog->show();
  // Each case gets one step further than the one before: no field chosen (-1), no catalog name, a
  // name that would lead out of the catalog folder, and a proper name with no file behind it.
  const struct {
    QString catalog;
    int field;
    QString message;
  } cases[] = {
      {"Disk", -1, "You must Select Criteria for Print on the Combo Box on the Right."},
      {"", 1, "You must Select a Catalog to Print."},
      {"../Disk", 1, "The name ../Disk cannot be used as a Catalog file name."},
      {"Gone", 1, "The Catalog Gone could not be opened"},
  };
  for (const auto& c : cases) {
    // Cleared each time round, so that the size of 1 below counts this case's message alone.
    s.prompter.messages.clear();
    s.dialog->CMBREPORT->setEditText(c.catalog);
    s.dialog->CMBFIELD->setCurrentIndex(c.field);
    s.dialog->OKBtn1->click();
    ASSERT_EQ(s.prompter.messages.size(), 1) << c.catalog.toStdString();
    EXPECT_TRUE(s.prompter.messages[0].text.startsWith(c.message)) << s.prompter.messages[0].text.toStdString();
    // The checks come before the printer prompt, so a refused print never asks for a printer.
    EXPECT_EQ(s.prompter.printersChosen, 0);
    EXPECT_TRUE(s.dialog->OKBtn1->isEnabled());
    EXPECT_EQ(s.jobControls(), kAllOn);
    EXPECT_FALSE(s.page->busy());
  }
}

TEST(CatalogPrintDialog, WhileItPrintsTheCatalogJobsAreOffThenAllComesBack) {
  PrintSession s;
  makeCatalog(s.catalog("Disk.sdb"), numberedRows(3));
  const QString pdf = s.path("disk.pdf");
  s.prompter.printFiles << pdf;
  // A handshake with the job's thread: the hook reports through entered that a row has been
  // reached, then waits for a permit from go. The checks in between therefore see a job that is
  // certainly still running.
  QSemaphore entered, go;
  s.dialog->rowHook = [&] {
    entered.release();
    go.acquire();
  };
  s.dialog->show();
  s.dialog->CMBREPORT->setCurrentText("Disk");
  QSignalSpy finished(s.dialog, &TCatlPrnt1::printFinished);
  s.dialog->OKBtn1->click();
  ASSERT_TRUE(entered.tryAcquire(1, 20000));
  EXPECT_FALSE(s.dialog->OKBtn1->isEnabled());
  EXPECT_EQ(s.dialog->CancelBtn->text(), "Stop");
  // A disabled button ignores click(), so the refusal below is reached by calling the handler
  // itself.
  EXPECT_EQ(s.jobControls(), kAllOff);
  EXPECT_TRUE(s.page->busy());
  // Another catalog job is refused while this one prints.
  s.page->CatSortBtnClick();
  ASSERT_FALSE(s.prompter.messages.isEmpty());
  EXPECT_TRUE(s.prompter.messages.last().text.startsWith("A Catalog job is running"));
  // One permit for each of the three rows, since the hook takes one every time; with fewer the job
  // would hang in the hook.
  go.release(3);
  ASSERT_TRUE(finished.wait(testing_support::kPatientMs));
  EXPECT_EQ(finished[0][0].value<::print::Outcome>().status, ::print::Outcome::Status::Printed);
  EXPECT_EQ(pdfPages(pdf), 1);
  EXPECT_TRUE(pdfLines(pdf, 1).contains("Catalog Disk List"));
  EXPECT_TRUE(s.dialog->OKBtn1->isEnabled());
  EXPECT_EQ(s.dialog->CancelBtn->text(), "Cancel");
  EXPECT_EQ(s.jobControls(), kAllOn);
  EXPECT_FALSE(s.page->busy());
  // The sort fields behind "File Type" while the folder flag is off; the next test turns the flag
  // on and gets another order.
  EXPECT_EQ(Globals1.CATLSORT_ORDER, "FileType;FileName;FileLocation");
}

TEST(CatalogPrintDialog, StopPrintsNothingAndGivesTheControlsBack) {
  PrintSession s;
  makeCatalog(s.catalog("Disk.sdb"), numberedRows(3));
  const QString pdf = s.path("disk.pdf");
  s.prompter.printFiles << pdf;
  QSemaphore entered, go;
  s.dialog->rowHook = [&] {
    entered.release();
    go.acquire();
  };
  // No catalog is picked in this test: Disk is the only one in the folder, and the dialog takes it
  // when it fills its list.
  s.dialog->show();
  QSignalSpy finished(s.dialog, &TCatlPrnt1::printFinished);
  Globals1.CATLFOLDER_FLG = true;  // "File Type" then groups by type and location
  s.dialog->OKBtn1->click();
  ASSERT_TRUE(entered.tryAcquire(1, 20000));
  EXPECT_EQ(Globals1.CATLSORT_ORDER, "FileType;FileLocation");
  // Pressed while the job is held before its first row. The same button closes the dialog when
  // idle, so the dialog staying visible shows that the click was taken as Stop.
  s.dialog->CancelBtn->click();
  EXPECT_TRUE(s.dialog->isVisible());
  // The job can only notice the stop after it leaves the hook, so it has to be let go before the
  // wait.
  go.release(3);
  ASSERT_TRUE(finished.wait(testing_support::kPatientMs));
  EXPECT_EQ(finished[0][0].value<::print::Outcome>().status, ::print::Outcome::Status::Stopped);
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_EQ(s.jobControls(), kAllOn);
  EXPECT_EQ(s.dialog->CancelBtn->text(), "Cancel");
  // Cancel closes the idle dialog.
  s.dialog->CancelBtn->click();
  EXPECT_FALSE(s.dialog->isVisible());
}
