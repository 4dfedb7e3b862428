/*
 * Prints into PDF files in temporary folders and checks what lands on paper and on disk. The page
 * tests that print begin a PrintJob themselves, draw through UnitPage or InchPage, and call end()
 * before the PDF is read back, because the file is complete only then. The PrintRun tests hand a
 * body to a run instead, let runToEnd wait for its finished signal, then compare the outcome with
 * the files left in the folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <stdexcept>

#include "platform/print/InchPage.h"
#include "platform/print/PageHeaders.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrintRun.h"
#include "platform/print/UnitPage.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PdfProbe.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/Waits.h"

using namespace print;
using testing_support::pdfLines;
using testing_support::pdfPages;
using testing_support::pdfPrinter;
using testing_support::pdfPicture;
using testing_support::pdfWord;
using testing_support::pdfWords;

namespace {

// A PDF page 415 points wide at 72 dpi: 415 pixels for 83000 units, so one unit is 1/200 pixel
// and the halves are easy to reach.
std::unique_ptr<QPdfWriter> smallPage(const QString& path) {
  auto w = std::make_unique<QPdfWriter>(path);
  w->setResolution(72);
  w->setPageSize(QPageSize(QSizeF(415, 540), QPageSize::Point));
  // With no margins the printable width is the full 415 points. A margin would shrink it and move
  // the halves away from the round unit values the rounding test uses.
  w->setPageMargins(QMarginsF(0, 0, 0, 0));
  return w;
}

// The spy must be connected before start(), and its wait() counts only signals that arrive while
// it waits, so finished has to come through the event loop. A timeout is recorded with EXPECT,
// since ASSERT cannot be used in a function that returns a value; the outcome is returned either
// way.
Outcome runToEnd(PrintRun& run) {
  QSignalSpy done(&run, &PrintRun::finished);
  run.start();
  EXPECT_TRUE(done.wait(testing_support::kPatientMs));
  return run.outcome();
}

}  // namespace

TEST(UnitPage, RoundsHalvesToTheEvenPixel) {
  QTemporaryDir dir;
  auto device = smallPage(dir.filePath("a.pdf"));
  PrintJob job(device.get());
  UnitPage page(job);
  ASSERT_DOUBLE_EQ(page.WkXRes, 415.0 / 83000);
  // x units -> x/200 pixels; qRound would move every half up.
  const struct {
    double units;
    int pixels;
  } cases[] = {{100, 0}, {300, 2}, {500, 2}, {700, 4}, {900, 4}, {299, 1}, {301, 2}, {0, 0}};
  // 300 and 500 units are 1.5 and 2.5 pixels and both give 2, the even neighbour. 299 and 301
  // units are 1.495 and 1.505 pixels, so they simply go to the nearest pixel, 1 and 2.
  for (const auto& c : cases) EXPECT_EQ(page.px(c.units), c.pixels) << c.units;
}

TEST(UnitPage, APageIsDueOnlyPastTheMarginAndTheFirstNeedsNoFeed) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.pdf");
  auto device = smallPage(path);
  PrintJob job(device.get());
  ASSERT_TRUE(job.begin("T"));
  UnitPage page(job);
  int headers = 0;
  // A minimal header that counts its calls and says where the body may start. The page has to
  // continue from PRINT_Y once the header returns, which is why Y is expected to be 9000
  // afterwards.
  const auto header = [&] {
    ++headers;
    page.PRINT_Y = 9000;
  };
  ASSERT_TRUE(page.breakIfDue(UnitPage::kLineMargin, header));  // Y == PageY: header, no feed
  EXPECT_EQ(headers, 1);
  EXPECT_EQ(job.pages(), 1);
  EXPECT_EQ(page.Y, 9000);
  page.Y = 99500;  // exactly at the limit: no page yet
  ASSERT_TRUE(page.breakIfDue(UnitPage::kLineMargin, header));
  EXPECT_EQ(headers, 1);
  // One unit past 99500 is enough, so the limit itself still belongs to the old page. The feed and
  // the header go together: both counts move from 1 to 2.
  page.Y = 99501;
  ASSERT_TRUE(page.breakIfDue(UnitPage::kLineMargin, header));
  EXPECT_EQ(headers, 2);
  EXPECT_EQ(job.pages(), 2);
  ASSERT_TRUE(job.end());
  EXPECT_EQ(pdfPages(path), 2);
}

TEST(PageHeaders, ListingHeaderPrintsDatePageNumberTitleAndRule) {
  QTemporaryDir dir;
  const QString path = dir.filePath("h.pdf");
  auto printer = pdfPrinter(path);
  PrintJob job(printer.get(), printer.get());
  ASSERT_TRUE(job.begin("Print - Text Files"));
  UnitPage page(job);
  // A fixed time makes the printed text predictable, and its single-digit hour, minute and second
  // show that each is padded to two digits.
  HeaderClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))};
  listingHeader(page, 4, clock);
  EXPECT_EQ(page.PAGENO, 2);
  EXPECT_EQ(page.PRINT_Y, 5800);
  ASSERT_TRUE(job.end());
  const QStringList lines = pdfLines(path, 1);
  const QString all = lines.join('\n');
  EXPECT_TRUE(all.contains("Page No")) << all.toStdString();
  EXPECT_TRUE(all.contains(clock.dateText())) << all.toStdString();
  EXPECT_TRUE(all.contains("09:07:03")) << all.toStdString();
  EXPECT_TRUE(all.contains("Print - Text Files"));
  EXPECT_TRUE(all.contains(QString(100, '-')));
}

// A run's PDF appears only when the job completes; a stopped, failed or empty job leaves what
// was there before.
TEST(PrintRun, ThePdfIsPutInPlaceOnlyWhenTheJobCompletes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.pdf");
  // Makes a body that prints n pages. The first page is there once begin() succeeds, so newPage()
  // is called only between pages; calling it for page 0 too would give n + 1. One report per page
  // accounts for the three progress signals expected below.
  const auto lines = [](int n) {
    return [n](PrintJob& job, RunContext& context) -> Outcome {
      if (!job.begin("Lines")) return {Outcome::Status::Failed, job.errorString()};
      for (int i = 0; i < n; ++i) {
        if (i) job.newPage();
        job.textAt(100, 100, QString("line %1").arg(i));
        context.report(QString("page %1").arg(i + 1));
      }
      return {Outcome::Status::Printed, {}};
    };
  };
  {
    // The mask is fixed so the file mode can be compared exactly: 0666 without the bits of 027 is
    // 0640. It belongs to the whole process, so the old one is put back as soon as the run has
    // ended.
    const mode_t mask = ::umask(027);
    PrintRun run(pdfPrinter(path), lines(3));
    QSignalSpy progress(&run, &PrintRun::progress);
    const Outcome o = runToEnd(run);
    ::umask(mask);
    EXPECT_EQ(o.status, Outcome::Status::Printed);
    EXPECT_EQ(o.pages, 3);
    EXPECT_EQ(progress.size(), 3);
  }
  ASSERT_EQ(pdfPages(path), 3);
  // A printed file is the user's like any other: the usual mode, not a private one.
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
  const QByteArray before = testing_support::readFile(path);

  // The ways a job can end without a print. In the first the body asks for a stop and still
  // returns Printed, so the stop must win over the returned status. In the second an exception has
  // to become Failed instead of escaping the run. The last never begins the job.
  struct Case {
    const char* name;
    Body body;
    Outcome::Status status;
  } cases[] = {
      {"stopped", [](PrintJob& job, RunContext& context) -> Outcome {
         job.begin("S");
         context.requestStop();
         return {Outcome::Status::Printed, {}};
       }, Outcome::Status::Stopped},
      {"thrown", [](PrintJob& job, RunContext&) -> Outcome {
         job.begin("F");
         throw std::runtime_error("bad picture");
       }, Outcome::Status::Failed},
      {"empty", [](PrintJob&, RunContext&) -> Outcome { return {Outcome::Status::Empty, "nothing"}; },
       Outcome::Status::Empty},
  };
  // Every case aims at the path that already holds the three-page PDF, so the byte comparison
  // shows that the old file was neither replaced nor truncated. Hidden files are listed too,
  // because a work file may have a name starting with a dot.
  for (Case& c : cases) {
    PrintRun run(pdfPrinter(path), c.body);
    const Outcome o = runToEnd(run);
    EXPECT_EQ(o.status, c.status) << c.name;
    EXPECT_EQ(testing_support::readFile(path), before) << c.name;
    // No work file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.pdf"}) << c.name;
  }
  // An exception thrown before begin() is handled as well, and its text reaches the user
  // unchanged.
  PrintRun thrown(pdfPrinter(path), [](PrintJob&, RunContext&) -> Outcome { throw std::runtime_error("bad picture"); });
  EXPECT_EQ(describe(runToEnd(thrown)), "bad picture");
}

TEST(PrintRun, AJobThatCannotBeginFails) {
  QTemporaryDir dir;
  // Neither folder in this path exists, so there is nowhere to create the PDF.
  const QString path = dir.filePath("missing/folder/out.pdf");
  PrintRun run(pdfPrinter(path), [](PrintJob& job, RunContext&) -> Outcome {
    if (!job.begin("X")) return {Outcome::Status::Failed, job.errorString()};
    return {Outcome::Status::Printed, {}};
  });
  const Outcome o = runToEnd(run);
  EXPECT_EQ(o.status, Outcome::Status::Failed);
  EXPECT_FALSE(o.message.isEmpty());
  EXPECT_FALSE(QFile::exists(path));
}

// A disk that fills while the PDF is written (here a file-size limit): the run must end failed,
// leave no part of the PDF behind and keep the older file of that name whole.
TEST(PrintRun, APdfThatCannotBeCompletedFailsAndLeavesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.pdf");
  testing_support::writeFile(path, "older print");
  QImage noise(400, 400, QImage::Format_RGB32);
  quint32 seed = 12345;
  // A fixed linear congruential generator fills the picture; the assignment both steps the seed
  // and supplies the pixel, and unsigned overflow simply wraps. Noise hardly compresses, so even a
  // single page outgrows the 64 KiB limit, which a plain colour would not.
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, seed = seed * 1664525u + 1013904223u);
  for (const int pages : {1, 12}) {
    SCOPED_TRACE(pages);
    // Once begin() has succeeded the body reports Printed whatever happens to the file, so the
    // Failed status expected below has to come from the run noticing that the PDF could not be
    // written.
    PrintRun run(pdfPrinter(path), [&noise, pages](PrintJob& job, RunContext&) -> Outcome {
      if (!job.begin("Noise")) return {Outcome::Status::Failed, job.errorString()};
      for (int i = 0; i < pages; ++i) {
        if (i) job.newPage();
        job.textAt(100, 100, QString("page %1").arg(i + 1));
        job.pictureAt(noise, QRect(100, 200, 1200, 1200));
      }
      return {Outcome::Status::Printed, {}};
    });
    Outcome o;
    {
      testing_support::FileSizeLimit full(64 * 1024);
      // Without a working limit the run would succeed and the test would prove nothing about a
      // full disk.
      ASSERT_TRUE(full.ok());
      o = runToEnd(run);
    }
    EXPECT_EQ(o.status, Outcome::Status::Failed) << describe(o).toStdString();
    EXPECT_TRUE(o.message.startsWith(path + " could not be written: ")) << o.message.toStdString();
    EXPECT_EQ(testing_support::readFile(path), "older print");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.pdf"});
  }
}

// Inch layouts land where a ruler on the paper says: text by its top-left corner, centred text
// across the given width, pictures filling their rectangle and nothing beyond it.
TEST(InchPage, PlacesTextsAndPicturesInInchesFromTheTopLeft) {
  QTemporaryDir dir;
  const QString path = dir.filePath("inch.pdf");
  auto printer = pdfPrinter(path);
  printer->setPageSize(QPageSize(QPageSize::Letter));
  PrintJob job(printer.get(), printer.get());
  ASSERT_TRUE(job.begin("Inches"));
  InchPage page(job);
  EXPECT_DOUBLE_EQ(page.xResolution(), printer->resolution());
  EXPECT_EQ(page.px(0.2), qRound(0.2 * printer->resolution()));
  page.setFontPoints(8);
  page.textAt(0.3, 0.2, "Date:");
  page.setFontPoints(12);
  // Centred across 8 inches, the middle of the text belongs at 4 inches, or 288 points, whatever
  // the width of the word in the font used.
  page.textCentred(8, 0.55, "Centred");
  QImage picture(30, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // The rectangle is x, y, width and height, so the picture covers 1 to 4 inches across and 2 to
  // 3.5 down. The square source has to be stretched to fill it.
  page.pictureAt(picture, QRectF(1, 2, 3, 1.5));
  ASSERT_TRUE(job.end());

  const auto words = pdfWords(path);
  const auto date = pdfWord(words, "Date:");
  EXPECT_NEAR(date.xMin, 0.3 * 72, 1.0);
  EXPECT_NEAR(date.yMin, 0.2 * 72, 1.0);
  EXPECT_NEAR(date.yMax - date.yMin, 8 * 1.17, 2.5);  // an 8-point line
  const auto centred = pdfWord(words, "Centred");
  EXPECT_NEAR((centred.xMin + centred.xMax) / 2, 4 * 72, 1.5);
  EXPECT_NEAR(centred.yMin, 0.55 * 72, 1.0);

  // At 72 dpi one pixel of the rendered page is one point, so inches times 72 give the pixel to
  // look at.
  const QImage shot = pdfPicture(path, 1, 72);
  ASSERT_FALSE(shot.isNull());
  const auto at = [&](double x, double y) { return shot.pixelColor(qRound(x * 72), qRound(y * 72)); };
  // The picture is stored compressed: its colour comes back within a few steps.
  const auto red = [](QColor c) { return c.red() > 230 && c.green() < 40 && c.blue() < 40; };
  EXPECT_TRUE(red(at(2.5, 2.75)));
  EXPECT_TRUE(red(at(1.05, 2.05)));
  // These probes lie 0.1 inch, about 7 pixels, outside the left, bottom and right edges, far
  // enough to miss any blending at the border.
  EXPECT_EQ(at(0.9, 2.75), QColor(Qt::white));
  EXPECT_EQ(at(2.5, 3.6), QColor(Qt::white));
  EXPECT_EQ(at(4.1, 2.75), QColor(Qt::white));
}
