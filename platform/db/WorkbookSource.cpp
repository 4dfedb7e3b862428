// Workbooks as a connection: a table per sheet, its columns named by letter, or, with
// "FirstRowNames=Yes", by the sheet's first row with each column's kind told by its values.
// Sheets are read-only unless "Writable=Yes": then every change writes the whole workbook again,
// values only, through writeWorkbook at workbookSaveTarget.
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <memory>

#include "platform/db/FileSources.h"
#include "platform/db/Workbook.h"
#include "platform/db/WorkbookMark.h"
#include "platform/db/WorkbookValues.h"
#include "platform/foreign/Reader.h"

namespace db {

namespace {

QString columnLetters(int c) {
  QString s;
  for (++c; c > 0; c = (c - 1) / 26) s.prepend(QChar(u'A' + (c - 1) % 26));
  return s;
}

// A column whose every filled cell is a number (a date) holds numbers (dates). A cell is what
// the file says it is: a text stays a text, whatever it begins with or however it reads ("007",
// "2020-05-01 meeting notes"), so a column of such texts is a column of texts and an edit never
// writes one back as a number or a date. One pass over the filled cells, rows from firstRow on,
// whatever the sheet's extent; it stops early (all text) when the user stops the wait it runs
// under. *texts: the columns that are text columns by their cells (an empty one is none).
QVector<Kind> kindsOfCells(const Sheet& sheet, int firstRow, int columns, QVector<bool>* texts) {
  struct Seen {
    bool numbers = true, dates = true, any = false;
  };
  QVector<Seen> seen(columns);
  const SheetCells& cells = sheet.cells;
  for (qint64 i = cells.lowerBound(firstRow); i < cells.size(); ++i) {
    if ((i & 4095) == 0 && foreign::stopRequested()) {
      texts->fill(false, columns);
      return QVector<Kind>(columns, Kind::Text);
    }
    const int column = cells.columnAt(i);
    if (column >= columns) continue;
    const CellKind kind = cells.kindAt(i);
    const bool number = kind == CellKind::Plain &&
                        (cells.isNumberAt(i) || workbook::readsAsNumber(cells.valueAt(i).text));
    if (!number && kind == CellKind::Plain && sheet.textAt(i).trimmed().isEmpty()) continue;
    Seen& s = seen[column];
    s.any = true;
    s.numbers = s.numbers && number;
    s.dates = s.dates && kind == CellKind::Date;
  }
  QVector<Kind> kinds;
  kinds.reserve(columns);
  texts->clear();
  for (const Seen& s : seen) {
    kinds << (!s.any ? Kind::Text : s.numbers ? Kind::Number : s.dates ? Kind::Date : Kind::Text);
    *texts << (s.any && kinds.last() == Kind::Text);
  }
  return kinds;
}

QVariant typed(Kind kind, const QString& cell) {
  if (cell.trimmed().isEmpty()) return kind == Kind::Text ? QVariant(cell) : QVariant();
  if (kind == Kind::Number) {
    bool whole = false, number = false;
    const qlonglong n = cell.trimmed().toLongLong(&whole);
    if (whole) return n;
    const double d = QLocale::c().toDouble(cell.trimmed(), &number);
    // A text in a column of numbers is shown as the text it is, never as a 0.
    return number ? QVariant(d) : QVariant(cell);
  }
  if (kind == Kind::Date) {
    // A date with its time of day keeps the time, so an edit of the day does not lose it. A
    // wall-clock time: read as UTC, no daylight-saving gap of this machine makes it invalid.
    const QString text = cell.trimmed();
    if (const QDateTime t = workbook::dateTimeOfIso(text); t.isValid()) return t;
    return QDate::fromString(text.left(10), Qt::ISODate);
  }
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
    case QMetaType::Double: return numberText(value.toDouble());
    case QMetaType::Float: return QString::number(value.toFloat(), 'g', 7);
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return workbook::isoDateTime(value.toDateTime());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return value.toString();
  }
}

// The kinds of a sheet's columns when its first row names them (else empty), and which are text
// columns by their cells: a pass over every cell, made under the wait window. False when the
// user stopped it.
bool columnKinds(const Sheet& sheet, bool headerRow, const QString& path, QVector<Kind>* kinds,
                 QVector<bool>* texts) {
  if (!headerRow || sheet.rowCount == 0) return true;
  const int count = std::max(sheet.columnCount, int(sheet.row(0).size()));
  return foreign::runAside(QCoreApplication::translate("db", "Reading \"%1\"...").arg(path),
                           [&] { *kinds = kindsOfCells(sheet, 1, count, texts); });
}

class SheetTable : public Table {
 public:
  // kinds, texts: the columns' kinds and text columns from columnKinds().
  SheetTable(Sheet sheet, bool headerRow, const QVector<Kind>& kinds, QVector<bool> texts,
             std::shared_ptr<WorkbookState> writable, int position)
      : Table(sheet.name), sheet_(std::move(sheet)), texts_(std::move(texts)), state_(std::move(writable)),
        position_(position) {
    Columns cols;
    QStringList header;
    if (headerRow && sheet_.rowCount > 0) {
      header = sheet_.row(0);
      firstRow_ = 1;
      typed_ = true;
    }
    const int count = std::max(sheet_.columnCount, int(header.size()));
    QSet<QString> taken;
    for (int c = 0; c < count; ++c) {
      const QString name = c < header.size() ? header[c].trimmed() : QString();
      const QString chosen = name.isEmpty() || taken.contains(name.toLower()) ? columnLetters(c) : name;
      taken.insert(chosen.toLower());
      cols << Column{chosen, typed_ && c < kinds.size() ? kinds[c] : Kind::Text, 0};
    }
    setColumns(cols);
    if (state_) {
      for (int r = 0; r < readCount(); ++r) ids_ << nextId_++;
    } else {
      setReadOnly(QCoreApplication::translate("db", "Sheets are changed in the workbook window."));
    }
    start();
  }

 public:
  QString valueRefusal(int column, const QVariant& value) const override {
    Q_UNUSED(column);
    return cellTextRefusal(cellText(value));
  }

 protected:
  int readCount() override { return std::max(0, sheet_.rowCount - firstRow_); }
  bool readRows(int first, int count, const QVariant&, QVector<Row>* rows) override {
    const int n = int(columns().size());
    for (int r = first; r < first + count && r < readCount(); ++r) {
      Row row;
      row.key = state_ ? QVariant(ids_[r]) : QVariant(r);
      // Up to the row's last filled cell only: a row whose one cell is far out costs that far,
      // not the whole width of a wide sheet.
      const SheetCells& cells = sheet_.cells;
      const int at = r + firstRow_;
      for (qint64 i = cells.lowerBound(at); i < cells.size() && cells.rowAt(i) == at && cells.columnAt(i) < n; ++i) {
        const int c = cells.columnAt(i);
        if (row.values.size() <= c) row.values.resize(c + 1);
        const QString text = sheet_.textAt(i);
        row.values[c] = typed_ ? typed(columns()[c].kind, text) : QVariant(text);
      }
      rows->append(row);
    }
    return true;
  }

 private:
  Sheet sheet_;
  QVector<bool> texts_;
  int firstRow_ = 0;
  bool typed_ = false;
  // Rows of a writable sheet keep their key through the removal of rows before them.
  QVector<qint64> ids_;
  qint64 nextId_ = 0;
  std::shared_ptr<WorkbookState> state_;  // null: read-only
  int position_ = 0;

 protected:
  bool writeValues(const QVariant& key, const QMap<int, QVariant>& values) override {
    const qsizetype r = ids_.indexOf(key.toLongLong());
    if (r < 0) return fail(QCoreApplication::translate("db", "The row is no longer in the sheet."));
    if (!fits(values)) return false;
    const Sheet before = sheet_;
    for (auto it = values.begin(); it != values.end(); ++it)
      if (it.key() >= 0 && it.key() < Sheet::kMaxColumns)
        setTyped(int(r) + firstRow_, it.key(), it.value());
    return writeOrUndo(before);
  }
  bool writeValue(const QVariant& key, int column, const QVariant& value) override {
    return writeValues(key, {{column, value}});
  }
  bool appendValues(const QMap<int, QVariant>& values, QVariant* key) override {
    if (sheet_.rowCount >= Sheet::kMaxRows)
      return fail(QCoreApplication::translate("db", "The sheet has no room for another row."));
    if (!fits(values)) return false;
    const Sheet before = sheet_;
    const int at = sheet_.rowCount;
    sheet_.rowCount = at + 1;
    for (auto it = values.begin(); it != values.end(); ++it)
      if (it.key() >= 0 && it.key() < columns().size()) setTyped(at, it.key(), it.value());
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
    removeSheetRow(int(r) + firstRow_);
    const qint64 id = ids_.takeAt(r);
    if (!writeOrUndo(before)) {
      ids_.insert(r, id);
      return false;
    }
    return true;
  }

 private:
  // False, with the reason, when a value is more than a cell holds: nothing is written then.
  bool fits(const QMap<int, QVariant>& values) {
    for (auto it = values.begin(); it != values.end(); ++it)
      if (const QString why = valueRefusal(it.key(), it.value()); !why.isEmpty()) return fail(why);
    return true;
  }
  // Takes one row out of the sheet; the rows below move up.
  void removeSheetRow(int at) { sheet_.removeRows(at, 1); }
  // A date goes back as a date. A value put into a text column over a text or into an empty
  // cell is a text, whatever it reads as ("0456"); one that reads as a number anywhere else is
  // held as that number, so that every view shows what is written ("007" is 7).
  // Any other value keeps the mark its cell had.
  void setTyped(int row, int column, const QVariant& value) {
    const QString text = cellText(value);
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
      return sheet_.setCell(row, column, text, CellKind::Date);
    CellValue cell = sheet_.value(row, column);
    if (cell.kind != CellKind::Plain || text.isEmpty()) return sheet_.setCell(row, column, text);
    if (texts_.value(column) && !cell.isNumber) return sheet_.setCell(row, column, text, CellKind::Text);
    if (!workbook::readsAsNumber(text)) return sheet_.setCell(row, column, text);
    cell.isNumber = true;
    cell.number = text.toDouble();
    sheet_.setValue(row, column, cell);
  }
  // Writes the workbook with this sheet as it is now; on failure the sheet goes back to before
  // and the file is as it was.
  bool writeOrUndo(const Sheet& before) {
    Sheets out = state_->sheets;
    out[position_] = sheet_;
    QString error;
    const QString target = workbookSaveTarget(state_->path);
    // The ".xlsx" written for an ".xls", or read in its place, is marked as its copy.
    const QString copyOf = copyMarkFor(state_->path, target);
    if (!writeWorkbook(target, out, &error, nullptr, copyOf)) {
      sheet_ = before;
      return fail(error);
    }
    state_->sheets = std::move(out);
    return true;
  }
};

class WorkbookConnection : public Connection {
 public:
  WorkbookConnection(QString path, Sheets sheets, bool headerRow, bool writable, QString note)
      : path_(std::move(path)), sheets_(std::move(sheets)), headerRow_(headerRow), note_(std::move(note)) {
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
      if (now[i].name == table) {
        QVector<Kind> kinds;
        QVector<bool> texts;
        if (!columnKinds(now[i], headerRow_, path_, &kinds, &texts)) {
          *error = foreign::stoppedMessage(path_);
          return nullptr;
        }
        return std::make_unique<SheetTable>(now[i], headerRow_, kinds, std::move(texts), state_, i);
      }
    *error = QCoreApplication::translate("db", "The workbook has no sheet \"%1\".").arg(table);
    return nullptr;
  }
  QString database() const override { return path_; }
  QString note() const override { return note_; }

 private:
  QString path_;
  Sheets sheets_;
  bool headerRow_ = false;
  QString note_;  // a damaged ".xls" read as far as its records go
  std::shared_ptr<WorkbookState> state_;
};

}  // namespace

std::unique_ptr<Connection> connectWorkbook(const Params& params, Refusal* why) {
  const QString path = params.value(QStringLiteral("Database"));
  Sheets sheets;
  QString note;
  if (!readWorkbook(path, &sheets, &why->message, &note)) return nullptr;
  const QString names = params.value(QStringLiteral("FirstRowNames")).toUpper();
  const bool headerRow = names == u"YES" || names == u"1" || names == u"TRUE";
  const QString writable = params.value(QStringLiteral("Writable")).toUpper();
  return std::make_unique<WorkbookConnection>(path, std::move(sheets), headerRow,
                                              writable == u"YES", std::move(note));
}

}  // namespace db
