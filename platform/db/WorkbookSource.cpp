// Workbooks as a connection: a read-only table per sheet, its columns named by letter, or,
// with "FirstRowNames=Yes", by the sheet's first row with each column's kind told by its values.
#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include "platform/db/FileSources.h"
#include "platform/db/Workbook.h"

namespace db {

namespace {

QString columnLetters(int c) {
  QString s;
  for (++c; c > 0; c = (c - 1) / 26) s.prepend(QChar(u'A' + (c - 1) % 26));
  return s;
}

// A column whose every filled cell is a number (or an ISO date) holds numbers (dates).
Kind kindOfCells(const QVector<QStringList>& rows, int column) {
  bool numbers = true, dates = true, any = false;
  for (const QStringList& row : rows) {
    const QString cell = column < row.size() ? row[column].trimmed() : QString();
    if (cell.isEmpty()) continue;
    any = true;
    bool ok = false;
    QLocale::c().toDouble(cell, &ok);
    numbers = numbers && ok;
    dates = dates && QDate::fromString(cell.left(10), Qt::ISODate).isValid();
  }
  if (!any) return Kind::Text;
  return numbers ? Kind::Number : dates ? Kind::Date : Kind::Text;
}

QVariant typed(Kind kind, const QString& cell) {
  if (cell.trimmed().isEmpty()) return kind == Kind::Text ? QVariant(cell) : QVariant();
  if (kind == Kind::Number) {
    bool whole = false;
    const qlonglong n = cell.trimmed().toLongLong(&whole);
    return whole ? QVariant(n) : QVariant(QLocale::c().toDouble(cell.trimmed()));
  }
  if (kind == Kind::Date) return QDate::fromString(cell.trimmed().left(10), Qt::ISODate);
  return cell;
}

class SheetTable : public Table {
 public:
  SheetTable(Sheet sheet, bool headerRow) : Table(sheet.name), sheet_(std::move(sheet)) {
    Columns cols;
    QStringList header;
    if (headerRow && !sheet_.rows.isEmpty()) {
      header = sheet_.rows.takeFirst();
      typed_ = true;
    }
    for (int c = 0; c < sheet_.columnCount() || c < header.size(); ++c) {
      const QString name = c < header.size() ? header[c].trimmed() : QString();
      bool taken = name.isEmpty();
      for (const Column& before : cols) taken = taken || before.name.compare(name, Qt::CaseInsensitive) == 0;
      cols << Column{taken ? columnLetters(c) : name, typed_ ? kindOfCells(sheet_.rows, c) : Kind::Text, 0};
    }
    setColumns(cols);
    setReadOnly(QCoreApplication::translate("db", "Sheets are changed in the workbook window."));
    start();
  }

 protected:
  int readCount() override { return int(sheet_.rows.size()); }
  bool readRows(int first, int count, const QVariant&, QVector<Row>* rows) override {
    const int n = int(columns().size());
    for (int r = first; r < first + count && r < sheet_.rows.size(); ++r) {
      Row row;
      row.key = r;
      row.values.resize(n);
      for (int c = 0; c < sheet_.rows[r].size() && c < n; ++c)
        row.values[c] = typed_ ? typed(columns()[c].kind, sheet_.rows[r][c]) : QVariant(sheet_.rows[r][c]);
      rows->append(row);
    }
    return true;
  }

 private:
  Sheet sheet_;
  bool typed_ = false;
};

class WorkbookConnection : public Connection {
 public:
  WorkbookConnection(QString path, Sheets sheets, bool headerRow)
      : path_(std::move(path)), sheets_(std::move(sheets)), headerRow_(headerRow) {}
  QStringList tables() override {
    QStringList names;
    for (const Sheet& s : sheets_) names << s.name;
    return names;
  }
  std::unique_ptr<Table> open(const QString& table, QString* error) override {
    for (const Sheet& s : sheets_)
      if (s.name == table) return std::make_unique<SheetTable>(s, headerRow_);
    *error = QCoreApplication::translate("db", "The workbook has no sheet \"%1\".").arg(table);
    return nullptr;
  }
  QString database() const override { return path_; }

 private:
  QString path_;
  Sheets sheets_;
  bool headerRow_ = false;
};

}  // namespace

std::unique_ptr<Connection> connectWorkbook(const Params& params, Refusal* why) {
  const QString path = params.value(QStringLiteral("Database"));
  Sheets sheets;
  if (!readWorkbook(path, &sheets, &why->message)) return nullptr;
  const QString names = params.value(QStringLiteral("FirstRowNames")).toUpper();
  const bool headerRow = names == u"YES" || names == u"1" || names == u"TRUE";
  return std::make_unique<WorkbookConnection>(path, std::move(sheets), headerRow);
}

}  // namespace db
