// Workbooks as a connection: a table per sheet, its columns named by letter, or, with
// "FirstRowNames=Yes", by the sheet's first row with each column's kind told by its values.
// Sheets are read-only unless "Writable=Yes": then every change writes the whole workbook again,
// values only, through writeWorkbook at workbookSaveTarget.
#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <memory>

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

// The sheets of one workbook as they stand after the changes made so far, shared by its tables.
struct WorkbookState {
  QString path;
  Sheets sheets;  // as read, header rows included
};

QString cellText(const QVariant& value) {
  if (value.isNull()) return QString();
  switch (value.typeId()) {
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Float: return QString::number(value.toFloat(), 'g', 7);
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return value.toString();
  }
}

class SheetTable : public Table {
 public:
  SheetTable(Sheet sheet, bool headerRow, std::shared_ptr<WorkbookState> writable, int position)
      : Table(sheet.name), sheet_(std::move(sheet)), state_(std::move(writable)),
        position_(position) {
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
    for (int r = 0; r < sheet_.rows.size(); ++r) ids_ << nextId_++;
    if (!state_)
      setReadOnly(QCoreApplication::translate("db", "Sheets are changed in the workbook window."));
    start();
  }

 protected:
  int readCount() override { return int(sheet_.rows.size()); }
  bool readRows(int first, int count, const QVariant&, QVector<Row>* rows) override {
    const int n = int(columns().size());
    for (int r = first; r < first + count && r < sheet_.rows.size(); ++r) {
      Row row;
      row.key = ids_[r];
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
  // Rows keep their key through the removal of rows before them.
  QVector<qint64> ids_;
  qint64 nextId_ = 0;
  std::shared_ptr<WorkbookState> state_;  // null: read-only
  int position_ = 0;

 protected:
  bool writeValues(const QVariant& key, const QMap<int, QVariant>& values) override {
    const qsizetype r = ids_.indexOf(key.toLongLong());
    if (r < 0) return fail(QCoreApplication::translate("db", "The row is no longer in the sheet."));
    const Sheet before = sheet_;
    QStringList& row = sheet_.rows[r];
    for (auto it = values.begin(); it != values.end(); ++it) {
      while (row.size() <= it.key()) row << QString();
      row[it.key()] = cellText(it.value());
    }
    return writeOrUndo(before);
  }
  bool writeValue(const QVariant& key, int column, const QVariant& value) override {
    return writeValues(key, {{column, value}});
  }
  bool appendValues(const QMap<int, QVariant>& values, QVariant* key) override {
    const Sheet before = sheet_;
    QStringList row(columns().size());
    for (auto it = values.begin(); it != values.end(); ++it)
      if (it.key() >= 0 && it.key() < row.size()) row[it.key()] = cellText(it.value());
    sheet_.rows << row;
    ids_ << nextId_;
    if (!writeOrUndo(before)) {
      ids_.removeLast();
      return false;
    }
    if (key) *key = nextId_;
    ++nextId_;
    return true;
  }
  bool removeKey(const QVariant& key) override {
    const qsizetype r = ids_.indexOf(key.toLongLong());
    if (r < 0) return fail(QCoreApplication::translate("db", "The row is no longer in the sheet."));
    const Sheet before = sheet_;
    sheet_.rows.remove(r);
    const qint64 id = ids_.takeAt(r);
    if (!writeOrUndo(before)) {
      ids_.insert(r, id);
      return false;
    }
    return true;
  }

 private:
  // Writes the workbook with this sheet as it is now; on failure the sheet goes back to before
  // and the file is as it was.
  bool writeOrUndo(const Sheet& before) {
    Sheets out = state_->sheets;
    Sheet& mine = out[position_];
    mine.rows = sheet_.rows;
    if (typed_) mine.rows.prepend(headerRowOf(state_->sheets[position_]));
    QString error;
    if (!writeWorkbook(workbookSaveTarget(state_->path), out, &error)) {
      sheet_ = before;
      return fail(error);
    }
    state_->sheets = out;
    return true;
  }
  static QStringList headerRowOf(const Sheet& full) {
    return full.rows.isEmpty() ? QStringList() : full.rows.first();
  }
};

class WorkbookConnection : public Connection {
 public:
  WorkbookConnection(QString path, Sheets sheets, bool headerRow, bool writable)
      : path_(std::move(path)), sheets_(std::move(sheets)), headerRow_(headerRow) {
    if (writable) state_ = std::make_shared<WorkbookState>(WorkbookState{path_, sheets_});
  }
  QStringList tables() override {
    QStringList names;
    for (const Sheet& s : sheets_) names << s.name;
    return names;
  }
  std::unique_ptr<Table> open(const QString& table, QString* error) override {
    // A writable sheet starts from the changes other tables of this workbook made.
    const Sheets& now = state_ ? state_->sheets : sheets_;
    for (int i = 0; i < now.size(); ++i)
      if (now[i].name == table) return std::make_unique<SheetTable>(now[i], headerRow_, state_, i);
    *error = QCoreApplication::translate("db", "The workbook has no sheet \"%1\".").arg(table);
    return nullptr;
  }
  QString database() const override { return path_; }

 private:
  QString path_;
  Sheets sheets_;
  bool headerRow_ = false;
  std::shared_ptr<WorkbookState> state_;
};

}  // namespace

std::unique_ptr<Connection> connectWorkbook(const Params& params, Refusal* why) {
  const QString path = params.value(QStringLiteral("Database"));
  Sheets sheets;
  if (!readWorkbook(path, &sheets, &why->message)) return nullptr;
  const QString names = params.value(QStringLiteral("FirstRowNames")).toUpper();
  const bool headerRow = names == u"YES" || names == u"1" || names == u"TRUE";
  const QString writable = params.value(QStringLiteral("Writable")).toUpper();
  return std::make_unique<WorkbookConnection>(path, std::move(sheets), headerRow,
                                              writable == u"YES");
}

}  // namespace db
