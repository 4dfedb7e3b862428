/*
 * Prints the organizer tree as a text report, or one photo album's pictures in 3-inch squares.
 * Both prints open the job under its title and build a Pages object, which draws the first
 * heading, then walk their rows and ask Pages for a page break before each one. Pages holds the
 * running height y, which the row loops advance in hundredths of an inch. A refused page or a stop
 * request ends the walk early with a matching Outcome. The two run classes at the end carry a
 * request into these functions through PrintRun.
 */
#include "vardex/print/OrganizerPrint.h"

#include <QPrinter>

#include <algorithm>

#include "platform/picture/Scaled.h"
#include "platform/print/InchPage.h"
#include "platform/print/PageHeaders.h"
#include "platform/print/PrintJob.h"
#include "vardex/print/AlbumWrap.h"
#include "vardex/print/ReportCorner.h"

namespace vardex::reports {

using ::print::Outcome;
using organizer::NodeRef;

namespace {

// Both prints, in inches; positions are counted in hundredths so that rows land exactly.
constexpr double kPageWidth = 8.3;
constexpr int kBodyTop = 125;
constexpr int kLastRowTop = 1080 - 150;  // a row below this starts a new page

double inches(int hundredths) { return hundredths / 100.0; }

// The headings' type: the style of the main window's organizer label, and for the pictures
// its family too (the report keeps the printing default).
struct HeadingType {
  bool bold = false;
  QString family;
};

// What both headings begin with: date, time and page number in 8 points, the title centred in
// 15; the body's 10 points are left set.
void headingTop(::print::InchPage& page, const HeadingType& type, double left, double timeY, int pageNumber) {
  const ::print::HeaderClock clock;
  page.setFamily(type.family);
  page.setBold(type.bold);
  page.setFontPoints(8);
  printReportCorner(page, clock, left, timeY, pageNumber);
  page.setFontPoints(15);
  page.textCentred(kPageWidth, 0.6, page.job().title());
  page.setFontPoints(10);
}

void PrintOrganizerHeader(::print::InchPage& page, const HeadingType& type, int pageNumber) {
  headingTop(page, {type.bold, QString()}, 0.3, 0.32, pageNumber);
  page.textAt(0.4, 1.1, QStringLiteral("Photo Album / Play List"));
  page.textAt(2.8, 1.1, QStringLiteral("Description"));
  page.textAt(5.3, 1.1, QStringLiteral("File or Icon Path"));
  page.textAt(0.4, 1.25, QString(154, u'-'));
}

void PrintAlbumHeader(::print::InchPage& page, const HeadingType& type, int pageNumber) {
  headingTop(page, type, 0.2, 0.3, pageNumber);
  page.textAt(0.25, 0.9, QString(182, u'-'));
}

// Runs a body's rows with the page rule both prints share: before a row whose top lies below
// the last row top a new page starts with its heading.
class Pages {
 public:
  Pages(::print::PrintJob& job, ::print::RunContext& context,
        void (*header)(::print::InchPage&, const HeadingType&, int), HeadingType type)
      : job_(job), context_(context), page_(job), header_(header), type_(std::move(type)) {
    // The first heading is drawn as soon as the object exists and prints the job's title, so
    // job.begin() must have succeeded before. It also leaves the 10-point type set for the rows.
    heading();
  }
  ::print::InchPage& page() { return page_; }
  int y = kBodyTop;

  // False when the printer refused the page.
  bool breakIfDue() {
    // Tests y before the row's own advance, so a row may print lower than 9.3 inches. Plain
    // organizer rows step 22 from 125: the 37th is admitted at 917 and lands at 939, and the next
    // one starts a page. Pictures are tested at 125, 455 and 785, then 1115 breaks, which gives
    // three to a page.
    if (y <= kLastRowTop) return true;
    if (!job_.newPage()) return false;
    heading();
    y = kBodyTop;
    return true;
  }

 private:
  void heading() {
    // The printed number is counted here from 1, while the progress text takes the job's own page
    // count.
    header_(page_, type_, pageNumber_++);
    context_.report(QStringLiteral("Printing page %1").arg(job_.pages()));
  }

  ::print::PrintJob& job_;
  ::print::RunContext& context_;
  ::print::InchPage page_;
  void (*header_)(::print::InchPage&, const HeadingType&, int);
  HeadingType type_;
  int pageNumber_ = 1;
};

Outcome failed(const ::print::PrintJob& job) { return {Outcome::Status::Failed, job.errorString()}; }

}  // namespace

QString albumPicturesTitle(const QString& album) { return QStringLiteral("Pictures in Photo Album - ") + album; }

QStringList LoadPhotoAlbums(const organizer::OrganizerTree& tree) {
  QStringList names;
  for (int g = 0; g < organizer::kGroupCount; ++g) {
    if (!organizer::groupCaption(g).startsWith(u'P')) continue;
    for (const organizer::OrganizerList& list : tree.lists(g)) names << list.rec.ORName;
  }
  return names;
}

Outcome PrintOrganizerList(::print::PrintJob& job, ::print::RunContext& context, const OrganizerPrintRequest& request) {
  if (!job.begin(kOrganizerReportTitle)) return failed(job);
  Pages pages(job, context, &PrintOrganizerHeader, {request.bold, QString()});
  ::print::InchPage& page = pages.page();
  const organizer::OrganizerTree& tree = request.tree;
  for (int i = 0; i < tree.nodeCount(); ++i) {
    // The hook runs before the stop test, so a stop requested inside it takes effect before this
    // row is drawn.
    if (request.beforeRow) request.beforeRow();
    if (context.stopped()) return {Outcome::Status::Stopped, {}};
    const NodeRef ref = tree.nodeAt(i);
    const int level = ref.level();
    const double x = level == 0 ? 0.5 : level == 1 ? 0.7 : 1.0;
    if (!pages.breakIfDue()) return failed(job);
    // Advancing after the break test puts the first row of a page at 147, not at the body top
    // itself.
    pages.y += 22;
    if (level == 0) {
      const QString caption = organizer::groupCaption(ref.group);
      page.textAt(x, inches(pages.y), caption);
      pages.y += 15;
      // The dashed rule lies 0.15 inch under the caption and outruns it: a 12-letter caption gets
      // 17 dashes as the first node and 16 later on. A group therefore uses 37 hundredths of
      // height.
      page.textAt(x, inches(pages.y), QString(caption.size() + (i == 0 ? 5 : 4), u'-'));
      continue;
    }
    const organizer::OrganizerNode* node = tree.node(ref);
    // The height has already advanced, so a node without a record leaves an empty row.
    if (!node) continue;
    page.textAt(x, inches(pages.y), node->rec.ORName);
    page.textAt(2.8, inches(pages.y), node->rec.ORDesc);
    page.textAt(5.3, inches(pages.y), node->rec.ORPath);
  }
  return {Outcome::Status::Printed, {}};
}

Outcome PrintAlbumPictures(::print::PrintJob& job, ::print::RunContext& context, const OrganizerPrintRequest& request) {
  const QString album = request.album;
  if (!job.begin(albumPicturesTitle(album))) return failed(job);
  Pages pages(job, context, &PrintAlbumHeader, {request.bold, request.family});
  ::print::InchPage& page = pages.page();
  const organizer::OrganizerTree& tree = request.tree;
  const NodeRef list = tree.findList(album, QStringLiteral("Photo Albums"));
  if (!list.valid()) return {Outcome::Status::Printed, {}};
  // Pictures are read at no more than 300 dots per inch of the square: enough for any print,
  // and a page of them stays small.
  const int side = static_cast<int>(3 * std::min(300.0, std::max(page.xResolution(), page.yResolution())));
  // Taken after the heading has set 10 points, the type the description lines are printed in.
  const double lineHeight = page.lineHeight();
  for (const organizer::OrganizerNode& file : tree.lists(list.group).at(list.list).files) {
    if (request.beforeRow) request.beforeRow();
    if (context.stopped()) return {Outcome::Status::Stopped, {}};
    if (!pages.breakIfDue()) return failed(job);
    const double y = inches(pages.y);
    const QImage picture = ::picture::readScaled(file.rec.ORPath, QSize(side, side));
    // A file that gives no picture does not end the print: the message takes the place of the
    // square, and the name and description still follow.
    if (picture.isNull())
      page.textAt(0.3, y, QStringLiteral("Cannot Print Image - ") + album);
    else
      page.pictureAt(picture, fitCentred(QSizeF(picture.size()), QRectF(0.3, y, 3.0, 3.0)));
    page.textAt(4.35, y, file.rec.ORName);
    const QStringList pieces = wrapDescription(file.rec.ORDesc);
    if (file.rec.ORDesc.size() <= 40) {
      page.textAt(4.35, y + 0.35, pieces.value(0));
    } else {
      for (int p = 0; p < pieces.size(); ++p) page.textAt(4.35, y + 0.22 + p * lineHeight, pieces[p]);
    }
    // 3 inches of square plus 0.3 of gap. The row was drawn at the old height, unlike the
    // organizer rows, which advance first.
    pages.y += 330;
  }
  return {Outcome::Status::Printed, {}};
}

// The request is taken by value and moved into the callable, so a caller that hands over a
// temporary pays for no second copy of the tree here.
OrgnPrnt1::OrgnPrnt1(std::unique_ptr<QPrinter> printer, OrganizerPrintRequest request, QObject* parent)
    : ::print::PrintRun(std::move(printer),
                        [request = std::move(request)](::print::PrintJob& job, ::print::RunContext& context) {
                          return PrintOrganizerList(job, context, request);
                        },
                        parent) {
  setObjectName(QStringLiteral("OrgnPrnt1"));
}

OrgnPrntAlb::OrgnPrntAlb(std::unique_ptr<QPrinter> printer, OrganizerPrintRequest request, QObject* parent)
    : ::print::PrintRun(std::move(printer),
                        [request = std::move(request)](::print::PrintJob& job, ::print::RunContext& context) {
                          return PrintAlbumPictures(job, context, request);
                        },
                        parent) {
  setObjectName(QStringLiteral("OrgnPrntAlb"));
}

}  // namespace vardex::reports
