/*
 * Prints three reports: the albums and play lists with their files, one album's pictures with
 * their texts, and a catalog listing. Each checks its record files and returns Failed or Empty
 * before job.begin, so no document is started for those cases. After that a UnitPage keeps the
 * position: a new entry first calls breakIfDue, which is handed the page header to draw, then
 * moves Y down and writes. The loops look at context.stopped as they go. The listing measures its
 * texts beforehand and lets fitColumns place and scale the columns.
 */
#include "brontel/print/Reports.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QLocale>

#include <algorithm>

#include "brontel/catalog/CatalogFiles.h"
#include "brontel/organizer/OrganizerLayout.h"
#include "common/dates.h"
#include "platform/cds/Dataset.h"
#include "platform/print/PageHeaders.h"
#include "platform/print/PrintJob.h"
#include "platform/print/UnitPage.h"

namespace brontel {

using print::Outcome;
using print::Report;
using print::UnitPage;

namespace {

// Opens a record file read-only after checking it is of the expected layout.
bool openReadOnly(cds::Dataset& data, const QString& path, const cds::FieldDefs& layout, QString* error) {
  if (!QFileInfo(path).isFile()) {
    *error = QStringLiteral("The file %1 does not exist.").arg(path);
    return false;
  }
  if (!data.open(path, true)) {
    *error = QStringLiteral("Cannot open %1: %2").arg(path, data.errorString());
    return false;
  }
  // The reports ask for fields by name, so a file that opens but has other fields is closed again
  // and refused here, before a document is begun.
  if (data.fields() != layout) {
    data.close();
    *error = QStringLiteral("%1 is not of the expected kind: its fields differ.").arg(path);
    return false;
  }
  return true;
}

Outcome failed(const QString& why) { return {Outcome::Status::Failed, why}; }
Outcome stopped() { return {Outcome::Status::Stopped, {}}; }

QString shortDate(const QVariant& flop) { return common::SetupDate(flop.toString()).left(10); }

// Reads every record of a file in an order, values as stored.
QList<QVector<QVariant>> rowsOf(cds::Dataset& data, const QString& order, const QStringList& fields) {
  QList<QVector<QVariant>> rows;
  data.readOrdered(order, fields, [&](const QVector<QVariant>& values) {
    rows << values;
    return true;
  }, true);
  return rows;
}

}  // namespace

Outcome printAlbumsAndLists(print::PrintJob& job, print::RunContext& context, const AlbumReportRequest& request) {
  cds::Dataset groups, items;
  QString error;
  if (!openReadOnly(groups, request.groupsPath, groupFieldDefs(), &error) ||
      !openReadOnly(items, request.itemsPath, itemFieldDefs(), &error))
    return failed(error);
  const auto groupRows = rowsOf(groups, GROUP_SORT, {"Group", "GroupName", "GroupDesc"});
  if (groupRows.isEmpty()) return {Outcome::Status::Empty, QStringLiteral("There is no album or play list to print.")};
  // The files of each album or list, in the item file's order.
  QHash<QPair<QString, QString>, QList<QVector<QVariant>>> filesOf;
  // Keyed by Group and GroupName together, so two groups that share a name but differ in Group
  // keep their files apart. Files whose pair matches no group record are not printed, and a group
  // without files prints just its own line.
  for (const auto& row : rowsOf(items, ITEM_SORT, {"Group", "GroupName", "FileName", "FileDesc", "FilePath", "DateCreated"}))
    filesOf[{row[0].toString(), row[1].toString()}] << row;

  if (!job.begin(QStringLiteral("Organizer Photo Albums and Media Play Lists"))) return failed(job.errorString());
  UnitPage page(job);
  const auto header = [&] {
    print::reportHeader(page, request.factor, Report::AlbumsAndLists);
    context.report(QStringLiteral("Printing page %1").arg(job.pages()));
  };
  for (const auto& g : groupRows) {
    if (context.stopped()) return stopped();
    if (!page.breakIfDue(UnitPage::kLineMargin, header)) return failed(job.errorString());
    page.Y += 2000;
    page.textAt(2700, page.Y, g[0].toString());
    page.textAt(17700, page.Y, g[1].toString());
    page.textAt(27700, page.Y, g[2].toString());
    for (const auto& f : filesOf.value({g[0].toString(), g[1].toString()})) {
      if (context.stopped()) return stopped();
      if (!page.breakIfDue(UnitPage::kLineMargin, header)) return failed(job.errorString());
      page.Y += 2000;
      // The indexes follow the field list given to rowsOf above: f[2] is FileName and f[5] is
      // DateCreated. Name, description and path are cut by character count to limit how far they
      // run towards the next column.
      page.textAt(3000, page.Y, f[2].toString().left(20));
      page.textAt(16700, page.Y, f[3].toString().left(30));
      page.textAt(40700, page.Y, f[4].toString().left(36));
      page.textAt(70100, page.Y, shortDate(f[5]));
    }
  }
  return {Outcome::Status::Printed, {}};
}

// A text of 66 characters gives lines of 65 and 1; one of 140 gives 65 and 75, as the rest isn't
// cut again. An empty description still gives one empty line, so the caller can take the first
// without a check.
QStringList descriptionLines(const QString& description) {
  if (description.size() <= 65) return {description};
  return {description.left(65), description.mid(65)};
}

Outcome printAlbumPictures(print::PrintJob& job, print::RunContext& context, const AlbumPicturesRequest& request) {
  cds::Dataset items;
  QString error;
  if (!openReadOnly(items, request.itemsPath, itemFieldDefs(), &error)) return failed(error);
  // Every album or list of that name, whatever its kind: the name is what the user chose.
  items.setIndexFieldNames(ITEM_SORT);
  items.setFilter({QStringLiteral("GroupName")}, {request.album});
  if (items.isEmpty())
    return {Outcome::Status::Empty, QStringLiteral("The photo album \"%1\" has no pictures to print.").arg(request.album)};

  if (!job.begin(QStringLiteral("Organizer Photo Album - ") + request.album)) return failed(job.errorString());
  UnitPage page(job);
  const auto header = [&] {
    print::reportHeader(page, request.factor, Report::AlbumPictures);
    context.report(QStringLiteral("Printing page %1").arg(job.pages()));
  };
  for (items.first(); !items.eof(); items.next()) {
    if (context.stopped()) return stopped();
    if (!page.breakIfDue(UnitPage::kLineMargin, header)) return failed(job.errorString());
    page.Y += 2000;
    const QString path = items.value(QStringLiteral("FilePath")).toString();
    page.Y += 2000;
    // The box is 19000 units each way. Its size is the difference of two converted edges, so the
    // right edge falls on px(26600) whatever the rounding.
    const QRect square(page.px(7600), page.py(page.Y), page.px(26600) - page.px(7600),
                       page.py(page.Y + 19000) - page.py(page.Y));
    // A missing or unreadable picture leaves its square empty; its texts still print.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (reader.canRead()) {
      const QSize size = reader.size();
      // A picture that exceeds the box on either side is read at the box's own size, so the job
      // isn't handed the full-size image; a smaller one keeps its size.
      if (size.isValid() && (size.width() > square.width() || size.height() > square.height()))
        reader.setScaledSize(square.size());
      job.pictureAt(reader.read(), square);
    }
    const QStringList desc = descriptionLines(items.value(QStringLiteral("FileDesc")).toString());
    page.textAt(27000, page.Y, desc[0]);
    if (desc.size() > 1) page.textAt(27000, page.Y + 2000, desc[1]);
    // The date stands beside the last description line and the path goes below it. With Y at 10000
    // and two lines, these are at 10000 and 12000, the date at 12000 and the path at 14000.
    const double last = page.Y + 2000 * (desc.size() - 1);
    page.textAt(64000, last, shortDate(items.value(QStringLiteral("DateCreated"))));
    page.textAt(27000, last + 2000, path);
    // With the two steps of 2000 above, each picture takes 24000 units.
    page.Y += 20000;
  }
  return {Outcome::Status::Printed, {}};
}

// Paired by index with catalogPrintOrderNames, which fills the dialog's field box: an entry added,
// removed or moved here needs the same change there. The first entry is also the fallback order.
const QStringList& catalogPrintOrders() {
  static const QStringList orders = {"FileName;FilePath", "FileType;FileName;FilePath", "FileExt;FileName;FilePath",
                                     "FileSize;FileName", "SearchWord;FileName",        "Folder;FilePath",
                                     "DateCreated;FileName"};
  return orders;
}

const QStringList& catalogPrintOrderNames() {
  static const QStringList names = {"File Name",        "File Type",   "File Extension", "File Size",
                                    "File Search Word", "File Folder", "File Date"};
  return names;
}

QStringList printableCatalogs(const QString& folder) {
  QStringList names;
  for (const QString& file : catalogList(folder)) {
    const QFileInfo info(file);
    const QString base = info.completeBaseName();
    // A catalog is recognised by its detail file: "TripsDTL.cds" gives "Trips". The extension
    // matches in either case but "DTL" must be in capitals, so "Tripsdtl.cds" is passed over.
    // Earlier dots are kept: "My.TripsDTL.cds" gives "My.Trips".
    if (info.suffix().compare(QLatin1String("cds"), Qt::CaseInsensitive) == 0 && base.endsWith(QLatin1String("DTL")))
      names << base.chopped(3);
  }
  return names;
}

// Moves columns right where needed, value and heading by the same amount, and shrinks the type by
// 5% a pass until the last column ends by right. The four lists must be equally long, with widths
// measured at full size. There are at most 25 passes, since 0.95 to the 24th power, about 0.292,
// is the first below 0.3.
ColumnFit fitColumns(const QList<double>& valueX, const QList<double>& headingX,
                     const QList<double>& valueWidth, const QList<double>& headingWidth, double right,
                     double gap) {
  for (double scale = 1;; scale *= 0.95) {
    ColumnFit fit;
    fit.scale = scale;
    double reach = 0;
    for (qsizetype i = 0; i < valueX.size(); ++i) {
      const double left = std::min(valueX[i], headingX[i]);
      // Take values at 3000 and 16700, 15000 and 10000 wide, with shorter headings and a gap of
      // 800. The first column reaches 18000, so the second shifts by 18000 + 800 - 16700 = 2100 to
      // 18800 and reaches 28800. If that passes right, the next pass at 0.95 reaches 17250, shifts
      // by 1350 and ends at 27550.
      const double shift = i == 0 ? 0 : std::max(0.0, reach + gap - left);
      fit.valueX << valueX[i] + shift;
      fit.headingX << headingX[i] + shift;
      reach = shift + std::max(valueX[i] + valueWidth[i] * scale, headingX[i] + headingWidth[i] * scale);
    }
    // A floor keeps a report of absurdly long values legible; it may then pass the edge.
    if (reach <= right || scale < 0.3) return fit;
  }
}

// Drops the time from a stored date and time; text that doesn't parse in the locale's short format
// is printed as stored.
QString catalogListingDate(const QString& stored) {
  const QLocale locale;
  const QDateTime when = locale.toDateTime(stored, QLocale::ShortFormat);
  if (when.isValid()) return locale.toString(when.date(), QLocale::ShortFormat);
  return stored;
}

namespace {

// The catalog listing's columns: where values and headings go when they fit, and how many
// characters of a value are printed (0: all).
struct ListingColumn {
  const char* field;
  double valueX;
  const char* heading;
  double headingX;
  int keep;
};
// Fields are read, measured and printed in this order, and listingTexts knows the date column by
// its index 4, so moving a row means changing that index too.
constexpr ListingColumn kListingColumns[] = {{"FileName", 3000, "File Name", 3500, 0},
                                             {"FilePath", 16700, "File Path", 16700, 30},
                                             {"FileDescription", 40700, "File Descrption", 40700, 30},
                                             {"SearchWord", 59700, "Search Word", 58700, 20},
                                             {"DateCreated", 72000, "Date Created", 70000, 0}};
constexpr double kListingHeadingY = 7200;
// Room between two columns, and where the printed line ends.
constexpr double kColumnGap = 800;
constexpr double kLineEnd = UnitPage::kListX - 1000;

QStringList listingTexts(const QVector<QVariant>& values) {
  QStringList texts;
  for (qsizetype i = 0; i < values.size(); ++i) {
    const ListingColumn& c = kListingColumns[i];
    const QString v = values[i].toString();
    texts << (i == 4 ? catalogListingDate(v) : c.keep > 0 ? v.left(c.keep) : v);
  }
  return texts;
}

}  // namespace

Outcome printCatalogListing(print::PrintJob& job, print::RunContext& context, const CatalogListingRequest& request) {
  QString error;
  // A catalog that has lost its header file gets an empty one, and the listing has no lines.
  if (!QFileInfo(request.headerPath).isFile()) {
    cds::Dataset made(catalogHeaderFields());
    if (!openCatalogDataset(made, request.headerPath, catalogHeaderFields(), true, &error)) return failed(error);
    made.close();
  }
  cds::Dataset header, detail;
  if (!openReadOnly(header, request.headerPath, catalogHeaderFields(), &error) ||
      !openReadOnly(detail, request.detailPath, catalogEntryFields(), &error))
    return failed(error);
  const auto headers = rowsOf(header, CATALOG_HEADER_SORT, {"CatalogName", "CatalogDesc", "DateCreated"});
  if (headers.isEmpty())
    return {Outcome::Status::Empty, QStringLiteral("The catalog's header file holds no record; there is nothing to print.")};
  QStringList fields;
  for (const ListingColumn& c : kListingColumns) fields << QString::fromLatin1(c.field);

  if (!job.begin(request.title)) return failed(job.errorString());
  UnitPage page(job);
  const double bodyFont = print::reportBodyFont(Report::CatalogListing);
  // Gives the width in page units. It leaves the job's font at the measured size, so printing code
  // has to set its own size afterwards.
  const auto unitsWide = [&](double font, const QString& text) {
    job.setFontSize(font * request.factor);
    return job.textWidth(text) / page.WkXRes;
  };

  // The columns are laid out from their widest values, so none runs into the next.
  QList<double> valueX, headingX, valueWidth, headingWidth;
  for (const ListingColumn& c : kListingColumns) {
    valueX << c.valueX;
    headingX << c.headingX;
    valueWidth << 0;
    headingWidth << unitsWide(print::kTitleFont, QString::fromLatin1(c.heading));
  }
  // A first pass over the whole catalog finds the widest text of each column, cut as it will be
  // printed, so the columns stand at the same places on each page. This can take long, hence the
  // stop check for each record.
  detail.readOrdered(request.order, fields, [&](const QVector<QVariant>& d) {
    const QStringList texts = listingTexts(d);
    for (qsizetype i = 0; i < texts.size(); ++i) valueWidth[i] = std::max(valueWidth[i], unitsWide(bodyFont, texts[i]));
    return !context.stopped();
  }, true);
  if (context.stopped()) return stopped();
  const ColumnFit columns = fitColumns(valueX, headingX, valueWidth, headingWidth, kLineEnd, kColumnGap);
  QList<print::Heading> headings;
  for (qsizetype i = 0; i < columns.headingX.size(); ++i)
    headings << print::Heading{kListingColumns[i].heading, columns.headingX[i], kListingHeadingY};

  const auto pageHeader = [&] {
    print::reportHeader(page, request.factor, Report::CatalogListing, headings, print::kTitleFont * columns.scale,
                        bodyFont * columns.scale);
    context.report(QStringLiteral("Printing page %1").arg(job.pages()));
  };
  for (const auto& h : headers) {
    if (context.stopped()) return stopped();
    if (!page.breakIfDue(UnitPage::kLineMargin, pageHeader)) return failed(job.errorString());
    page.Y += 2000;
    // The catalog's own line: name, description and date, laid out the same way.
    const QStringList line = {h[0].toString(), h[1].toString(), common::SetupDate(h[2].toString())};
    const QList<double> at = {2700, 17700, 27700};
    QList<double> widths;
    for (const QString& text : line) widths << unitsWide(bodyFont, text);
    // This line has no headings, so the value positions serve for both and the heading widths are
    // zero: just the three texts decide the fit.
    const ColumnFit fit = fitColumns(at, at, widths, {0, 0, 0}, kLineEnd, kColumnGap);
    job.setFontSize(bodyFont * fit.scale * request.factor);
    for (qsizetype i = 0; i < line.size(); ++i) page.textAt(fit.valueX[i], page.Y, line[i]);
    // Measuring and printing the catalog's line changed the font, and the detail lines set none
    // themselves, so the listing's own size is put back here. For the same reason pageHeader
    // passes on the scaled body size.
    job.setFontSize(bodyFont * columns.scale * request.factor);
    bool ok = true;
    detail.readOrdered(request.order, fields, [&](const QVector<QVariant>& d) {
      // The assignment ends the reading and also records that it was cut short; after the loop,
      // context.stopped tells a stop from a failed page break.
      if (context.stopped() || !page.breakIfDue(UnitPage::kLineMargin, pageHeader)) return ok = false;
      page.Y += 2000;
      const QStringList texts = listingTexts(d);
      for (qsizetype i = 0; i < texts.size(); ++i) page.textAt(columns.valueX[i], page.Y, texts[i]);
      return true;
    }, true);
    if (!ok) return context.stopped() ? stopped() : failed(job.errorString());
  }
  return {Outcome::Status::Printed, {}};
}

}  // namespace brontel
