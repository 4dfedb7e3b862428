/*
 * Prints the records of one database table, field after field, with a rule below each record.
 * Execute opens the file, finds the table and its columns and waits for the final count, all
 * before the print job begins, so those failures print nothing. It then walks the records while y
 * tracks the position and LINE_COUNT decides when PrintReportHeader starts another page. Heading
 * and records share the same column widths and wrap limit. sourceFieldSizes supplies field sizes
 * in the order of the columns given to it.
 */
#include "vardex/print/DatabaseReport.h"

#include <QFileInfo>

#include "platform/dbf/Table.h"
#include "platform/print/InchPage.h"
#include "platform/print/PrintJob.h"
#include "vardex/print/ReportCorner.h"

namespace vardex::printfile {

using print::Outcome;

// A size of 25 gives 2.5 inches, while 9, or a size of 0, gives 0.75.
double columnWidth(int size) { return size >= 10 ? size / 10.0 : 0.75; }

QString reportRule() { return QString(194, u'-'); }

// The result has one size per column, in the same order. It starts from the columns' own sizes,
// which stay in place when a dBase file cannot be opened or has no field of that name.
QList<int> sourceFieldSizes(const QString& path, database::FileKind kind, const db::Columns& columns) {
  QList<int> sizes;
  for (const db::Column& c : columns) sizes << c.size;
  if (kind != database::FileKind::DBase) return sizes;
  dbf::Table table;
  if (!table.open(path)) return sizes;
  for (const dbf::Field& f : table.fields()) {
    for (int i = 0; i < columns.size(); ++i)
      if (columns[i].name.compare(f.name, Qt::CaseInsensitive) == 0) sizes[i] = f.length;
  }
  return sizes;
}

double PrintData::PrintReportHeader(print::InchPage& page) {
  page.setFontPoints(8);
  printReportCorner(page, request_.clock, 0.2, 0.35, pageNo_);
  ++pageNo_;
  page.setFontPoints(12);
  page.textCentred(kReportPageWidth, 0.55,
                   QStringLiteral("Print File Contents for - ") + request_.printPath + QStringLiteral(" - ") +
                       request_.tableFile);
  page.setFontPoints(9);
  double x = kFirstColumn;
  double y = 0.99;
  for (const ReportField& f : request_.fields) {
    page.textAt(x, y, f.name);
    x += columnWidth(f.size);
    // The position after each column is tested, as in Execute, so names and values wrap at the
    // same field. Wrapped names push the records down, which is why y is returned: 1.33 without a
    // wrap.
    if (x > kReportPageWidth) {
      x = kWrapColumn;
      y += kLineStep;
    }
  }
  y += kLineStep;
  page.textAt(0.2, y, reportRule());
  y += 0.19;
  page.setFontPoints(8);
  return y;
}

Outcome PrintData::Execute(print::PrintJob& job, print::RunContext& context) {
  context.report(QStringLiteral("Opening %1").arg(request_.tableFile));
  database::OpenedFile opened = database::openDatabaseFile(request_.path, request_.kind, request_.password);
  if (!opened.connection) return {Outcome::Status::Failed, QStringLiteral("%1 cannot be read: %2").arg(request_.path, opened.error)};
  // Declared after the opened file, so the table is destroyed before the connection it came from.
  std::unique_ptr<db::Table> table;
  QString error;
  // Opening the file may already have opened the wanted table; it is then taken over rather than
  // opened a second time.
  if (opened.opened && opened.opened->name() == request_.table) table = std::move(opened.opened);
  else table = opened.connection->open(request_.table, &error);
  if (!table)
    return {Outcome::Status::Failed, QStringLiteral("The table %1 cannot be read: %2").arg(request_.table, error)};
  // Kept parallel to request_.fields: the record loop uses one index for both.
  QList<int> columns;
  for (const ReportField& f : request_.fields) {
    const int c = table->columnIndex(f.name);
    if (c < 0) return {Outcome::Status::Failed, QStringLiteral("The table %1 has no field %2.").arg(request_.table, f.name)};
    columns << c;
  }
  // A table still being counted would print only the rows known so far.
  table->waitForCount();
  if (!table->isCountFinal())
    return {Outcome::Status::Failed, QStringLiteral("The table %1 cannot be read: %2").arg(request_.table, table->errorString())};
  const int records = table->count();
  // A message already present after counting is remembered, so that only a new one ends the report
  // in the loop.
  const QString readError = table->errorString();

  if (!job.begin(QStringLiteral("Database Report for - ") + request_.printPath))
    return {Outcome::Status::Failed, job.errorString()};
  print::InchPage page(job);
  page.setFontPoints(8);
  pageNo_ = 1;
  // Starts above the limit of 66 so that the first record brings its heading; the r > 0 test below
  // keeps that from leaving an empty page. A table without records prints no heading.
  int LINE_COUNT = 71;
  double y = 0;
  for (int r = 0; r < records; ++r) {
    if (context.stopped()) return {Outcome::Status::Stopped, {}};
    // Without wraps a record adds 2, so records start at 10, 12 and so on up to 66, which makes
    // 29. The test stands between records, so no page break falls inside one.
    if (LINE_COUNT > 66) {
      if (r > 0) {
        if (!job.newPage()) return {Outcome::Status::Failed, job.errorString()};
        context.report(QStringLiteral("Printing page %1").arg(job.pages()));
      }
      y = PrintReportHeader(page);
      LINE_COUNT = 10;
    }
    double x = kFirstColumn;
    bool lineUsed = false;  // something is printed on the current line
    for (int i = 0; i < columns.size(); ++i) {
      const ReportField& f = request_.fields[i];
      const QString text = table->data(table->index(r, columns[i])).toString();
      if (f.kind == db::Kind::Memo && text.size() > 20) {
        // A long memo gets a line of its own from the wrap column, never drawn over the fields
        // before it; the next field follows on the line below, after the memo's column.
        if (lineUsed) {
          y += kLineStep;
          ++LINE_COUNT;
        }
        x = kWrapColumn;
        ++LINE_COUNT;
        page.textAt(x, y, text);
        y += kLineStep;
        lineUsed = false;
      } else {
        page.textAt(x, y, text);
        lineUsed = true;
      }
      x += columnWidth(f.size);
      if (x > kReportPageWidth) {
        x = kWrapColumn;
        y += kLineStep;
        ++LINE_COUNT;
        lineUsed = false;
      }
    }
    if (table->errorString() != readError && !table->errorString().isEmpty())
      return {Outcome::Status::Failed, QStringLiteral("The table %1 cannot be read: %2").arg(request_.table, table->errorString())};
    y += kLineStep;
    page.textAt(0.2, y, reportRule());
    y += kLineStep;
    LINE_COUNT += 2;
  }
  return {Outcome::Status::Printed, {}};
}

}  // namespace vardex::printfile
