/*
 * Drives the main window's print command and checks the PDFs that come out. A test makes a small
 * file, sets it as the path to print, makes a tab active and runs the command; the dialog prints
 * to a named PDF, which is read back as lines, placed words or a rendered picture. Positions are
 * compared as shares of the page, taken as 83000 units wide and 108000 high, so resolution does
 * not matter. The prompter stands in for the user, and its records are cleared before a step that
 * counts them.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QAction>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <sys/stat.h>

#include "brontel/browse/FoldersTab.h"
#include "brontel/catalog/CatalogTab.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/DocumentsTab.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/TRastel1.h"
#include "brontel/viewers/VideosTab.h"
#include "common/paths.h"
#include "platform/cds/Dataset.h"
#include "tests/brontel/print/PrintFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/Waits.h"

using namespace brontel;
using brontel_tests::PrintWindow;
using print::Outcome;
using testing_support::pdfLines;
using testing_support::pdfPages;
using testing_support::pdfWord;
using testing_support::pdfWords;
using testing_support::writeFile;

namespace {

// GoogleTest builds a new fixture for each test, so the dialog state and the prompter's records of
// one test do not reach the next.
class PrintFilesTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests use w.window and
  // w.dialog() without checking that the start worked.
  void SetUp() override { ASSERT_TRUE(w.start()); }

  // Shows the Print Files dialog for a file from a tab, as the print command does.
  void showFor(const QString& path, QWidget* tab) {
    // The order matters: the path, the media kind and the active tab must all be in place before
    // the click, because the command reads them to choose the dialog and its page.
    w.window->PRINT_PATH = path;
    w.window->DetermineMedia(common::upperExtension(path));
    w.window->setActiveTab(tab);
    w.window->mnuPrntFileClick();
  }
  // Finds a control of the Print Files dialog by its object name. findChild gives null when the
  // name or the type does not match, and the callers use the result unchecked, so renaming a
  // control means changing the name here too.
  template <typename T>
  T* control(const char* name) {
    return w.dialog()->findChild<T*>(name);
  }
  // The bytes go to the file as given, so a test decides the line ends itself. Returns the full
  // path, ready for showFor.
  QString write(const QString& name, const QByteArray& bytes) {
    writeFile(w.path(name), bytes);
    return w.path(name);
  }
  // QImage::save takes the format from the name's suffix. The check is an EXPECT because ASSERT
  // needs a function that returns void.
  QString picture(const QString& name, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(w.path(name)));
    return w.path(name);
  }

  PrintWindow w;
};

}  // namespace

TEST_F(PrintFilesTest, TextPrintsFortySixLinesAPageUnderTheHeader) {
  QStringList lines;
  // Two digits with a leading zero, Line01 to Line47, so that one pattern finds them all. 47 is
  // one more than a page holds, which puts exactly one line on page two.
  for (int i = 1; i <= 47; ++i) lines << QString("Line%1").arg(i, 2, 10, QChar('0'));
  const QString file = write("t.txt", lines.join("\r\n").toUtf8());
  showFor(file, w.window->documents());
  ASSERT_TRUE(w.dialog()->isVisible());
  ASSERT_EQ(w.dialog()->activePage(), TPrintFle1::TextDocuments);
  EXPECT_EQ(control<QLineEdit>("Edit3")->text(), file);

  ASSERT_EQ(w.printTo("t.pdf").status, Outcome::Status::Printed);
  const QString pdf = w.pdf("t.pdf");
  ASSERT_EQ(pdfPages(pdf), 2);
  const QStringList one = pdfLines(pdf, 1), two = pdfLines(pdf, 2);
  // The anchored pattern drops the title, date, page number and rule, and leaves the file's own
  // lines in printed order.
  EXPECT_EQ(one.filter(QRegularExpression("^Line\\d\\d$")), lines.mid(0, 46));
  EXPECT_EQ(two.filter(QRegularExpression("^Line\\d\\d$")), QStringList{"Line47"});
  EXPECT_EQ(one.filter(QRegularExpression("Page No\\s+1$")).size(), 1) << one.join('\n').toStdString();
  EXPECT_EQ(two.filter(QRegularExpression("Page No\\s+2$")).size(), 1);
  // The rule under the header comes back as one run of hyphens. Its exact length is left open; a
  // hundred or more is enough.
  EXPECT_EQ(one.filter(QRegularExpression("^-{100,}$")).size(), 1);

  const auto words = pdfWords(pdf);
  const auto first = pdfWord(words, "Line01");
  // The first line's top is 11000 of 108000 units down, about 0.102 of the height. The tolerance
  // of 0.004 is some 430 units there and some 330 across.
  EXPECT_NEAR(first.yMin / first.pageHeight, 11000.0 / 108000, 0.004);
  EXPECT_NEAR(first.xMin / first.pageWidth, 2700.0 / 83000, 0.004);
  // The title "Print - <path>" is centred on the page.
  const auto titleStart = pdfWord(words, "Print", 1);
  // The title is several words, so its right end is the largest xMax among the page 1 words whose
  // top is within 1 of the top of "Print". The middle between its start and that end should be
  // half the page width.
  double titleEnd = 0;
  for (const auto& word : words)
    if (word.page == 1 && qAbs(word.yMin - titleStart.yMin) < 1) titleEnd = std::max(titleEnd, word.xMax);
  EXPECT_NEAR((titleStart.xMin + titleEnd) / 2 / titleStart.pageWidth, 0.5, 0.01);
  // Font factor 4: the title is 56 pixels at 300 dpi, the header's date line 40.
  const auto date = pdfWord(words, "Date", 1);
  // Comparing the two heights gives 56 / 40 = 1.4 whatever unit the PDF uses, so the font sizes
  // are checked without knowing the scale.
  EXPECT_NEAR((titleStart.yMax - titleStart.yMin) / (date.yMax - date.yMin), 56.0 / 40, 0.05);
  EXPECT_TRUE(control<QPushButton>("OKBtn")->isEnabled());
}

// Which dialog each tab's print opens, and on which page.
TEST_F(PrintFilesTest, ThePrintCommandChoosesTheDialogByTheActiveTab) {
  const QString png = picture("a.png", {20, 10}, Qt::red);
  const QString txt = write("b.txt", "text\r\n");
  const QString cds = w.path("c.cds");
  {
    // An empty table with one field is enough, as only the choice of page is checked. The inner
    // scope destroys the dataset before the window is given the file.
    cds::Dataset d({{"Name", cds::FieldType::String, 20}});
    ASSERT_TRUE(d.open(cds));
  }
  struct Case {
    const char* name;
    QWidget* tab;
    QString file;
    int page;  // -1: the Print Files dialog stays hidden
    const char* modal;
  } cases[] = {
      {"folders", w.window->folders(), png, TPrintFle1::Pictures, nullptr},
      {"folders, text", w.window->folders(), txt, TPrintFle1::TextDocuments, nullptr},
      {"photos", w.window->photos(), png, TPrintFle1::Pictures, nullptr},
      {"documents", w.window->documents(), txt, TPrintFle1::TextDocuments, nullptr},
      {"database", w.window->database(), cds, TPrintFle1::Database, nullptr},
      {"organize", w.window->organize(), txt, -1, "TOrgnPrnt1"},
      {"catalog", w.window->catalog(), txt, -1, "TCatlPrnt1"},
      {"videos", w.window->videos(), txt, -1, nullptr},
  };
  for (const Case& c : cases) {
    // Both traces of the previous case are removed first; otherwise a dialog left visible, or an
    // old name in the list, would decide this case.
    w.dialog()->hide();
    w.prompter.dialogsShown.clear();
    showFor(c.file, c.tab);
    EXPECT_EQ(w.dialog()->isVisible(), c.page >= 0) << c.name;
    if (c.page >= 0) EXPECT_EQ(w.dialog()->activePage(), c.page) << c.name;
    // A null modal means that the list must be empty. For the videos tab, with page -1 as well,
    // this says that the command opens nothing at all.
    EXPECT_EQ(w.prompter.dialogsShown, c.modal ? QStringList{c.modal} : QStringList{}) << c.name;
  }
  // A blank file: "Folder Search", and Label8 keeps what it showed.
  w.dialog()->hide();
  // The text is read just before the call, since it depends on the cases that ran above; the check
  // is that it does not change, not what it is.
  const QString shown = control<QLabel>("Label8")->text();
  showFor("", w.window->folders());
  EXPECT_EQ(w.dialog()->activePage(), TPrintFle1::FolderSearch);
  EXPECT_EQ(control<QLabel>("Label8")->text(), shown);
}

TEST_F(PrintFilesTest, TheButtonsAndMenuItemsReachTheirDialogs) {
  const QString txt = write("b.txt", "text\r\n");
  w.window->PRINT_PATH = txt;
  // Clicks the real button instead of calling the handler as showFor does, so the connection
  // between the two is tested. The dialog is hidden first, so being visible afterwards proves that
  // this click showed it.
  const auto press = [&](QWidget* tab, const char* button) {
    w.dialog()->hide();
    w.prompter.dialogsShown.clear();
    w.window->setActiveTab(tab);
    // QAbstractButton is the common base of push and tool buttons, so one lookup serves both. A
    // missing button is reported and skipped, not dereferenced.
    auto* b = w.find<QAbstractButton>(button);
    EXPECT_TRUE(b) << button;
    if (b) b->click();
  };
  press(w.window->folders(), "PrintBtn");
  EXPECT_TRUE(w.dialog()->isVisible());
  EXPECT_EQ(w.find<QPushButton>("PrintBtn")->toolTip(), "Print Selected File");
  press(w.window->documents(), "PrntTxtBtn");
  EXPECT_TRUE(w.dialog()->isVisible());
  press(w.window->photos(), "PrintPicBtn");
  EXPECT_TRUE(w.dialog()->isVisible());
  press(w.window->organize(), "ORPrintBtn");
  EXPECT_EQ(w.prompter.dialogsShown, QStringList{"TOrgnPrnt1"});
  press(w.window->catalog(), "CTPrintBtn");
  EXPECT_EQ(w.prompter.dialogsShown, QStringList{"TCatlPrnt1"});
  for (const auto& [item, dialog] : {std::pair{"mnuPrntOrg", "TOrgnPrnt1"}, std::pair{"mnuPrntCatl", "TCatlPrnt1"}}) {
    w.prompter.dialogsShown.clear();
    // The folders tab is active on purpose: with it the general print command opens Print Files,
    // so a report dialog here can only come from the menu item itself.
    w.window->setActiveTab(w.window->folders());
    w.find<QAction>(item)->trigger();
    EXPECT_EQ(w.prompter.dialogsShown, QStringList{dialog}) << item;
  }
}

namespace {

// A record file with a short field, a wide one and a memo.
QString tableFile(const QString& path, const QList<QVector<QVariant>>& rows) {
  // The sizes matter to the layout: Code, at 5, is below the limit of 10 for a short field, while
  // Title and After are above it.
  cds::Dataset d({{"Code", cds::FieldType::String, 5},
                  {"Title", cds::FieldType::String, 80},
                  {"After", cds::FieldType::String, 30}});
  EXPECT_TRUE(d.open(path));
  EXPECT_TRUE(d.appendRows(rows));
  // Closed before the path is returned, so that the dialog opens a finished file which no other
  // dataset holds.
  d.close();
  return path;
}

}  // namespace

TEST_F(PrintFilesTest, TablePrintWithNoFieldChosenPrintsEveryFieldEachInItsOwnSlot) {
  // 10 characters of head, "HEAD" and six h, then 50 of tail, "Tail" and 46 t. A print that keeps
  // the last 50 characters shows the tail whole and nothing of "HEAD".
  const QString sixty = QString("HEAD%1").arg(QString(6, 'h')) + QString("Tail%1").arg(QString(46, 't'));
  ASSERT_EQ(sixty.size(), 60);
  const QString file = tableFile(w.path("t.cds"), {{"c1", "Long value that runs on well past twenty", "NEXT"},
                                                    {"c2", sixty, "after60"}});
  showFor(file, w.window->database());
  ASSERT_EQ(w.dialog()->activePage(), TPrintFle1::Database);
  auto* chosen = control<QListWidget>("ListBox2");
  EXPECT_EQ(chosen->count(), 0);
  ASSERT_EQ(w.printTo("t.pdf").status, Outcome::Status::Printed);
  // Read after the print: the list was empty before it, and printing with nothing chosen fills it
  // with all the fields in table order.
  QStringList names;
  for (int i = 0; i < chosen->count(); ++i) names << chosen->item(i)->text();
  EXPECT_EQ(names, (QStringList{"Code", "Title", "After"}));

  const QString pdf = w.pdf("t.pdf");
  const QString text = pdfLines(pdf, 1).join('\n');
  EXPECT_TRUE(text.contains("c1")) << text.toStdString();
  EXPECT_TRUE(text.contains(sixty.right(50)));
  EXPECT_FALSE(text.contains("HEAD"));
  // Each value first moves the pen by its own width and a gap of 1500, then is drawn: a short
  // field's value (size below 10) 3500 on from the left margin of 3000, a short text 6500 on
  // from the value before it.
  const auto words = pdfWords(pdf);
  // Turns a word's left edge into the layout's units: its share of the page width times 83000.
  const auto unitX = [](const testing_support::PdfWord& w) { return w.xMin / w.pageWidth * 83000; };
  // c1 is expected at 8000, and NEXT 8000 to the right of where the long text starts. The slack of
  // 300 units is well below the 1500 gap, so a missing gap would still show.
  EXPECT_NEAR(unitX(pdfWord(words, "c1")), 3000 + 3500 + 1500, 300);
  EXPECT_NEAR(unitX(pdfWord(words, "NEXT")) - unitX(pdfWord(words, "Long")), 6500 + 1500, 300);
  // The long text is wider than the 6500 given to a short one, and a value is moved by its own
  // width before it is drawn, so its start lies more than 8000 beyond c1.
  EXPECT_GT(unitX(pdfWord(words, "Long")) - unitX(pdfWord(words, "c1")), 6500 + 1500);

  // Chosen fields print alone, in the order chosen.
  auto* fields = control<QListWidget>("ListBox1");
  // The print above left all three fields chosen, so the list must be emptied before a choice of
  // one can be tested.
  control<QToolButton>("DelAllBtn")->click();
  // Rows count from 0, so row 2 is the third field, After.
  fields->setCurrentRow(2);
  control<QToolButton>("SelBtn")->click();
  control<QToolButton>("SelBtn")->click();  // the last entry stays chosen once
  EXPECT_EQ(chosen->count(), 1);
  ASSERT_EQ(w.printTo("after.pdf").status, Outcome::Status::Printed);
  const QString after = pdfLines(w.pdf("after.pdf"), 1).join('\n');
  EXPECT_TRUE(after.contains("after60"));
  EXPECT_FALSE(after.contains("c1"));
}

TEST_F(PrintFilesTest, TablePrintOfADatabaseFilePrintsItsFirstTable) {
  const QString file = w.path("two.sdb");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    // alpha is first both by creation and by name, so the test holds for either meaning of the
    // first table.
    ASSERT_TRUE(q.exec("CREATE TABLE alpha (name VARCHAR(20))"));
    ASSERT_TRUE(q.exec("INSERT INTO alpha VALUES ('fromalpha')"));
    ASSERT_TRUE(q.exec("CREATE TABLE beta (name VARCHAR(20))"));
    ASSERT_TRUE(q.exec("INSERT INTO beta VALUES ('frombeta')"));
    db.close();
  }
  // Qt wants no QSqlDatabase or QSqlQuery of a connection left when it is removed. The inner scope
  // has ended both, and the name "make" is free to be used again.
  QSqlDatabase::removeDatabase("make");
  showFor(file, w.window->folders());
  ASSERT_EQ(w.dialog()->activePage(), TPrintFle1::Database);
  ASSERT_EQ(w.printTo("s.pdf").status, Outcome::Status::Printed);
  const QString text = pdfLines(w.pdf("s.pdf"), 1).join('\n');
  EXPECT_TRUE(text.contains("fromalpha"));
  EXPECT_FALSE(text.contains("frombeta"));
}

// A value longer than a grid holds in its page (its head) prints by its own last 50 characters,
// a text's or a memo's first line's, read whole: not the 50 before the head's cut.
TEST_F(PrintFilesTest, TablePrintOfALongValuePrintsItsOwnEnd) {
  const QString tail = "thelastfiftycharactersofthisverylongvalue012345678";
  ASSERT_EQ(tail.size(), 50);
  const struct {
    const char* type;
    QString value;
  } cases[] = {
      {"VARCHAR(60000)", QString(39946, 'h') + tail},
      {"TEXT", QString(9950, 'h') + tail + "\nthe second line"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const QString file = w.path(QString("long%1.sdb").arg(++n));
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
      db.setDatabaseName(file);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(QString("CREATE TABLE t (v %1)").arg(c.type)));
      ASSERT_TRUE(q.prepare("INSERT INTO t VALUES (?)"));
      // Bound as a parameter, so the long value and its line break need no quoting in the SQL
      // text.
      q.addBindValue(c.value);
      ASSERT_TRUE(q.exec());
      db.close();
    }
    QSqlDatabase::removeDatabase("make");
    showFor(file, w.window->folders());
    ASSERT_EQ(w.dialog()->activePage(), TPrintFle1::Database);
    const QString pdfName = QString("long%1.pdf").arg(n);
    ASSERT_EQ(w.printTo(pdfName).status, Outcome::Status::Printed);
    const QString text = pdfLines(w.pdf(pdfName), 1).join('\n');
    EXPECT_TRUE(text.contains(tail)) << text.toStdString();
    // The last 50 characters hold no run of h. A value cut at the end of its head would print
    // nothing but h, so ten in a row show that the wrong end was taken.
    EXPECT_FALSE(text.contains("hhhhhhhhhh")) << text.toStdString();
  }
}

TEST_F(PrintFilesTest, PicturePagePrintsThePreviewsRectangleScaledToThePage) {
  const QString png = picture("red.png", {200, 100}, QColor(255, 0, 0));
  showFor(png, w.window->folders());
  ASSERT_EQ(w.dialog()->activePage(), TPrintFle1::Pictures);
  auto* image = control<QLabel>("Image1");
  // Smaller than the preview: the preview takes its size and is centred.
  EXPECT_EQ(image->size(), QSize(200, 100));
  // Integer division, as in the dialog: 75 / 2 gives 37, not 37.5.
  EXPECT_EQ(image->x(), (275 - 200) / 2);
  EXPECT_EQ(control<QLineEdit>("Edit1")->text(), "Picture of " + png);
  EXPECT_EQ(control<QLabel>("Label2")->text(), png + " Description");
  ASSERT_EQ(w.printTo("p.pdf").status, Outcome::Status::Printed);

  const QString pdf = w.pdf("p.pdf");
  EXPECT_EQ(pdfPages(pdf), 1);
  const int dpi = 100;
  // Rendered at 100 dpi, so the offset of 250 pixels at 300 dpi becomes about 83 pixels in this
  // picture.
  const QImage page = testing_support::pdfPicture(pdf, 1, dpi);
  ASSERT_FALSE(page.isNull());
  const QRect preview = image->geometry();
  const double W = page.width(), H = page.height();
  // Left edge moved by 250 pixels at 300 dpi; the preview's width and height give the right and
  // bottom edges, so a picture placed further right prints narrower.
  const double left = preview.x() / 275.0 * W + 250.0 / 300 * dpi, top = preview.y() / 291.0 * H;
  // With x = 37 the left edge is 0.135 W + 83, and the right edge is 200 / 275 = 0.727 W. The left
  // edge is taken off because width here means the printed picture's own width.
  const double width = preview.width() / 275.0 * W - left, height = preview.height() / 291.0 * H - top;
  // The samples below lie 3 pixels inside and outside the edges. A rectangle of 10 pixels or less
  // would leave them too little room to mean anything.
  ASSERT_GT(width, 10);
  ASSERT_GT(height, 10);
  // Limits rather than exact colours, since rendering may shift a colour a little.
  const auto isRed = [&](double x, double y) {
    const QColor c = page.pixelColor(int(x), int(y));
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
  };
  const auto isWhite = [&](double x, double y) { return page.pixelColor(int(x), int(y)).lightness() > 240; };
  // The middle and two opposite corners must be red, and a point just beyond each of the four
  // sides white. Together they fix the rectangle to within 3 pixels.
  EXPECT_TRUE(isRed(left + width / 2, top + height / 2));
  EXPECT_TRUE(isRed(left + 3, top + 3));
  EXPECT_TRUE(isRed(left + width - 3, top + height - 3));
  EXPECT_TRUE(isWhite(left - 3, top + height / 2));
  EXPECT_TRUE(isWhite(left + width + 3, top + height / 2));
  EXPECT_TRUE(isWhite(left + width / 2, top + height + 3));
  EXPECT_TRUE(isWhite(left + width / 2, top - 3));
  // No rule on a picture page; the description is there.
  const QString text = pdfLines(pdf, 1).join('\n');
  EXPECT_FALSE(text.contains("-----"));
  EXPECT_TRUE(text.contains("Description"));
}

TEST_F(PrintFilesTest, ThePreviewScrollBarsSizeAndMoveThePicture) {
  showFor(picture("big.png", {600, 600}, Qt::blue), w.window->folders());
  auto* image = control<QLabel>("Image1");
  auto* v = control<QScrollBar>("VScrollBar");
  auto* h = control<QScrollBar>("HScrollBar");
  const QSize before = image->size();
  EXPECT_EQ(before, QSize(235, 200));  // larger than the preview: it keeps the preview's size
  v->setValue(50);
  // The bar's value is a percentage of the working height, less 25. The width below follows the
  // same rule without the 25.
  EXPECT_EQ(image->height(), int(w.dialog()->WKHEIGHT * 50 / 100) - 25);
  h->setValue(40);
  EXPECT_EQ(image->width(), int(w.dialog()->WKWIDTH * 40 / 100));
  // From here the same two bars move the picture instead of sizing it. Each new value differs from
  // the last, which Qt needs to signal a change.
  control<QRadioButton>("RDPOS")->click();
  v->setValue(0);  // y = -25 lies above the panel: the picture comes back to 44
  EXPECT_EQ(image->y(), 44);
  h->setValue(10);
  EXPECT_EQ(image->x(), int(w.dialog()->WKWIDTH * 10 / 100));
  control<QLineEdit>("Edit1")->setText("My title");
  EXPECT_EQ(control<QLabel>("Label1")->text(), "My title");
}

TEST_F(PrintFilesTest, ALoadFailureIsShownAndTheRestOfTheSetUpRuns) {
  const QString bad = write("bad.png", "not a picture");
  showFor(bad, w.window->photos());
  ASSERT_FALSE(w.prompter.messages.isEmpty());
  EXPECT_TRUE(w.prompter.messages.last().text.contains(bad));
  // This label and the filter list are filled although the picture failed to load, so the error
  // must not leave the set-up early.
  EXPECT_EQ(control<QLabel>("Label8")->text(), bad);
  EXPECT_EQ(control<QComboBox>("CMBFILTER")->count(), w.window->TOTAL_FILTERS);

  // A FIFO is never read, so the window does not block on it.
  const QString fifo = w.path("pipe.txt");
  // Opening a FIFO to read normally waits until something opens it for writing, and nothing here
  // does. A dialog that tried would hang the test.
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  // Cleared so that the count of one below is the FIFO's message alone, without the one from the
  // bad picture.
  w.prompter.messages.clear();
  showFor(fifo, w.window->documents());
  ASSERT_EQ(w.prompter.messages.size(), 1);
  EXPECT_TRUE(control<QPlainTextEdit>("Memo1")->toPlainText().isEmpty());
}

TEST_F(PrintFilesTest, AFailedOrEmptyPrintIsReportedAndOKComesBack) {
  showFor(write("t.txt", "one\r\n"), w.window->documents());
  // The folder does not exist, so the job can start but cannot create its file.
  w.prompter.printFiles << w.path("no/such/folder/t.pdf");
  // The spy must exist before the click to see the signal. wait() counts only signals that arrive
  // after it is called, so the job has to end in a later turn of the event loop.
  QSignalSpy done(w.dialog(), &TPrintFle1::printFinished);
  control<QPushButton>("OKBtn")->click();
  ASSERT_TRUE(done.wait(testing_support::kPatientMs));
  EXPECT_EQ(w.dialog()->lastOutcome().status, Outcome::Status::Failed);
  EXPECT_TRUE(control<QPushButton>("OKBtn")->isEnabled());
  EXPECT_EQ(control<QPushButton>("CancelBtn")->text(), "Cancel");
  ASSERT_FALSE(w.prompter.messages.isEmpty());
  EXPECT_EQ(w.prompter.messages.last().icon, QMessageBox::Warning);

  // Nothing to print: no document, a message.
  control<QPlainTextEdit>("Memo1")->clear();
  EXPECT_EQ(w.printTo("empty.pdf").status, Outcome::Status::Empty);
  EXPECT_FALSE(QFile::exists(w.pdf("empty.pdf")));
  EXPECT_EQ(w.prompter.messages.last().icon, QMessageBox::Information);

  // A cancelled printer choice starts nothing.
  const int chosen = w.prompter.printersChosen;
  control<QPushButton>("OKBtn")->click();
  EXPECT_EQ(w.prompter.printersChosen, chosen + 1);
  EXPECT_FALSE(w.dialog()->isPrinting());
}

TEST_F(PrintFilesTest, TheWorkbookWindowPrintsItsGridOneLineARowEachCellCutToItsColumn) {
  TRastel1* workbook = w.window->database()->Rastel1();
  ASSERT_TRUE(workbook);
  const QString book = w.path("people.xlsx");
  QString error;
  // The last cell is 84 characters: W, 80 of w, and END. Losing END while the W still prints shows
  // that the cell is cut at its right end.
  ASSERT_TRUE(db::writeWorkbook(book, {db::Sheet::fromRows("People", {{"Ann", "Oslo", "short"},
                                                                       {"Bob", "Rome", "W" + QString(80, 'w') + "END"}})},
                                &error))
      << error.toStdString();
  ASSERT_TRUE(workbook->LoadWorkbook(book));
  // Set after the load, with a path other than the real file's, so finding it in the PDF shows
  // that the heading is taken from this label.
  workbook->findChild<QLabel*>("Label1")->setText("/data/people.xlsx");
  w.prompter.printFiles << w.pdf("grid.pdf");
  workbook->findChild<QPushButton*>("TPrintBtn")->click();
  // The test waits for the file itself. qWaitFor keeps the event loop running between its looks,
  // so the print can go on meanwhile.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(w.pdf("grid.pdf")); }, testing_support::kPatientMs));
  const QStringList lines = pdfLines(w.pdf("grid.pdf"), 1);
  const QString text = lines.join('\n');
  EXPECT_TRUE(text.contains("/data/people.xlsx"));
  EXPECT_EQ(lines.filter(QRegularExpression("^Ann\\s+Oslo\\s+short$")).size(), 1) << text.toStdString();
  // Anchored at both ends: the cut cell stays on its row's line, with nothing after it and no
  // second line for the rest.
  EXPECT_EQ(lines.filter(QRegularExpression("^Bob\\s+Rome\\s+Ww+$")).size(), 1) << text.toStdString();
  EXPECT_FALSE(text.contains("END"));
}
