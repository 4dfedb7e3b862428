// The print dialog: its preview, its pages for each kind of file, the database report and the
// hand-overs from the main window, printed to PDF and read back with poppler-utils.
#include <gtest/gtest.h>

#include <QAction>
#include <QColorDialog>
#include <QFontDialog>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include <sys/stat.h>
#include <thread>

#include <QTemporaryDir>

#include "platform/db/Table.h"
#include "platform/print/PrintJob.h"
#include "vardex/print/DatabaseReport.h"
#include "tests/support/MakeMdb.h"
#include "tests/vardex/print/PrintFileSession.h"
#include "tests/support/Waits.h"

using namespace testing_support;
using vardex::Globals1;
using vardex::TPrintFile1;

namespace {

QString picture(const QString& path, int w, int h, QColor color = QColor(0, 160, 0)) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  EXPECT_TRUE(image.save(path));
  return path;
}

QStringList listItems(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

}  // namespace

// The preview: the scroll bars' arithmetic on the form's lengths, the picture control shrunk to
// a small picture and centred, the description following the picture's bottom, and a picture
// moved off the panel put back.
TEST(PrintFilePreview, ScrollBarsSizeAndMoveThePictureAsTheFormulaSays) {
  PrintFileSession s;
  TPrintFile1& d = s.showFor(picture(s.path("big.png"), 800, 600));
  EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet1);
  EXPECT_TRUE(d.PICTREADY_FLG);
  EXPECT_EQ(d.Image1->geometry(), QRect(11, 30, 220, 176));  // a big picture keeps the control's size

  const struct {
    QScrollBar* bar;
    int position;
    int height, width;
  } cases[] = {{d.VScrollBar, 75, 118, 220}, {d.VScrollBar, 100, 170, 220}, {d.HScrollBar, 85, 170, 183}};
  for (const auto& c : cases) {
    c.bar->setValue(c.position - 1);  // the bars act on a change
    c.bar->setValue(c.position);
    EXPECT_EQ(d.Image1->height(), c.height) << c.position;
    EXPECT_EQ(d.Image1->width(), c.width) << c.position;
  }
  // Size mode: the picture's bottom (30 + 170) stays above the description's 212.
  EXPECT_EQ(d.Label2->y(), 212);

  // Position mode: the vertical bar sets the top; the description goes 2 pixels under a
  // picture reaching below it, and back to 212 when it no longer does; a top off the panel is
  // put back at 44.
  d.RDPOS->click();
  EXPECT_TRUE(d.POSMODE_FLG);
  d.VScrollBar->setValue(60);  // top 88, bottom 258
  EXPECT_EQ(d.Image1->y(), 88);
  EXPECT_EQ(d.Label2->y(), 260);
  d.VScrollBar->setValue(0);  // top -35
  EXPECT_EQ(d.Image1->y(), 44);
  EXPECT_EQ(d.Label2->y(), 212);
  d.HScrollBar->setValue(40);  // left 64
  EXPECT_EQ(d.Image1->x(), 64);
  d.HScrollBar->setValue(0);  // left -42: the next vertical move puts it back at 20
  d.VScrollBar->setValue(30);
  EXPECT_EQ(d.Image1->x(), 20);

  // A small picture shrinks the control to itself, centred across the panel.
  s.showFor(picture(s.path("small.png"), 60, 40));
  EXPECT_EQ(d.Image1->geometry(), QRect(91, 30, 60, 40));  // (241 - 60) / 2 = 90.5, rounded
  EXPECT_TRUE(d.SIZEMODE_FLG);  // every set-up goes back to size mode
}

// The picture page printed: the date where the heading puts it, the title centred, the picture
// where the preview has it scaled to the 8 by 10.5 inch page, the description below it.
TEST(PrintFilePicture, PrintsThePageAsThePreviewLaysItOut) {
  PrintFileSession s;
  TPrintFile1& d = s.showFor(picture(s.path("trip.png"), 400, 300));
  d.Text1->setText("Summer Trip");
  d.Memo1->setPlainText("Lakeside");
  d.VScrollBar->setValue(75);  // height 118
  d.HScrollBar->setValue(85);  // width 183
  EXPECT_EQ(d.Label1->text(), "Summer Trip");
  EXPECT_EQ(d.Label2->text(), "Lakeside\n\r");

  const QString pdf = s.path("picture.pdf");
  const print::Outcome outcome = s.print(pdf);
  ASSERT_EQ(outcome.status, print::Outcome::Status::Printed) << outcome.message.toStdString();
  EXPECT_EQ(pdfPages(pdf), 1);

  const QList<PdfWord> words = printedWords(pdf);
  const Placed date = placed(words, "Date:");
  EXPECT_NEAR(date.x, 0.3, 1 / 72.0);
  EXPECT_NEAR(date.y, 0.2, 1 / 72.0);
  const PdfWord summer = pdfWord(words, "Summer"), trip = pdfWord(words, "Trip");
  EXPECT_NEAR((summer.xMin + trip.xMax) / 2 / 72.0, 4.0, 0.03);
  EXPECT_NEAR(summer.yMin / 72.0, 0.25, 1 / 72.0);

  const QRectF r = vardex::printfile::pictureOnPage(d.preview());
  const Placed description = placed(words, "Lakeside");
  EXPECT_NEAR(description.y, vardex::printfile::descriptionTopOnPage(d.preview()), 1 / 72.0);
  EXPECT_GT(description.y, r.bottom());

  const int dpi = 50;
  const QImage page = pdfPicture(pdf, 1, dpi);
  ASSERT_FALSE(page.isNull());
  const QColor centre = page.pixelColor(int(r.center().x() * dpi), int(r.center().y() * dpi));
  EXPECT_LT(centre.red(), 40);
  EXPECT_GT(centre.green(), 120);
  const QColor outside = page.pixelColor(int((r.right() + 0.1) * dpi), int(r.center().y() * dpi));
  EXPECT_EQ(outside, QColor(Qt::white));
}

// The title's font and colour dialogs: the entry takes the whole font, the preview's label its
// face and style (not its size) and the colour; the printed title comes out in that colour.
TEST(PrintFilePicture, FontAndColourChoicesReachThePreviewAndThePage) {
  PrintFileSession s;
  TPrintFile1& d = s.showFor(picture(s.path("p.png"), 100, 100, Qt::white));
  const int labelSize = d.Label1->font().pointSize();
  s.session.prompter.onExec = [](QDialog* dialog) {
    if (auto* font = qobject_cast<QFontDialog*>(dialog)) {
      QFont chosen("DejaVu Serif", 20);
      chosen.setBold(true);
      font->setCurrentFont(chosen);
    } else if (auto* colour = qobject_cast<QColorDialog*>(dialog)) {
      colour->setCurrentColor(QColor(220, 0, 0));
    }
    return int(QDialog::Accepted);
  };
  d.TFontBtn->click();
  d.TClrBtn->click();
  EXPECT_EQ(d.Text1->font().pointSize(), 20);
  EXPECT_EQ(d.Label1->font().family(), "DejaVu Serif");
  EXPECT_TRUE(d.Label1->font().bold());
  EXPECT_EQ(d.Label1->font().pointSize(), labelSize);
  EXPECT_EQ(d.Label1->palette().color(QPalette::WindowText), QColor(220, 0, 0));
  EXPECT_EQ(d.titleColor, QColor(220, 0, 0));

  const QString pdf = s.path("red.pdf");
  ASSERT_EQ(s.print(pdf).status, print::Outcome::Status::Printed);
  const int dpi = 100;
  const QImage page = pdfPicture(pdf, 1, dpi);
  int red = 0;
  for (int y = int(0.25 * dpi); y < int(0.55 * dpi); ++y)
    for (int x = 3 * dpi; x < 5 * dpi; ++x) {
      const QColor c = page.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 80 && c.blue() < 80) ++red;
    }
  EXPECT_GT(red, 20);
}

// Documents: a text file prints its lines; a web page with "show source" set is shown and
// printed as its text; a later activation titles the dialog with the file's name.
TEST(PrintFileDocuments, TextAndPageSourcePrintAsLines) {
  PrintFileSession s;
  writeFile(s.path("notes.txt"), "one line\r\nsecond line\r\n");
  TPrintFile1& d = s.showFor(s.path("notes.txt"));
  EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet2);
  EXPECT_TRUE(d.DOCREADY_FLG);
  EXPECT_FALSE(d.WEBDOC_FLG);
  const QString pdf = s.path("text.pdf");
  ASSERT_EQ(s.print(pdf).status, print::Outcome::Status::Printed);
  EXPECT_EQ(printedLines(pdf, 1), QStringList({"one line", "second line"}));

  Globals1.HTMLSOURCE_FLG = true;
  writeFile(s.path("page.htm"), "<html><body><p>Hello</p></body></html>\n");
  Globals1.PRINT_PATH = s.path("page.htm");
  d.FormActivate();  // first activation after creation: kept
  d.FormActivate();  // a later one rebuilds for the current file
  EXPECT_EQ(d.windowTitle(), "Print Pictures, Text, Documents and Database Files - page.htm");
  EXPECT_TRUE(d.RichEdit1->toPlainText().contains("<p>Hello</p>"));
  EXPECT_FALSE(d.WEBDOC_FLG);
  const QString source = s.path("source.pdf");
  ASSERT_EQ(s.print(source).status, print::Outcome::Status::Printed);
  EXPECT_TRUE(printedLines(source, 1).join(' ').contains("<p>Hello</p>"));

  // Long text wraps rather than running off the page, and 58 lines fill a page.
  QByteArray many;
  for (int i = 1; i <= 59; ++i) many += "line " + QByteArray::number(i) + "\r\n";
  writeFile(s.path("many.txt"), many);
  s.showFor(s.path("many.txt"));
  const QString two = s.path("many.pdf");
  ASSERT_EQ(s.print(two).status, print::Outcome::Status::Printed);
  EXPECT_EQ(pdfPages(two), 2);
  EXPECT_EQ(printedLines(two, 2), QStringList({"line 59"}));
}

// What cannot be read or written is said, and the page is not offered for printing; a FIFO is
// never opened (it would block the window).
TEST(PrintFileDocuments, FailuresAreShown) {
  PrintFileSession s;
  ASSERT_EQ(::mkfifo(QFile::encodeName(s.path("pipe.txt")).constData(), 0600), 0);
  TPrintFile1& d = s.showFor(s.path("pipe.txt"));
  EXPECT_FALSE(d.DOCREADY_FLG);
  ASSERT_FALSE(s.session.prompter.messages.isEmpty());
  EXPECT_TRUE(s.session.prompter.messages.last().text.contains("pipe.txt"));

  // A print whose file cannot be written ends with the error, and OK comes back.
  writeFile(s.path("a.txt"), "x\r\n");
  s.showFor(s.path("a.txt"));
  const int before = int(s.session.prompter.messages.size());
  const print::Outcome outcome = s.print(s.path("no-such-folder/a.pdf"));
  EXPECT_EQ(outcome.status, print::Outcome::Status::Failed);
  EXPECT_EQ(s.session.prompter.messages.size(), before + 1);
  EXPECT_TRUE(d.OKBtn1->isEnabled());
  EXPECT_EQ(d.CancelBtn->text(), "Cancel");
}

// The field lists: Select Highlighted moves the highlight on (a field already chosen is not
// added twice), Select All replaces, Delete keeps the index, Up and Down move the entry.
TEST(PrintFileDatabase, FieldButtons) {
  PrintFileSession s;
  TPrintFile1& d = s.showFor(writeDbf(s.path("T.DBF"), {{"AA"}, {"BB"}, {"CC"}}, {{"1", "2", "3"}}));
  EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet3);
  ASSERT_TRUE(d.DBREADY_FLG);
  EXPECT_EQ(listItems(d.ListBox1), QStringList({"AA", "BB", "CC"}));
  EXPECT_EQ(d.CMBFRRECD->currentText(), "T.DBF");
  EXPECT_EQ(d.Label13->text(), "T.DBF");
  EXPECT_EQ(d.gridTable()->count(), 1);
  Globals1.GRIDFONTSIZE = 12;
  d.ApplyGridFont();
  EXPECT_EQ(d.DBGrid1->verticalHeader()->defaultSectionSize(), 22);

  d.ListBox1->setCurrentRow(0);
  d.AddFileBtn->click();
  EXPECT_EQ(d.ListBox1->currentRow(), 1);
  d.ListBox1->setCurrentRow(0);
  d.AddFileBtn->click();  // already there: not added, the highlight still moves on
  EXPECT_EQ(listItems(d.ListBox2), QStringList({"AA"}));
  EXPECT_EQ(d.ListBox1->currentRow(), 1);
  d.ListBox1->setCurrentRow(2);
  d.AddFileBtn->click();
  EXPECT_EQ(d.ListBox1->currentRow(), -1);  // after the last field, none

  d.AddAllBtn->click();
  d.AddAllBtn->click();
  EXPECT_EQ(listItems(d.ListBox2), QStringList({"AA", "BB", "CC"}));
  d.ListBox2->setCurrentRow(2);
  d.UpBtn->click();
  EXPECT_EQ(listItems(d.ListBox2), QStringList({"AA", "CC", "BB"}));
  EXPECT_EQ(d.ListBox2->currentRow(), 1);
  d.ListBox2->setCurrentRow(0);
  d.UpBtn->click();  // not from the first place
  d.ListBox2->setCurrentRow(2);
  d.DownBtn->click();  // nor down from the last
  EXPECT_EQ(listItems(d.ListBox2), QStringList({"AA", "CC", "BB"}));
  d.ListBox2->setCurrentRow(1);
  d.DeleteFileBtn->click();
  EXPECT_EQ(listItems(d.ListBox2), QStringList({"AA", "BB"}));
  EXPECT_EQ(d.ListBox2->currentRow(), 1);
  d.DelAllBtn->click();
  EXPECT_EQ(d.ListBox2->count(), 0);

  // A name typed into the table box that the source does not list is never opened.
  d.CMBFRRECD->setEditable(true);
  d.CMBFRRECD->setEditText("x\"; DROP");
  d.CMBFRRECDClick();
  EXPECT_EQ(d.Label13->text(), "T.DBF");
}

// The database report's layout, case by case: each table printed and its words found where the
// report's inch rules put them.
TEST(PrintFileDatabase, ReportLayout) {
  PrintFileSession s;

  // 30 one-line records: 29 on the first page, the 30th starts the second; an empty
  // "Fields to Print" list is filled with every field first.
  QList<QList<QByteArray>> thirty;
  for (int i = 1; i <= 30; ++i) thirty << QList<QByteArray>{"R" + QByteArray::number(100 + i), "x"};
  TPrintFile1& d = s.showFor(writeDbf(s.path("THIRTY.DBF"), {{"NAME", 'C', 8}, {"CODE", 'C', 5}}, thirty));
  const QString pages = s.path("thirty.pdf");
  ASSERT_EQ(s.print(pages).status, print::Outcome::Status::Printed);
  EXPECT_EQ(listItems(d.ListBox2), QStringList({"NAME", "CODE"}));
  EXPECT_EQ(pdfPages(pages), 2);
  int first = 0;
  for (const PdfWord& w : printedWords(pages))
    if (w.page == 1 && w.text.startsWith("R1")) ++first;
  EXPECT_EQ(first, 29);
  const QList<PdfWord> thirtyWords = printedWords(pages);
  EXPECT_EQ(placed(thirtyWords, "R130").page, 2);
  // Each record's fields: from 0.15 inch, a field of 8 characters 0.75 inch wide.
  EXPECT_NEAR(placed(thirtyWords, "R101").x, 0.15, 1 / 72.0);
  EXPECT_NEAR(placed(thirtyWords, "CODE").x, 0.9, 1 / 72.0);
  EXPECT_NEAR(placed(thirtyWords, "CODE").y, 0.99, 1 / 72.0);
  EXPECT_NEAR(placed(thirtyWords, "Page").x, 7.0, 1 / 72.0);
  EXPECT_NEAR(placed(thirtyWords, "Time:").y, 0.35, 1 / 72.0);
  // The second record sits 0.30 inch under the first (its rule between).
  EXPECT_NEAR(placed(thirtyWords, "R102").y - placed(thirtyWords, "R101").y, 0.30, 1 / 72.0);

  // Sizes 40 and 50: the second heading at 4.15 inch; the third wraps to 0.4 inch, 0.15 lower.
  s.showFor(writeDbf(s.path("WIDE.DBF"), {{"FIRST", 'C', 40}, {"SECOND", 'C', 50}, {"THIRD", 'C', 12}},
                     {{"a", "b", "c"}}));
  const QString wide = s.path("wide.pdf");
  ASSERT_EQ(s.print(wide).status, print::Outcome::Status::Printed);
  const QList<PdfWord> w = printedWords(wide);
  EXPECT_NEAR(placed(w, "SECOND").x, 4.15, 1 / 72.0);
  EXPECT_NEAR(placed(w, "THIRD").x, 0.4, 1 / 72.0);
  EXPECT_NEAR(placed(w, "THIRD").y - placed(w, "FIRST").y, 0.15, 1 / 72.0);

  // The fields chosen, in the order chosen; a field left out is not printed.
  d.ListBox2->clear();
  d.ListBox2->addItems({"THIRD", "FIRST"});
  const QString chosen = s.path("chosen.pdf");
  ASSERT_EQ(s.print(chosen).status, print::Outcome::Status::Printed);
  const QList<PdfWord> c = printedWords(chosen);
  EXPECT_NEAR(placed(c, "THIRD").x, 0.15, 1 / 72.0);
  EXPECT_NEAR(placed(c, "FIRST").x, 0.15 + 1.2, 1 / 72.0);
  EXPECT_TRUE(pdfWord(c, "SECOND").text.isEmpty());

  // A memo over 20 characters starts a line of its own at 0.4 inch; the next field follows
  // on the line after it, after the memo's column (a memo field is 10 wide: 1 inch).
  s.showFor(writeDbf(s.path("MEMO.DBF"), {{"NAME", 'C', 10}, {"NOTES", 'M'}, {"CITY", 'C', 10}},
                     {{"Ann", "abcdefghijklmnopqrstu", "Oslo"}, {"Bob", "short", "Rome"}}));
  const QString memo = s.path("memo.pdf");
  ASSERT_EQ(s.print(memo).status, print::Outcome::Status::Printed);
  const QList<PdfWord> m = printedWords(memo);
  const Placed ann = placed(m, "Ann"), note = placed(m, "abcdefghijklmnopqrstu"), oslo = placed(m, "Oslo");
  EXPECT_NEAR(note.x, 0.4, 1 / 72.0);
  EXPECT_NEAR(note.y - ann.y, 0.15, 1 / 72.0);
  EXPECT_NEAR(oslo.x, 0.4 + 1.0, 1 / 72.0);
  EXPECT_NEAR(oslo.y - note.y, 0.15, 1 / 72.0);
  // A short memo stays in its column.
  const Placed bob = placed(m, "Bob"), shortMemo = placed(m, "short");
  EXPECT_NEAR(shortMemo.y, bob.y, 1 / 72.0);
  EXPECT_NEAR(shortMemo.x, 1.15, 1 / 72.0);

  // An empty table: one page, no heading.
  s.showFor(writeDbf(s.path("EMPTY.DBF"), {{"NAME", 'C', 10}}, {}));
  const QString empty = s.path("empty.pdf");
  ASSERT_EQ(s.print(empty).status, print::Outcome::Status::Printed);
  EXPECT_EQ(pdfPages(empty), 1);
  EXPECT_TRUE(printedWords(empty).isEmpty());
}

// The report works on a copy: a table that became unreadable after the page was set up ends
// the report with the error shown, and OK comes back.
TEST(PrintFileDatabase, AnUnreadableTableEndsTheReportWithItsError) {
  PrintFileSession s;
  const QString file = writeDbf(s.path("GONE.DBF"), {{"NAME", 'C', 10}}, {{"a"}});
  TPrintFile1& d = s.showFor(file);
  ASSERT_TRUE(d.DBREADY_FLG);
  writeFile(file, "not a table");
  const print::Outcome outcome = s.print(s.path("gone.pdf"));
  EXPECT_EQ(outcome.status, print::Outcome::Status::Failed);
  EXPECT_FALSE(QFile::exists(s.path("gone.pdf")));
  ASSERT_FALSE(s.session.prompter.messages.isEmpty());
  EXPECT_TRUE(s.session.prompter.messages.last().text.contains("GONE.DBF"));
  EXPECT_TRUE(d.OKBtn1->isEnabled());
}

// A SQLite table of 20,000 rows is counted apart from its first 4,096; the report reads it right
// after it opens, on its worker, and prints every row: 29 to a page, the last row on the last.
TEST(PrintFileDatabase, ALongSqliteTableIsReportedWhole) {
  QTemporaryDir dir;
  const QString file = dir.filePath("long.sdb");
  QByteArray out, err;
  ASSERT_EQ(runProgram("sqlite3", {file, "CREATE TABLE t (n INTEGER);"
                                         "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i < 20000)"
                                         " INSERT INTO t SELECT 100000 + i FROM c;"},
                       &out, &err),
            0)
      << err.toStdString();
  vardex::printfile::DatabaseRequest request;
  request.path = file;
  request.kind = vardex::database::FileKind::Access;  // a file of named tables
  request.table = "t";
  request.fields = {{"n", db::Kind::Number, 0}};
  request.printPath = file;
  request.tableFile = "t";
  const QString pdf = dir.filePath("long.pdf");
  print::Outcome outcome;
  std::thread worker([&] {
    auto printer = pdfPrinter(pdf);
    print::PrintJob job(printer.get(), printer.get());
    print::RunContext context({});
    outcome = vardex::printfile::PrintData(request).Execute(job, context);
    if (outcome.status == print::Outcome::Status::Printed && !job.end()) outcome = {print::Outcome::Status::Failed, job.errorString()};
  });
  worker.join();
  ASSERT_EQ(outcome.status, print::Outcome::Status::Printed) << outcome.message.toStdString();
  ASSERT_EQ(pdfPages(pdf), (20000 + 28) / 29);
  EXPECT_TRUE(pdfLines(pdf, (20000 + 28) / 29).join("\n").contains("120000"));
}

// An Access file that wants a password asks through the database window's sign-on; Cancel
// leaves the page unprinted and CANCEL_FLG clear, the right password opens it.
TEST(PrintFileDatabase, AccessSignOnIsTheDatabaseWindows) {
  PrintFileSession s;
  const QString file = s.path("LOCKED.MDB");
  makeMdb(file, {{"Stock", {{"Item", JetColumn::Text, 20}}, {{QString("bolt")}}}}, "secret");
  s.session.prompter.onExec = [](QDialog*) { return int(QDialog::Rejected); };
  TPrintFile1& d = s.showFor(file);
  EXPECT_FALSE(d.DBREADY_FLG);
  EXPECT_FALSE(bool(Globals1.CANCEL_FLG));
  EXPECT_TRUE(s.session.prompter.dialogsShown.contains("TDBLogin1"));

  s.session.prompter.onExec = [](QDialog*) {
    Globals1.PASSWORD = "secret";
    return int(QDialog::Accepted);
  };
  s.showFor(file);
  ASSERT_TRUE(d.DBREADY_FLG);
  EXPECT_EQ(d.CMBFRRECD->currentText(), "Stock");
  const QString pdf = s.path("stock.pdf");
  ASSERT_EQ(s.print(pdf).status, print::Outcome::Status::Printed);
  EXPECT_EQ(placed(printedWords(pdf), "bolt").page, 1);
}

// The main window's print button and Ctrl+P show the dialog on the page for the file's kind;
// the picture window hands its file over when it opens. After "Set Up Printer" no job asks
// for a printer again.
TEST(PrintFileWiring, PrintButtonAndMenuShowThePageForTheFilesKind) {
  PrintFileSession s;
  const QString png = picture(s.path("shown.png"), 50, 50);
  s.main->ProcessFile(png);  // the picture window opens and hands PRINT_PATH over
  ASSERT_EQ(Globals1.PRINT_PATH, png);
  s.dialog->hide();
  s.main->TPrintBtn->click();
  EXPECT_TRUE(s.dialog->isVisible());
  EXPECT_EQ(s.dialog->PageControl1->currentWidget(), s.dialog->TabSheet1);

  writeFile(s.path("read.txt"), "x\r\n");
  Globals1.PRINT_PATH = s.path("read.txt");
  s.dialog->hide();
  auto* printFile = s.main->findChild<QAction*>("PrintFile1");
  ASSERT_TRUE(printFile);
  EXPECT_EQ(printFile->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  printFile->trigger();
  EXPECT_TRUE(s.dialog->isVisible());
  EXPECT_EQ(s.dialog->PageControl1->currentWidget(), s.dialog->TabSheet2);

  auto* setUp = s.main->findChild<QAction*>("SetUpPrinter1");
  ASSERT_TRUE(setUp);
  EXPECT_EQ(setUp->text(), "Set Up Printer");
  s.session.prompter.printFiles << s.path("setup.pdf");
  setUp->trigger();
  EXPECT_EQ(s.session.prompter.printersChosen, 1);
  s.session.prompter.files << s.path("after.pdf");
  QSignalSpy ended(s.dialog, &TPrintFile1::printFinished);
  s.dialog->OKBtn1->click();
  ASSERT_TRUE(ended.wait(testing_support::kPatientMs));
  EXPECT_EQ(s.session.prompter.printersChosen, 1);
  EXPECT_EQ(printedLines(s.path("after.pdf"), 1), QStringList({"x"}));

  s.dialog->HelpBtn->click();
  EXPECT_TRUE(Globals1.HELPPATH.endsWith("/Help/Printing Files.htm"));
  s.dialog->CancelBtn->click();
  EXPECT_FALSE(s.dialog->isVisible());
}
