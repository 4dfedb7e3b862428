// The organizer report and the album pictures: the wrap rule, the pages read back from PDF,
// and the dialog in a whole start-up with its queue.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include "platform/picture/Picture.h"
#include "tests/support/PdfProbe.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "tests/vardex/organizer/OrganizerFixture.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/organizer/OrganizePage.h"
#include "vardex/print/AlbumWrap.h"
#include "vardex/print/OrganizerPrint.h"
#include "vardex/print/PrinterSetting.h"
#include "vardex/print/TORPrint1.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace vardex::organizer;
using namespace vardex::reports;
using namespace testing_support;

namespace {

// The PDF helpers give points, the tests think in inches: a column at 4.35 inches is expected at
// 4.35 * 72 = 313.2 points.
constexpr double kPt = 72.0;  // points per inch

// Used as the default printer lookup, so that the dialog starts without a printer on any machine.
QString noDefaultPrinter() { return {}; }

// Works for both jobs, the report (OrgnPrnt1) and the pictures (OrgnPrntAlb), since they are built
// from the same printer and request and have the same start, finished signal and outcome. The job
// is destroyed on return; only its outcome is handed back.
template <typename Run>
::print::Outcome runToEnd(const QString& pdf, const OrganizerPrintRequest& request) {
  Run run(pdfPrinter(pdf), request);
  // The spy has to exist before start(), or a quick job could end unseen and the wait would run to
  // its time limit.
  QSignalSpy done(&run, &::print::PrintRun::finished);
  run.start();
  EXPECT_TRUE(done.wait(testing_support::kPatientMs));
  return run.outcome();
}

// "i" repeated, with blanks at the given (1-based) positions.
QString text(int length, std::initializer_list<int> blanks = {}) {
  QString s(length, u'i');  // narrow: a wrapped piece stays on the page
  // Positions count from 1 and must lie within the length.
  for (int b : blanks) s[b - 1] = u' ';
  return s;
}

// Turns pieces back into character ranges of the whole text, counted from 1. Each search starts
// where the last piece ended, which is needed because pieces made of the same letter would
// otherwise all be found at the front. For 100 characters with a blank at 45 it gives "1-44
// 46-100": the blank belongs to no piece. A piece that does not occur in the text gives a range
// starting at 0 and so fails the comparison.
QString positions(const QString& whole, const QStringList& pieces) {
  QStringList out;
  qsizetype from = 0;
  for (const QString& p : pieces) {
    const qsizetype at = whole.indexOf(p, from);
    out << QStringLiteral("%1-%2").arg(at + 1).arg(at + p.size());
    from = at + p.size();
  }
  return out.join(u' ');
}

// Writes a picture of one colour, so that a single point of the rendered page tells which picture
// lies there. The path is returned so that the call can stand inside a row of test data.
QString solidPicture(const QString& path, const QColor& colour, QSize size = {60, 60}) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(colour);
  EXPECT_TRUE(picture::write(img, path));
  return path;
}

// The colour at a point given in inches of a page rendered at 50 dpi.
QColor at(const QImage& page, double x, double y) { return page.pixelColor(qRound(x * 50), qRound(y * 50)); }
// Rendering may shift a colour a little. A difference below 40 in each channel allows for that and
// still keeps red, green, blue, yellow and white apart.
bool near(const QColor& a, const QColor& b) {
  return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

}  // namespace

TEST(AlbumWrap, PiecesOfADescription) {
  const struct {
    QString description;
    const char* pieces;  // as character positions
  } cases[] = {
      {text(40), "1-40"},
      {text(41), "1-41"},
      {text(100), "1-60 61-100"},
      {text(100, {45}), "1-44 46-100"},
      // After the blank at 45 the next break point is 80: the blank at 70 is passed over.
      {text(130, {45, 70, 85}), "1-44 46-84 86-130"},
      {text(90, {40}), "1-39 41-90"},
  };
  for (const auto& c : cases) {
    // Up to 41 characters without a blank stay whole, and a longer run is cut after 60. A blank
    // counts as a break from position 40 on and is dropped: with one at 40 the pieces are 1-39 and
    // 41-90.
    const QStringList pieces = wrapDescription(c.description);
    EXPECT_EQ(positions(c.description, pieces), c.pieces) << c.description.toStdString();
  }
  const struct {
    // Lengths in pairs on either side of each step, such as 80 and 81, so that a limit moved by
    // one character is noticed.
    int length, limit;
  } limits[] = {{40, 1}, {41, 4}, {80, 4}, {81, 5}, {200, 7}, {201, 8}, {250, 8}, {251, 9}, {290, 9}, {291, 10}};
  for (const auto& l : limits) EXPECT_EQ(descriptionPieceLimit(l.length), l.limit) << l.length;
  // A long text of words is cut into no more pieces than its limit.
  QString words;
  while (words.size() < 300) words += "word ";
  // The loop ends at exactly 300 characters, longer than any length in the table above.
  EXPECT_LE(wrapDescription(words).size(), descriptionPieceLimit(words.size()));
}

TEST(AlbumWrap, APictureKeepsItsProportionsCentredInItsSquare) {
  // The width decides: 200 shrinks to 3, so 100 becomes 1.5, and the spare 1.5 is split above and
  // below, which puts the top at 1.25 + 0.75 = 2.0.
  EXPECT_EQ(fitCentred({200, 100}, {0.3, 1.25, 3, 3}), QRectF(0.3, 2.0, 3, 1.5));
  // Here the height decides: 10 by 40 becomes 0.75 by 3, with (3 - 0.75) / 2 = 1.125 free on each
  // side.
  EXPECT_EQ(fitCentred({10, 40}, {0, 0, 3, 3}), QRectF(1.125, 0, 0.75, 3));
}

TEST(OrganizerReportPages, TenEmptyGroupsWithTheirRules) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("report.pdf");
  // A request with nothing in it still has the ten fixed groups in its tree, so the report is
  // never blank.
  ASSERT_EQ(runToEnd<OrgnPrnt1>(pdf, {}).status, ::print::Outcome::Status::Printed);
  EXPECT_EQ(pdfPages(pdf), 1);
  const QList<PdfWord> words = pdfWords(pdf);
  const QStringList firstWords = {"Photo", "Video", "Music", "Sounds/Waves", "Documents",
                                  "Text/System", "Database", "Internet", "Favorites", "Archive"};
  for (int i = 0; i < firstWords.size(); ++i) {
    // The column heading "Photo Album / Play List" comes first.
    PdfWord w;
    // Only words below 1.3 inches count, which leaves the column headings out of the search.
    for (const PdfWord& candidate : words)
      if (candidate.text == firstWords[i] && candidate.yMin > 1.3 * kPt) {
        w = candidate;
        break;
      }
    EXPECT_NEAR(w.xMin, 0.5 * kPt, 1) << firstWords[i].toStdString();
    // An empty group takes 0.37 inch with its rule, so the tenth, Archive, stands at 1.47 + 9 *
    // 0.37 = 4.80.
    EXPECT_NEAR(w.yMin, (1.47 + 0.37 * i) * kPt, 1) << firstWords[i].toStdString();
  }
  const QStringList lines = pdfLines(pdf, 1);
  // The rule under a group follows the length of its caption: 12 + 5 = 17 hyphens for Photo
  // Albums, 7 + 4 = 11 for Archive.
  EXPECT_TRUE(lines.contains(QString(QStringLiteral("Photo Albums").size() + 5, u'-')));
  EXPECT_TRUE(lines.contains(QString(QStringLiteral("Archive").size() + 4, u'-')));
  EXPECT_TRUE(lines.contains(QString(154, u'-')));
  EXPECT_NEAR(pdfWord(words, "Description").xMin, 2.8 * kPt, 1);
  QByteArray fonts;
  runProgram("pdffonts", {pdf}, &fonts);
  // Bold type is off unless the request asks for it, so no bold face may appear among the fonts of
  // the PDF.
  EXPECT_FALSE(fonts.contains("Bold")) << fonts.toStdString();
}

TEST(OrganizerReportPages, GroupsListsAndFilesAtTheirColumns) {
  QTemporaryDir dir;
  OrganizerPrintRequest request;
  request.bold = true;  // as the main window's organizer label with bold type on
  // Group 0 is Photo Albums. The returned reference is what ties the file below to this album.
  const NodeRef trip = request.tree.addList(0, {"Trip", " ", "summer", "A"}, "Trip - summer", -1);
  request.tree.addFile(trip, {"beach.jpg", "/p/beach.jpg", "sand", "A"}, "beach.jpg - sand", -1);
  const QString pdf = dir.filePath("report.pdf");
  ASSERT_EQ(runToEnd<OrgnPrnt1>(pdf, request).status, ::print::Outcome::Status::Printed);
  const QList<PdfWord> words = pdfWords(pdf);
  // Photo Albums at 1.47 with its rule at 1.62; the album at 1.84; the file at 2.06.
  const struct {
    const char* text;
    double x, y;
  } placed[] = {{"Trip", 0.7, 1.84}, {"summer", 2.8, 1.84}, {"beach.jpg", 1.0, 2.06},
                {"sand", 2.8, 2.06}, {"/p/beach.jpg", 5.3, 2.06}, {"Video", 0.5, 2.28}};
  for (const auto& p : placed) {
    const PdfWord w = pdfWord(words, p.text);
    EXPECT_NEAR(w.xMin, p.x * kPt, 1) << p.text;
    EXPECT_NEAR(w.yMin, p.y * kPt, 1) << p.text;
  }
  EXPECT_NEAR(pdfWord(words, "Time:").xMin, 0.3 * kPt, 1);
  EXPECT_NEAR(pdfWord(words, "Time:").yMin, 0.32 * kPt, 1);
  QByteArray fonts;
  runProgram("pdffonts", {pdf}, &fonts);
  EXPECT_TRUE(fonts.contains("DejaVuSans-Bold")) << fonts.toStdString();
}

// Three pictures a page at 1.25, 4.55 and 7.85 inches, each in its 3-inch square, name and
// description beside it; the album's whole name finds it, " - " and all.
TEST(AlbumPicturesPages, ThreeAPageWithNamesAndWrappedDescriptions) {
  QTemporaryDir dir;
  OrganizerPrintRequest request;
  // The name itself contains the " - " that also joins name and description in the tree's text, so
  // cutting "A - B - two" at the first one would look for an album called "A".
  request.album = "A - B";
  // Another album comes first in the group, so a job that simply took the first would print no
  // pictures.
  request.tree.addList(0, {"Other", " ", "", "A"}, "Other", -1);
  const NodeRef album = request.tree.addList(0, {"A - B", " ", "two", "A"}, "A - B - two", -1);
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue, QColor(255, 200, 0)};
  // One description for each layout: a single full line, one that has to be wrapped (60 and 40
  // characters), a short one and none at all.
  const QString descriptions[] = {text(40), text(100), "short", ""};
  for (int i = 0; i < 4; ++i) {
    // The first picture is twice as wide as high: it keeps its shape in its square.
    const QString path = solidPicture(dir.filePath(QStringLiteral("p%1.png").arg(i)), colours[i],
                                      i == 0 ? QSize(120, 60) : QSize(60, 60));
    request.tree.addFile(album, {QStringLiteral("pic%1.png").arg(i), path, descriptions[i], "A"}, "", -1);
  }
  const QString pdf = dir.filePath("album.pdf");
  ASSERT_EQ(runToEnd<OrgnPrntAlb>(pdf, request).status, ::print::Outcome::Status::Printed);
  ASSERT_EQ(pdfPages(pdf), 2);

  // 50 dpi is the scale that at() reckons with; the two have to change together.
  const QImage first = pdfPicture(pdf, 1, 50), second = pdfPicture(pdf, 2, 50);
  // Centre of each square at (1.8, y + 1.5).
  EXPECT_TRUE(near(at(first, 1.8, 1.25 + 1.5), Qt::red));
  // The 120 by 60 picture becomes 3 by 1.5 inches and fills its square from 0.75 to 2.25 below the
  // top, so 0.6 is still paper.
  EXPECT_TRUE(near(at(first, 1.8, 1.25 + 0.6), Qt::white));  // above the wide picture's band
  EXPECT_TRUE(near(at(first, 1.8, 4.55 + 1.5), Qt::green));
  EXPECT_TRUE(near(at(first, 1.8, 7.85 + 1.5), Qt::blue));
  // The square runs from 0.3 to 3.3 inches across.
  EXPECT_TRUE(near(at(first, 3.4, 7.85 + 1.5), Qt::white));  // just right of the square
  EXPECT_TRUE(near(at(second, 1.8, 1.25 + 1.5), QColor(255, 200, 0)));

  const QList<PdfWord> words = pdfWords(pdf);
  // A one-line description starts 0.35 inch below the top of the picture, a wrapped one already at
  // 0.22. An x of -1 means that only the height is compared.
  const struct {
    QString text;
    int page;
    double x, y;
  } placed[] = {
      {"pic0.png", 1, 4.35, 1.25},     {text(40), 1, 4.35, 1.25 + 0.35}, {"pic1.png", 1, 4.35, 4.55},
      {text(60), 1, 4.35, 4.55 + 0.22}, {"pic3.png", 2, 4.35, 1.25},     {"Pictures", 1, -1, 0.6},
  };
  for (const auto& p : placed) {
    const PdfWord w = pdfWord(words, p.text, p.page);
    EXPECT_EQ(w.page, p.page) << p.text.toStdString();
    if (p.x >= 0) {
      EXPECT_NEAR(w.xMin, p.x * kPt, 1) << p.text.toStdString();
    }
    EXPECT_NEAR(w.yMin, p.y * kPt, 1) << p.text.toStdString();
  }
  // The second piece one 10-point line lower.
  const PdfWord cut = pdfWord(words, text(60), 1);
  // The second piece is 40 letters long and so reads the same as the whole description of the
  // first picture. Only the one below the cut line is the piece wanted.
  PdfWord tail;
  for (const PdfWord& w : words)
    if (w.text == text(40) && w.yMin > cut.yMin) tail = w;
  // Between 0.14 and 0.19 inch is 10.08 to 13.68 points, room for the spacing of a 10-point line
  // but not for an empty line in between.
  EXPECT_GT(tail.yMin - cut.yMin, 0.14 * kPt);
  EXPECT_LT(tail.yMin - cut.yMin, 0.19 * kPt);
  EXPECT_NEAR(pdfWord(words, "Date:").xMin, 0.2 * kPt, 1);
  EXPECT_NEAR(pdfWord(words, "Time:").yMin, 0.3 * kPt, 1);
  // The rule of 182 hyphens runs to the page's edge (what lies beyond is cut off).
  const QStringList lines = pdfLines(pdf, 1);
  // A line counts as the rule only if every character in it is a hyphen; 150 is enough because the
  // end of the rule is lost at the edge.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
    return l.size() >= 150 && l.count(u'-') == l.size();
  }));
}

// The pictures print takes the organizer label's family for its headings and body; the report
// keeps the printing default whatever the label's family.
TEST(AlbumPicturesPages, TheHeadingsTakeTheOrganizerLabelsFamily) {
  QTemporaryDir dir;
  OrganizerPrintRequest request;
  request.album = "Trip";
  request.family = "DejaVu Serif";
  const NodeRef album = request.tree.addList(0, {"Trip", " ", "", "A"}, "Trip", -1);
  request.tree.addFile(album, {"beach.png", solidPicture(dir.filePath("b.png"), Qt::red), "sand", "A"}, "", -1);
  const struct {
    bool pictures;
    const char* family;
    const char* other;
  } cases[] = {{true, "DejaVuSerif", "DejaVuSans"}, {false, "DejaVuSans", "DejaVuSerif"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pictures ? "pictures" : "report");
    const QString pdf = dir.filePath(c.pictures ? "album.pdf" : "report.pdf");
    // Both jobs get the same request, so the difference in fonts comes from the job alone.
    const auto outcome = c.pictures ? runToEnd<OrgnPrntAlb>(pdf, request) : runToEnd<OrgnPrnt1>(pdf, request);
    ASSERT_EQ(outcome.status, ::print::Outcome::Status::Printed);
    QByteArray fonts;
    runProgram("pdffonts", {pdf}, &fonts);
    EXPECT_TRUE(fonts.contains(c.family)) << fonts.toStdString();
    // The blank after the name stands for the end of the font's name in the pdffonts table, so
    // "DejaVuSans" does not match a longer name that begins with it.
    EXPECT_FALSE(fonts.contains(QByteArray(c.other) + " ")) << fonts.toStdString();
  }
}

TEST(AlbumPicturesPages, AMissingPictureIsNamedAndAnUnknownAlbumPrintsItsHeadingOnly) {
  QTemporaryDir dir;
  OrganizerPrintRequest request;
  request.album = "Trip";
  const NodeRef album = request.tree.addList(0, {"Trip", " ", "", "A"}, "Trip", -1);
  // No file is written at this path. The job must go on and end as Printed, with a message in the
  // place of the picture.
  request.tree.addFile(album, {"gone.jpg", dir.filePath("gone.jpg"), "lost", "A"}, "", -1);
  const QString pdf = dir.filePath("album.pdf");
  ASSERT_EQ(runToEnd<OrgnPrntAlb>(pdf, request).status, ::print::Outcome::Status::Printed);
  EXPECT_TRUE(pdfLines(pdf, 1).join('\n').contains("Cannot Print Image - Trip"));
  const PdfWord cannot = pdfWord(pdfWords(pdf), "Cannot");
  // The message starts at the top left corner of the square the picture would have had.
  EXPECT_NEAR(cannot.xMin, 0.3 * kPt, 1);
  EXPECT_NEAR(cannot.yMin, 1.25 * kPt, 1);

  request.album = "Nowhere";
  const QString empty = dir.filePath("empty.pdf");
  // An album that is not in the tree is no failure either: the heading repeats the requested name
  // and no file of another album slips in.
  ASSERT_EQ(runToEnd<OrgnPrntAlb>(empty, request).status, ::print::Outcome::Status::Printed);
  EXPECT_EQ(pdfPages(empty), 1);
  EXPECT_FALSE(pdfLines(empty, 1).join('\n').contains("gone.jpg"));
  EXPECT_TRUE(pdfLines(empty, 1).contains("Pictures in Photo Album - Nowhere"));
}

// The dialog.

namespace {

struct AlbumSession : VardexSession {
  TTamsel1* w = nullptr;
  TORPrint1* dialog = nullptr;
  AlbumSession() {
    PrinterSetting::setDefaultLookup(&noDefaultPrinter);
    printerSetting().clear();
    QDir().mkpath(path("p"));
    const QString p1 = solidPicture(path("p/p1.png"), Qt::red);
    // Written before start(), because the organizer is read during start-up. The albums end in A;
    // Clips ends in V and must not turn up in the dialog's list of albums.
    writeOrganizer(*this, {"A - B|@| |@|two|@|A", "Trip|@| |@|x|@|A", "Clips|@| |@|vid|@|V"},
                   {"A - B|@|p1.png|@|" + p1 + "|@|d|@|A"});
    w = &start();
    dialog = qobject_cast<TORPrint1*>(w->tools().ORPrint1);
  }
  ~AlbumSession() { printerSetting().clear(); }
};

}  // namespace

TEST(AlbumPrintDialog, F5ShowsItWithTheAlbumsWholeNamesAndGuardedChoices) {
  AlbumSession s;
  ASSERT_NE(s.dialog, nullptr);
  s.w->OrganizePage1->PrintAlbumsandPlayLists1->trigger();
  ASSERT_TRUE(s.dialog->isVisible());
  EXPECT_EQ(s.dialog->windowTitle(), "Print Photo Albums and Play Lists");
  auto* albums = s.dialog->findChild<QComboBox*>("CMBALBUMS");
  // Two of the three lists written by the session, with "A - B" kept whole.
  ASSERT_EQ(albums->count(), 2);
  EXPECT_EQ(albums->itemText(0), "A - B");
  EXPECT_EQ(albums->itemText(1), "Trip");
  auto* report = s.dialog->findChild<QRadioButton*>("RDOPTION1");
  auto* pictures = s.dialog->findChild<QRadioButton*>("RDOPTION2");
  EXPECT_TRUE(pictures->isChecked());
  EXPECT_EQ(report->toolTip(), "Print Photo Album and Play List Report");
  report->click();
  EXPECT_TRUE(report->isChecked());
  EXPECT_FALSE(pictures->isChecked());
  // The report covers the whole organizer, so there is no album to choose while it is selected.
  EXPECT_FALSE(albums->isEnabled());
  report->click();  // a second click leaves the choice as it is
  EXPECT_TRUE(report->isChecked());
  pictures->click();
  EXPECT_FALSE(report->isChecked());
  EXPECT_TRUE(albums->isEnabled());
  // Cancel hides the idle dialog; the choice stays for the next showing.
  s.dialog->CancelBtn->click();
  EXPECT_FALSE(s.dialog->isVisible());
}

TEST(AlbumPrintDialog, TwoQuickOksPrintTwiceTheAlbumNamedWithItsWholeName) {
  AlbumSession s;
  s.dialog->show();
  // The two answers wait in different lists: the first OK asks for a printer and takes its file
  // from printFiles, while the second finds the printer already set and is only asked for a file.
  s.prompter.printFiles << s.path("one.pdf");
  s.prompter.files << s.path("two.pdf");
  QSignalSpy finished(s.dialog, &TORPrint1::printFinished);
  s.dialog->OKBtn1->click();
  s.dialog->OKBtn1->click();
  // OK stays on during a print, unlike in the catalog dialog, because a further job is queued
  // instead of refused.
  EXPECT_TRUE(s.dialog->OKBtn1->isEnabled());
  // One wait may see one end or both, so the count is checked again before waiting on. A wait that
  // runs out of time ends the loop, and the count below then fails.
  while (finished.count() < 2 && finished.wait(testing_support::kPatientMs)) {
  }
  ASSERT_EQ(finished.count(), 2);
  for (const char* name : {"one.pdf", "two.pdf"}) {
    const QString pdf = s.path(name);
    ASSERT_EQ(pdfPages(pdf), 1) << name;
    EXPECT_TRUE(pdfLines(pdf, 1).contains("Pictures in Photo Album - A - B")) << name;
    EXPECT_NEAR(pdfWord(pdfWords(pdf), "p1.png").xMin, 4.35 * kPt, 1) << name;
  }
  EXPECT_EQ(s.dialog->CancelBtn->text(), "Cancel");
}

TEST(AlbumPrintDialog, StopEndsTheRunningJobAndDropsTheWaitingOnes) {
  AlbumSession s;
  s.dialog->show();
  s.dialog->findChild<QRadioButton*>("RDOPTION1")->click();
  s.prompter.printFiles << s.path("one.pdf");
  s.prompter.files << s.path("two.pdf");
  // Holds the first job inside its row hook, so that the second OK and the Stop surely come while
  // it is running.
  QSemaphore entered, go;
  s.dialog->rowHook = [&] {
    entered.release();
    go.acquire();
  };
  QSignalSpy finished(s.dialog, &TORPrint1::printFinished);
  s.dialog->OKBtn1->click();
  ASSERT_TRUE(entered.tryAcquire(1, 20000));
  s.dialog->OKBtn1->click();
  // The count includes the running job as well as the one waiting behind it.
  EXPECT_EQ(s.dialog->jobsQueued(), 2);
  EXPECT_EQ(s.dialog->CancelBtn->text(), "Stop");
  s.dialog->CancelBtn->click();
  EXPECT_TRUE(s.dialog->isVisible());
  // Far more permits than needed, so the hook cannot block again however many rows the job passes
  // before it sees the stop.
  go.release(1000);
  ASSERT_TRUE(finished.wait(testing_support::kPatientMs));
  EXPECT_EQ(finished[0][0].value<::print::Outcome>().status, ::print::Outcome::Status::Stopped);
  // The waiting job is dropped along with the running one, so neither PDF may exist at the end.
  EXPECT_EQ(s.dialog->jobsQueued(), 0);
  EXPECT_EQ(s.dialog->CancelBtn->text(), "Cancel");
  EXPECT_FALSE(QFileInfo::exists(s.path("one.pdf")));
  EXPECT_FALSE(QFileInfo::exists(s.path("two.pdf")));
}
