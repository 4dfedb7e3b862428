// Workbooks as a connection: a read-only table per sheet, its columns named by letter, or,
// with "FirstRowNames=Yes", by the sheet's first row with each column's kind told by its values.
#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QSet>

#include "platform/db/FileSources.h"
#include "platform/db/Workbook.h"

namespace db {

namespace {

QString columnLetters(int c) {
  QString s;
  for (++c; c > 0; c = (c - 1) / 26) s.prepend(QChar(u'A' + (c - 1) % 26));
  return s;
}

// A column whose every filled cell is a number (or an ISO date) holds numbers (dates). One
// pass over the filled cells, rows from firstRow on, whatever the sheet's extent.
QVector<Kind> kindsOfCells(const Sheet& sheet, int firstRow, int columns) {
  struct Seen {
    bool numbers = true, dates = true, any = false;
  };
  QVector<Seen> seen(columns);
  for (auto row = sheet.cells.lowerBound(firstRow); row != sheet.cells.cend(); ++row)
    for (auto cell = row->cbegin(); cell != row->cend(); ++cell) {
      const QString text = cell.value().trimmed();
      if (text.isEmpty() || cell.key() >= columns) continue;
      Seen& s = seen[cell.key()];
      s.any = true;
      bool ok = false;
      QLocale::c().toDouble(text, &ok);
      s.numbers = s.numbers && ok;
      s.dates = s.dates && QDate::fromString(text.left(10), Qt::ISODate).isValid();
    }
  QVector<Kind> kinds;
  kinds.reserve(columns);
  for (const Seen& s : seen)
    kinds << (!s.any ? Kind::Text : s.numbers ? Kind::Number : s.dates ? Kind::Date : Kind::Text);
  return kinds;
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
    if (headerRow && sheet_.rowCount > 0) {
      header = sheet_.row(0);
      firstRow_ = 1;
      typed_ = true;
    }
    const int count = std::max(sheet_.columnCount, int(header.size()));
    const QVector<Kind> kinds = typed_ ? kindsOfCells(sheet_, firstRow_, count) : QVector<Kind>();
    QSet<QString> taken;
    for (int c = 0; c < count; ++c) {
      const QString name = c < header.size() ? header[c].trimmed() : QString();
      const QString chosen = name.isEmpty() || taken.contains(name.toLower()) ? columnLetters(c) : name;
      taken.insert(chosen.toLower());
      cols << Column{chosen, typed_ ? kinds[c] : Kind::Text, 0};
    }
    setColumns(cols);
    setReadOnly(QCoreApplication::translate("db", "Sheets are changed in the workbook window."));
    start();
  }

 protected:
  int readCount() override { return std::max(0, sheet_.rowCount - firstRow_); }
  bool readRows(int first, int count, const QVariant&, QVector<Row>* rows) override {
    const int n = int(columns().size());
    for (int r = first; r < first + count && r < readCount(); ++r) {
      Row row;
      row.key = r;
      // Up to the row's last filled cell only: a row whose one cell is far out costs that far,
      // not the whole width of a wide sheet.
      const auto filled = sheet_.cells.constFind(r + firstRow_);
      if (filled != sheet_.cells.cend() && !filled->isEmpty())
        row.values.resize(std::min(n, filled->lastKey() + 1));
      if (filled != sheet_.cells.cend())
        for (auto cell = filled->cbegin(); cell != filled->cend() && cell.key() < n; ++cell)
          row.values[cell.key()] =
              typed_ ? typed(columns()[cell.key()].kind, cell.value()) : QVariant(cell.value());
      rows->append(row);
    }
    return true;
  }

 private:
  Sheet sheet_;
  int firstRow_ = 0;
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
