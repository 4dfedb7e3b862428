// Record files (".cds") and dBase tables: one table per file, named like the file.
#include <QCoreApplication>
#include <QFileInfo>

#include "platform/cds/Dataset.h"
#include "platform/cds/Store.h"
#include "platform/db/FileSources.h"
#include "platform/dbf/RowMap.h"
#include "platform/dbf/Table.h"

namespace db {

namespace {

// Looks text up in the "db" translation context, for the functions here that belong to no class
// with a tr() of its own.
QString recordText(const char* text) { return QCoreApplication::translate("db", text); }

// A size is given for String fields only; it is 0 for all others, also for Variant, which is shown
// as text. Field types not listed count as numbers.
Kind cdsKind(cds::FieldType t, int size, int* outSize) {
  using cds::FieldType;
  *outSize = 0;
  switch (t) {
    case FieldType::String: *outSize = size; return Kind::Text;
    case FieldType::Memo: return Kind::Memo;
    case FieldType::Boolean: return Kind::Boolean;
    case FieldType::Date:
    case FieldType::DateTime: return Kind::Date;
    case FieldType::Blob: return Kind::Blob;
    case FieldType::Graphic: return Kind::Graphic;
    case FieldType::Variant: return Kind::Text;
    default: return Kind::Number;
  }
}

// A row's key is its record number in dataset_, so the key made in readRows is what writeValues
// hands to moveTo. An edit of one field takes the same path as an edit of several and ends in one
// post.
class CdsTable : public Table {
 public:
  explicit CdsTable(const QString& name) : Table(name) {}
  bool prepare(const QString& path, QString* error) {
    if (!QFileInfo(path).isFile()) {
      *error = tr("The file \"%1\" does not exist.").arg(path);
      return false;
    }
    // The program keeps its own record files open; a second writer would fight with it.
    const bool held = cds::isOpenInProcess(path);
    if (!dataset_.open(path, held)) {
      *error = dataset_.errorString();
      return false;
    }
    if (held) setReadOnly(tr("The file is open in the program and is shown read-only."));
    Columns cols;
    // One column per field, in the dataset's order, so a column number serves unchanged as the
    // field number in valueAt and setGivenValue.
    for (const cds::FieldDef& f : dataset_.fields()) {
      Column c;
      c.name = f.name;
      c.kind = cdsKind(f.type, f.size, &c.size);
      cols << c;
    }
    // The dataset is open and the columns are set before start(), so a count or a page asked for
    // from then on finds both ready.
    setColumns(cols);
    start();
    return true;
  }

 protected:
  int readCount() override { return dataset_.recordCount(); }
  // Records are reached by number, so the previous key is not needed. The range is cut at the last
  // record: first 90 and count 50 of 100 records give ten rows, and a start past the end gives
  // none and still succeeds.
  bool readRows(int first, int count, const QVariant&, QVector<Row>* rows) override {
    const int n = dataset_.recordCount();
    for (int r = first; r < first + count && r < n; ++r) {
      Row row;
      row.key = r;
      for (int c = 0; c < dataset_.fieldCount(); ++c) row.values << dataset_.valueAt(r, c);
      rows->append(row);
    }
    return true;
  }
  // An empty string means no objection. The value is fitted into a local variable that is then
  // dropped; only the verdict counts. A column outside the fields gets no reason here, but
  // writeValues does refuse it.
  QString valueRefusal(int column, const QVariant& value) const override {
    if (column < 0 || column >= dataset_.fieldCount()) return QString();
    QVariant fitted;
    QString why;
    return cds::fitField(dataset_.fields()[column], value, &fitted, &why) ? QString() : why;
  }
  bool writeValue(const QVariant& key, int column, const QVariant& value) override {
    return writeValues(key, {{column, value}});
  }
  // The fields given, checked as the grid checks what is typed, in one post; a refusal leaves
  // the record as the file holds it, so no later close writes what was refused.
  bool writeValues(const QVariant& key, const QMap<int, QVariant>& values) override {
    if (!dataset_.moveTo(key.toInt())) return fail(dataset_.errorString());
    for (auto it = values.begin(); it != values.end(); ++it) {
      if (it.key() < 0 || it.key() >= dataset_.fieldCount() || !dataset_.setGivenValue(it.key(), it.value())) {
        // The reason is copied before cancel(), which may replace the dataset's error text.
        const QString why = dataset_.errorString();
        dataset_.cancel();
        return fail(why);
      }
    }
    if (!dataset_.post()) {
      const QString why = dataset_.errorString();
      dataset_.cancel();
      return fail(why);
    }
    return true;
  }

 private:
  cds::Dataset dataset_;
};

// Rows are positions in rows_, the list of live records, while keys are record numbers in the
// file: with live records 0, 1 and 3, row 2 has key 3. Edits go to table_ by key, and an append or
// a delete must change rows_ as well.
class DbfTable : public Table {
 public:
  explicit DbfTable(const QString& name) : Table(name) {
    // A long table shows its first records at once; the model takes the full count when the
    // scan for live records ends.
    QObject::connect(&rows_, &dbf::RowMap::completed, this, [this] { finishCount(rows_.size()); });
  }
  bool prepare(const QString& path, QString* error) {
    if (!table_.open(path)) {
      *error = table_.errorString();
      return false;
    }
    if (table_.isReadOnly()) setReadOnly(table_.readOnlyReason());
    Columns cols;
    for (const dbf::Field& f : table_.fields()) {
      Column c;
      c.name = f.name;
      switch (f.type) {
        case 'M': c.kind = Kind::Memo; break;
        // B is a blob when the field is a binary memo and a number otherwise; G is a graphic
        // either way.
        case 'B': case 'G':
          if (f.isBinaryMemo()) {
            c.kind = f.type == 'G' ? Kind::Graphic : Kind::Blob;
            break;
          }
          c.kind = f.type == 'G' ? Kind::Graphic : Kind::Number;
          break;
        case 'N': case 'F': case 'I': case 'Y': c.kind = Kind::Number; break;
        case 'D': case 'T': case '@': c.kind = Kind::Date; break;
        case 'L': c.kind = Kind::Boolean; break;
        case 'P': c.kind = Kind::Blob; break;
        // Any other type letter is shown as text, and only these columns take the field's length
        // as their size.
        default: c.kind = Kind::Text; c.size = f.length;
      }
      cols << c;
    }
    setColumns(cols);
    // The scan for live records begins before start(), since readCount asks rows_ whether its
    // count is final.
    rows_.start(table_);
    start();
    return true;
  }

  void waitForCount() override { rows_.waitForComplete(); }

  // A field's value; one its type cannot read (a number "****" or " 0x1", a day "20240230"
  // another program left) as the text it stores, never as an empty cell.
  QVariant shownValue(const char* record, int column) const {
    const QVariant v = table_.value(record, column);
    if (!v.isNull()) return v;
    // Blanks alone count as empty, so the null value goes back as it is; "****" passes the test
    // and is shown as text.
    const QString stored = table_.cellText(record, column);
    return stored.trimmed().isEmpty() ? v : QVariant(stored);
  }

  // Visits the live records in row order, with record number and values. False means either a
  // failed read, with the error set, or a visitor that asked to stop, for which no error is set
  // here.
  bool readAll(const RowVisitor& visit) override {
    rows_.waitForComplete();
    const auto& records = rows_.records();
    const int length = table_.header().recordLength;
    // Live records are read in runs of neighbours, many at once, rather than one by one.
    constexpr quint32 kSpan = 4096;
    QByteArray raw;
    QVector<QVariant> values(table_.fields().size());
    for (std::size_t i = 0; i < records.size();) {
      const quint32 first = records[i];
      // A run grows while record numbers rise and stay within kSpan of its first. Records 10, 11,
      // 15 and 5000 give a run of 10 to 15, so six records are read at once; 12 to 14 are in the
      // buffer but not visited, and 5000 starts the next run.
      std::size_t end = i + 1;
      while (end < records.size() && records[end] - first < kSpan && records[end] > records[end - 1]) ++end;
      const quint32 span = records[end - 1] - first + 1;
      if (!table_.readRecords(first, span, &raw)) return fail(readFailure());
      for (; i < end; ++i) {
        const char* record = raw.constData() + qsizetype(records[i] - first) * length;
        for (int c = 0; c < values.size(); ++c) values[c] = shownValue(record, c);
        if (!visit(records[i], values)) return false;
      }
    }
    return true;
  }

 protected:
  // While the scan is running this returns the size so far and marks the count as pending; the
  // finishCount call connected in the constructor brings the final one.
  int readCount() override {
    if (!rows_.isComplete()) setCountPending();
    return rows_.size();
  }
  bool readRows(int first, int count, const QVariant&, QVector<Row>* rows) override {
    QByteArray raw;
    for (int r = first; r < first + count && r < rows_.size(); ++r) {
      const quint32 rec = rows_.records()[r];
      if (!table_.readRecord(rec, &raw)) return fail(readFailure());
      Row row;
      row.key = rec;
      // A page holds a memo's head only: a table whose records all name one big memo would
      // otherwise hold that memo once a row.
      for (int c = 0; c < table_.fields().size(); ++c)
        row.values << (table_.fields()[c].isMemo() ? QVariant(table_.cellText(raw.constData(), c))
                                                    : shownValue(raw.constData(), c));
      rows->append(row);
    }
    return true;
  }
  // False means the column is no memo, and out is left alone. True means the request was dealt
  // with, even if the record could not be read: out is then null and fail() has the reason.
  bool readFullValue(const QVariant& key, int column, QVariant* out, bool* cut) const override {
    if (column < 0 || column >= table_.fields().size() || !table_.fields()[column].isMemo())
      return false;
    QByteArray raw;
    if (!table_.readRecord(key.toUInt(), &raw)) {
      fail(readFailure());
      *out = QVariant();
      return true;
    }
    *cut = table_.memoTooLongToEdit(raw.constData(), column);
    // A memo that cannot be read (damage) reads as nothing, and errorString() says why.
    QString warning;
    *out = *cut ? QVariant(table_.cellText(raw.constData(), column, &warning))
                : table_.value(raw.constData(), column, &warning);
    if (!warning.isEmpty()) fail(warning);
    return true;
  }
  bool writeValue(const QVariant& key, int column, const QVariant& value) override {
    return writeValues(key, {{column, value}});
  }
  bool writeValues(const QVariant& key, const QMap<int, QVariant>& values) override {
    const dbf::Changes changes(values);
    QString why;
    // The whole set is validated before updateRecord is called, so one refused value stops the
    // edit before any field is written.
    if (!table_.validate(changes, &why)) return fail(why);
    if (!table_.updateRecord(key.toUInt(), changes)) return fail(table_.errorString());
    return true;
  }
  bool appendValues(const QMap<int, QVariant>& values, QVariant* key) override {
    const dbf::Changes changes(values);
    QString why;
    if (!table_.validate(changes, &why)) return fail(why);
    rows_.waitForComplete();  // the new record goes after every live one
    quint32 record = 0;
    if (!table_.appendRecord(changes, &record)) return fail(table_.errorString());
    // The row is added only once the file has taken the record, so a failed append leaves the list
    // as it was.
    rows_.append(record);
    *key = record;
    return true;
  }
  bool removeKey(const QVariant& key) override {
    const quint32 record = key.toUInt();
    // The scan has to be over, or the record could still be missing from the list when the loop
    // below looks for it.
    rows_.waitForComplete();
    if (!table_.deleteRecord(record)) return fail(table_.errorString());
    const auto& records = rows_.records();
    // The key is a record number, not a row, so its row must be searched for. The loop ends at the
    // match because removeAt changes the list it walks.
    for (int i = 0; i < int(records.size()); ++i)
      if (records[i] == record) {
        rows_.removeAt(i);
        break;
      }
    return true;
  }

 private:
  // Record reads say nothing of why they failed: the file ended early or the disk failed.
  QString readFailure() const {
    const QString why = table_.errorString();
    return why.isEmpty() ? QStringLiteral("%1 could not be read: it is shorter than its header says, "
                                          "or the disk failed.").arg(table_.path())
                         : why;
  }

  // Declared before rows_ and so destroyed after it: rows_ was started on this table and must not
  // outlive it.
  dbf::Table table_;
  dbf::RowMap rows_;
};

// T needs a constructor taking the table's name and a prepare(path, error). Each open() builds a
// new T that opens the file for itself, so two open tables share no state through the connection.
template <typename T>
class OneTableConnection : public Connection {
 public:
  explicit OneTableConnection(QString path) : path_(std::move(path)) {}
  QStringList tables() override { return {QFileInfo(path_).completeBaseName()}; }
  std::unique_ptr<Table> open(const QString& table, QString* error) override {
    // The name given only labels the table; the file read is path_, whatever the name says.
    auto t = std::make_unique<T>(table);
    if (!t->prepare(path_, error)) return nullptr;
    return t;
  }
  QString database() const override { return path_; }

 private:
  QString path_;
};

// Checks only that the path names a file, which a folder does not pass. Whether the content can be
// read is left to prepare, so such an error comes from open() and not from here.
template <typename T>
std::unique_ptr<Connection> connectOne(const Params& params, Refusal* why) {
  const QString path = params.value(QStringLiteral("Database"));
  if (!QFileInfo(path).isFile()) {
    why->message = recordText("The file \"%1\" does not exist.").arg(path);
    return nullptr;
  }
  return std::make_unique<OneTableConnection<T>>(path);
}

}  // namespace

std::unique_ptr<Connection> connectCds(const Params& params, Refusal* why) {
  return connectOne<CdsTable>(params, why);
}

std::unique_ptr<Connection> connectDbf(const Params& params, Refusal* why) {
  return connectOne<DbfTable>(params, why);
}

}  // namespace db
