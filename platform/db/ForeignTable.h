#pragma once
#include <QSqlDatabase>

#include "platform/db/Table.h"
#include "platform/foreign/TempFolder.h"

namespace db {

// A table of a foreign file (Paradox, Access) as the helper program "foreignread" staged it:
// an SQLite copy in a temporary folder of its own, read a page at a time. Sources that can
// write their file back override writeBack; the copy is changed only once the file is.
class ForeignTable : public Table {
 public:
  ~ForeignTable() override;

  explicit ForeignTable(const QString& name) : Table(name) {}
  // Stages the table of file with the helper (command: its arguments before the output file);
  // false with *error. kind names what the file should be in messages ("a Paradox table").
  bool load(const QStringList& command, const QString& file, const QString& kind, QString* error);

  int keyFields() const { return keyFields_; }
  void markReadOnly(const QString& reason) { setReadOnly(reason); }
  QString file() const { return file_; }

 protected:
  int readCount() override;
  bool readRows(int first, int count, const QVariant& previous, QVector<Row>* rows) override;
  bool writeValues(const QVariant& key, const QMap<int, QVariant>& values) override;
  bool writeValue(const QVariant& key, int column, const QVariant& value) override;
  // Writes values (by column) of the row with key into the file; false with *error.
  virtual bool writeBack(const QVariant& key, const QMap<int, QVariant>& values, QString* error);
  QString stagedFolder() const { return dir_.path(); }
  // Stages the file again (after records were added or deleted); false with *error.
  bool reload(QString* error);

 private:
  QVariant fromStaged(int column, const QVariant& stored) const;
  void closeStaged();

  foreign::TempFolder dir_;
  QString connection_;
  QString table_;
  QString file_;
  QStringList command_;
  QString kind_;
  int keyFields_ = 0;
  bool reloading_ = false;
};

}  // namespace db
