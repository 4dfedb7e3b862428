/*
 * Prints text lines, table records, a picture or a grid through a PrintJob, and reports the result
 * as an Outcome. Each print first checks that it has something to show, then begins the job, lays
 * a UnitPage over it and places text in page units. The three row prints share one loop: look for
 * a stop, let breakIfDue start a page with the print's own header callback, move Y down, then
 * draw. The table print also opens its own connection, and has to find the table and count all its
 * rows before the job begins.
 */
#include "brontel/print/FilePrints.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "platform/db/Connection.h"
#include "platform/print/PageHeaders.h"
#include "platform/print/PrintJob.h"
#include "platform/print/UnitPage.h"

namespace brontel {

using print::Outcome;
using print::PrintJob;
using print::RunContext;
using print::UnitPage;

namespace {

Outcome printed() { return {Outcome::Status::Printed, {}}; }
Outcome failed(const QString& why) { return {Outcome::Status::Failed, why}; }
Outcome nothing(const QString& what) { return {Outcome::Status::Empty, nothingToPrint(what)}; }

// Called from the header code, so progress advances once per page head and not once per line.
void reportPage(RunContext& context, const PrintJob& job) {
  context.report(QStringLiteral("Printing page %1").arg(job.pages()));
}

}  // namespace

// The wording promises that no document was sent, so this outcome may be returned only before
// job.begin.
QString nothingToPrint(const QString& what) {
  return QStringLiteral("There is nothing to print: %1. No document was sent to the printer.").arg(what);
}

print::Outcome printTextLines(PrintJob& job, RunContext& context, const TextPrint& request) {
  if (request.lines.isEmpty()) return nothing(QStringLiteral("the text has no lines"));
  if (!job.begin(request.title)) return failed(job.errorString());
  UnitPage page(job);
  // Handed to breakIfDue as the page head; it captures page and job by reference and must not
  // outlive this call.
  const auto header = [&] {
    print::filePageHeader(page, request.factor, print::FilePage::Text);
    reportPage(context, job);
  };
  for (const QString& line : request.lines) {
    if (context.stopped()) return {Outcome::Status::Stopped, {}};
    // A false result means the job failed, and the reason is then read from the job.
    if (!page.breakIfDue(UnitPage::kLineMargin, header)) return failed(job.errorString());
    page.Y += 2000;
    page.textAt(2700, page.Y, line);
  }
  return printed();
}

// The field size decides first: size 8 gives 3500 whatever the text. In a field of size 30, 12
// characters give 6500, while 25 characters measuring 9200 units give 9200.
double tableValueWidth(int fieldSize, const QString& text, double textUnits) {
  if (fieldSize < 10) return 3500;
  if (text.size() < 20) return 6500;
  return std::min(40000.0, std::max(6500.0, textUnits));
}

// Keeps the end, not the start: a text of 60 characters loses its first 10.
QString tableValueText(const QString& text) { return text.size() > 50 ? text.right(50) : text; }

namespace {

// Opens the table on this thread; null with *error when it cannot be read.
std::unique_ptr<db::Table> openPrintTable(const QStringList& params, const QString& wanted, const QString& path,
                                          std::unique_ptr<db::Connection>* connection, QString* error) {
  db::Refusal why;
  *connection = db::connect(params, &why);
  // Falls back to a message with the path when the refusal carries no text, so the user is never
  // shown an empty error.
  if (!*connection) {
    *error = why.message.isEmpty() ? QStringLiteral("%1 cannot be opened as a table.").arg(path) : why.message;
    return nullptr;
  }
  const QStringList names = (*connection)->tables();
  QString table = wanted;
  // A wanted name that is not in the list, the empty one included, gives way to the first table.
  // With tables A and B, "B" stays and "" becomes A. A source that lists no tables keeps the
  // wanted name, or takes the file's own name when that is empty.
  if (!names.isEmpty() && !names.contains(table)) table = names.first();
  if (table.isEmpty()) table = QFileInfo(path).fileName();
  std::unique_ptr<db::Table> t = (*connection)->open(table, error);
  if (t) {
    // A long table is counted in the background; the print needs every row.
    t->waitForCount();
    // A count that is still not final after the wait is treated as a read error, since printing
    // would otherwise end early without notice.
    if (!t->isCountFinal()) {
      *error = t->errorString();
      return nullptr;
    }
  }
  return t;
}

// Turns a value into one printable line: binary fields give an empty text, and a memo gives only
// its first line without the carriage return.
QString valueText(const db::Column& column, const QVariant& value) {
  if (db::isBinary(column.kind)) return QString();
  const QString text = value.toString();
  if (column.kind == db::Kind::Memo) return text.section(u'\n', 0, 0).remove(u'\r');
  return text;
}

}  // namespace

print::Outcome printTableRecords(PrintJob& job, RunContext& context, const TablePrint& request) {
  const QStringList& params = request.params;
  // Declared before the table so that it is destroyed after it: the table is read through this
  // connection.
  std::unique_ptr<db::Connection> connection;
  QString error;
  std::unique_ptr<db::Table> table = openPrintTable(params, request.table, request.path, &connection, &error);
  if (!table) return failed(error);
  QStringList fieldNames;
  for (const db::Column& c : table->columns()) fieldNames << c.name;
  const QStringList chosen = request.chosen.isEmpty() ? fieldNames : request.chosen;
  // Positions of the chosen fields, in the order chosen. Names the table does not have are
  // dropped, and a name chosen twice is printed twice.
  QList<int> FIELD_ARR;
  for (const QString& name : chosen)
    if (const int at = int(fieldNames.indexOf(name)); at >= 0) FIELD_ARR << at;
  const int records = table->count();
  if (records == 0) return nothing(QStringLiteral("the table has no records"));
  if (FIELD_ARR.isEmpty()) return nothing(QStringLiteral("none of the chosen fields is in the table"));

  if (!job.begin(request.title)) return failed(job.errorString());
  UnitPage page(job);
  // The head lists every field of the opened table, not just the chosen ones. The value font is
  // set after the head is drawn, ready for the rows that follow.
  const auto header = [&] {
    print::filePageHeader(page, request.factor, print::FilePage::Table, fieldNames);
    job.setFontSize(print::kValueFont * request.factor);
    reportPage(context, job);
  };
  const QString rule(172, u'-');
  for (int row = 0; row < records; ++row) {
    if (context.stopped()) return {Outcome::Status::Stopped, {}};
    if (!page.breakIfDue(UnitPage::kRecordMargin, header)) return failed(job.errorString());
    double x = 3000;
    page.Y += 1500;
    for (const int field : FIELD_ARR) {
      QVariant value = table->value(row, field);
      // A null takes no room at all, so the next value moves up into its place; a binary value
      // prints nothing but still uses its slot.
      if (value.isNull()) continue;
      const db::Column& column = table->columns().at(field);
      // A long value's page holds its head: the print takes the text's own end, read whole.
      if (table->isCut(row, field) && !db::isBinary(column.kind)) {
        // If even the full read comes back cut, the head already in value is printed instead.
        bool cut = false;
        const QVariant whole = table->fullValue(row, field, &cut);
        if (!cut) value = whole;
      }
      const QString text = tableValueText(valueText(column, value));
      // textWidth is in device pixels; dividing by WkXRes turns it into page units.
      const double width = tableValueWidth(column.size, text, job.textWidth(text) / page.WkXRes);
      // A value moves the pen by its own width first and is drawn where that leaves it.
      x += width + 1500;
      // Traced from x = 3000: a 6500 wide value is drawn at 11000, and a 3500 wide one after it at
      // 16000. Once x passes PageX - 6500 the value goes to 4000 on a new line, 1500 lower.
      if (x > page.PageX - 6500) {
        x = 4000;
        page.Y += 1500;
      }
      page.textAt(x, page.Y, text);
    }
    page.Y += 600;
    page.textAt(3000, page.Y, rule);
  }
  return printed();
}

QRect pictureTarget(const PicturePrint& request, UnitPage& page) {
  // The floor of 1 keeps an empty panel from causing a division by zero.
  const double panelW = std::max(1.0, request.panel.width());
  const double panelH = std::max(1.0, request.panel.height());
  const double rX = request.preview.x() / panelW, rY = request.preview.y() / panelH;
  // For a 400 wide panel with the preview at x 100 and width 200, the left edge lies at 0.25 of
  // the page and the right edge at 0.5, so the picture covers a quarter of the page width, less
  // the shift of the left edge.
  const double rW = request.preview.width() / panelW, rH = request.preview.height() / panelH;
  const UnitPage& p = page;
  const int left = p.px(rX * p.PageX) + int(std::nearbyint(page.job().pixelsAt300(250, Qt::Horizontal)));
  const int top = p.py(rY * p.PageY);
  // Right and bottom are edges, not a width and a height: a picture moved right or down in the
  // preview prints narrower or shorter (and not at all once an edge passes the other).
  const int right = p.px(rW * p.PageX);
  const int bottom = p.py(rH * p.PageY);
  // A QRect made from two points includes both, hence the - 1: left 100 and right 500 give a width
  // of 400.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

print::Outcome printPicturePage(PrintJob& job, RunContext& context, const PicturePrint& request) {
  if (request.picture.isNull()) return nothing(QStringLiteral("no picture is loaded"));
  if (!job.begin(request.title)) return failed(job.errorString());
  UnitPage page(job, UnitPage::kPictureX, UnitPage::kPictureY);
  const QRect target = pictureTarget(request, page);
  print::filePageHeader(page, request.factor, print::FilePage::Picture);
  reportPage(context, job);
  // bottom() is the last row inside the rectangle, so + 1 gives the first row below it before the
  // gap is added.
  const int below = target.bottom() + 1 + int(std::nearbyint(job.pixelsAt300(350, Qt::Vertical)));
  job.textAt(target.left(), below, request.description);
  // With an empty or inverted rectangle the picture is left out, but the header and the
  // description are still printed.
  if (target.isValid()) job.pictureAt(request.picture, target);
  return context.stopped() ? Outcome{Outcome::Status::Stopped, {}} : printed();
}

print::Outcome printGrid(PrintJob& job, RunContext& context, const GridPrint& request) {
  if (request.rows.isEmpty()) return nothing(QStringLiteral("the grid has no rows"));
  // At least one column, because the width below is divided by this number.
  const int columns = std::max<int>(1, int(request.columns.size()));
  if (!job.begin(request.title)) return failed(job.errorString());
  UnitPage page(job);
  const auto header = [&] {
    print::filePageHeader(page, request.factor, print::FilePage::Table, request.columns);
    job.setFontSize(print::kValueFont * request.factor);
    reportPage(context, job);
  };
  // With a PageX of 60000 and 4 columns each is (60000 - 6000) / 4 = 13500 wide, and a cell's text
  // may use 13000 of it.
  const double left = 3000, width = (page.PageX - 2 * left) / columns;
  const auto cut = [&](QString text) {
    // Cut to what fits its column, keeping a small gap before the next one.
    while (!text.isEmpty() && job.textWidth(text) / page.WkXRes > width - 500) text.chop(1);
    return text;
  };
  for (const QStringList& row : request.rows) {
    if (context.stopped()) return {Outcome::Status::Stopped, {}};
    if (!page.breakIfDue(UnitPage::kRecordMargin, header)) return failed(job.errorString());
    page.Y += 1500;
    // Cells beyond the last column are dropped, and a short row leaves its remaining columns
    // blank.
    for (int c = 0; c < std::min<int>(columns, int(row.size())); ++c) page.textAt(left + c * width, page.Y, cut(row[c]));
  }
  return printed();
}

}  // namespace brontel
