// Workbooks as a connection: a read-only table per sheet, its columns named by letter.
#include <QCoreApplication>

#include "platform/db/FileSources.h"
#include "platform/db/Workbook.h"

namespace db {

namespace {

QString columnLetters(int c) {
  QString s;
  for (++c; c > 0; c = (c - 1) / 26) s.prepend(QChar(u'A' + (c - 1) % 26));
  return s;
}

class SheetTable : public Table {
 public:
  explicit SheetTable(Sheet sheet) : Table(sheet.name), sheet_(std::move(sheet)) {
    Columns cols;
    for (int c = 0; c < sheet_.columnCount(); ++c) cols << Column{columnLetters(c), Kind::Text, 0};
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
      for (int c = 0; c < sheet_.rows[r].size() && c < n; ++c) row.values[c] = sheet_.rows[r][c];
      rows->append(row);
    }
    return true;
  }

 private:
  Sheet sheet_;
};

class WorkbookConnection : public Connection {
 public:
  WorkbookConnection(QString path, Sheets sheets) : path_(std::move(path)), sheets_(std::move(sheets)) {}
  QStringList tables() override {
    QStringList names;
    for (const Sheet& s : sheets_) names << s.name;
    return names;
  }
  std::unique_ptr<Table> open(const QString& table, QString* error) override {
    for (const Sheet& s : sheets_)
      if (s.name == table) return std::make_unique<SheetTable>(s);
    *error = QCoreApplication::translate("db", "The workbook has no sheet \"%1\".").arg(table);
    return nullptr;
  }
  QString database() const override { return path_; }

 private:
  QString path_;
  Sheets sheets_;
};

}  // namespace

std::unique_ptr<Connection> connectWorkbook(const Params& params, Refusal* why) {
  const QString path = params.value(QStringLiteral("Database"));
  Sheets sheets;
  if (!readWorkbook(path, &sheets, &why->message)) return nullptr;
  return std::make_unique<WorkbookConnection>(path, std::move(sheets));
}

}  // namespace db
