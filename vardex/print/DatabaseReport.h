#pragma once
#include <QList>
#include <QString>

#include "platform/db/Column.h"
#include "platform/print/PageHeaders.h"
#include "platform/print/PrintRun.h"
#include "vardex/database/DatabaseFile.h"

namespace print {
class InchPage;
}

namespace vardex::printfile {

// One field of the database report: its name, kind and the size the source gives it (a dBase
// field's width, a text field's declared length).
struct ReportField {
  QString name;
  db::Kind kind = db::Kind::Text;
  int size = 0;
};

// Everything the database report reads, copied when it starts: the worker opens the file on a
// connection of its own and never touches the dialog's grid.
struct DatabaseRequest {
  QString path;
  database::FileKind kind = database::FileKind::DBase;
  QString password;  // in memory only, for an Access file that asked for one
  QString table;
  QList<ReportField> fields;  // the fields to print, in their order
  QString printPath;          // PRINT_PATH, for the titles
  QString tableFile;          // TABLE_FILE
  print::HeaderClock clock;
};

// The report's geometry, in inches.
inline constexpr double kReportPageWidth = 8.0;
inline constexpr double kFirstColumn = 0.15;
inline constexpr double kWrapColumn = 0.4;
inline constexpr double kLineStep = 0.15;
// A field's column: a tenth of an inch a character from 10 characters on, 0.75 inch below.
double columnWidth(int size);
// The rule under headings and records.
QString reportRule();

// The database report's worker: the records of one table, 29 to a page without wraps, each
// field at its column, under a heading with date, time, page number, title and column names.
class PrintData {
 public:
  explicit PrintData(DatabaseRequest request) : request_(std::move(request)) {}
  print::Outcome Execute(print::PrintJob& job, print::RunContext& context);

 private:
  // Prints a page's heading; returns where the records start (inches).
  double PrintReportHeader(print::InchPage& page);

  DatabaseRequest request_;
  int pageNo_ = 1;
};

// The sizes of a table's fields as its source gives them: a dBase file's own widths (every type
// has one), otherwise what the source's columns say.
QList<int> sourceFieldSizes(const QString& path, database::FileKind kind, const db::Columns& columns);

}  // namespace vardex::printfile
