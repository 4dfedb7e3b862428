// Paradox tables, read and written by the helper program "foreignread" (pxlib never runs in a
// program with windows): the table is staged into an SQLite copy, and an edit goes to the file
// first and then to the copy. The fields of a keyed table's primary key stay as they are, since
// pxlib keeps no primary index and a changed key would leave the index wrong; memo and binary
// fields are shown only.
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/FileSources.h"
#include "platform/db/ForeignTable.h"
#include "platform/foreign/Reader.h"
#include "platform/safefile/Replace.h"

namespace db {

namespace {

QString paradoxText(const char* text) { return QCoreApplication::translate("db", text); }
QString paradoxKindName() { return paradoxText("a Paradox table"); }

class ParadoxTable : public ForeignTable {
 public:
  using ForeignTable::ForeignTable;

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = ForeignTable::flags(index);
    if (index.isValid() && !fieldWritable(index.column())) f &= ~Qt::ItemIsEditable;
    return f;
  }

 protected:
  bool writeBack(const QVariant& key, const QMap<int, QVariant>& values, QString* error) override {
    for (auto it = values.begin(); it != values.end(); ++it)
      if (!fieldWritable(it.key())) {
        *error = it.key() < keyFields()
                     ? paradoxText("The field \"%1\" is part of the table's key and cannot be changed.")
                           .arg(columns()[it.key()].name)
                     : paradoxText("The field \"%1\" cannot be changed here.").arg(columns()[it.key()].name);
        return false;
      }
    return edit(kUpdate, key.toInt(), values, error);
  }

  bool appendValues(const QMap<int, QVariant>& values, QVariant* key) override {
    QString error;
    if (!edit(kAppend, -1, values, &error) || !reload(&error)) return fail(error);
    *key = count() - 1;
    return true;
  }

  bool removeKey(const QVariant& key) override {
    QString error;
    // Record numbers after the deleted one move up: the copy is read again.
    if (!edit(kDelete, key.toInt(), {}, &error) || !reload(&error)) return fail(error);
    return true;
  }

 private:
  // The helper's edit list: one entry of what, which record and the values by field.
  static constexpr qint32 kUpdate = 0;
  static constexpr qint32 kAppend = 1;
  static constexpr qint32 kDelete = 2;

  bool edit(qint32 what, int record, const QMap<int, QVariant>& values, QString* error) {
    // The wait below keeps the windows going; a second edit must not start inside it.
    if (editing_) {
      *error = paradoxText("\"%1\" is still being saved.").arg(file());
      return false;
    }
    if (what != kUpdate && keyFields() > 0) {
      *error = paradoxText("Records of a keyed Paradox table cannot be added or deleted here.");
      return false;
    }
    const QString edits = stagedFolder() + QStringLiteral("/edits.bin");
    {
      QByteArray bytes;
      QDataStream stream(&bytes, QIODevice::WriteOnly);
      stream.setVersion(QDataStream::Qt_6_4);
      QMap<qint32, QVariant> byField;
      // Each value goes as it was given: the helper fits it to its field's rule, and a date-time
      // keeps its milliseconds (the staged copy's text form would drop them).
      for (auto it = values.begin(); it != values.end(); ++it) byField.insert(it.key(), it.value());
      stream << qint32(1) << what << qint32(record) << byField;
      if (QString failure; !safefile::replaceContents(edits, bytes, &failure)) {
        *error = paradoxText("\"%1\" could not be saved: %2 The table is unchanged.").arg(file(), failure);
        return false;
      }
    }
    foreign::Job job;
    job.arguments = {QStringLiteral("paradox-edit"), file(), edits};
    job.waitText = paradoxText("Saving \"%1\"...").arg(file());
    // Edits are committed from inside the grid's editor: the wait must leave it the keyboard.
    job.insideHandler = true;
    // The helper writes a copy and puts it in place only when whole: a stopped or failed
    // edit leaves the table as it was.
    editing_ = true;
    const foreign::Outcome outcome = foreign::run(job);
    editing_ = false;
    QFile::remove(edits);
    if (outcome.ok()) return true;
    switch (outcome.status) {
      case foreign::Outcome::Refused:
        if (!outcome.reason.isEmpty()) {
          *error = paradoxText("\"%1\" could not be saved: %2").arg(file(), outcome.reason);
          break;
        }
        [[fallthrough]];
      default: *error = paradoxText("\"%1\" could not be saved; it is unchanged.").arg(file()); break;
      case foreign::Outcome::Stopped:
        *error = paradoxText("Saving \"%1\" was stopped; it is unchanged.").arg(file());
        break;
      case foreign::Outcome::TimedOut:
        *error = paradoxText("\"%1\" could not be saved: it took too long; it is unchanged.").arg(file());
        break;
      case foreign::Outcome::Missing:
        *error = foreign::failureMessage(outcome, file(), paradoxKindName());
        break;
      case foreign::Outcome::NotWritten:
        *error = outcome.reason + paradoxText(" The table is unchanged.");
        break;
    }
    return false;
  }

  bool editing_ = false;

  bool fieldWritable(int column) const {
    if (column < keyFields() || column >= columns().size()) return false;
    const Kind k = columns()[column].kind;
    return k != Kind::Memo && !isBinary(k);
  }
};

class ParadoxConnection : public Connection {
 public:
  explicit ParadoxConnection(QString path) : path_(std::move(path)) {}
  QStringList tables() override { return {QFileInfo(path_).fileName()}; }
  std::unique_ptr<Table> open(const QString& table, QString* error) override {
    // The table is named by its file, in the folder the connection was made for.
    const QString file = QFileInfo(path_).isDir() ? QDir(path_).filePath(table) : path_;
    auto t = std::make_unique<ParadoxTable>(table);
    if (!t->load({QStringLiteral("paradox"), file}, file, paradoxKindName(), error)) return nullptr;
    if (!QFileInfo(file).isWritable()) t->markReadOnly(paradoxText("The file cannot be written."));
    return t;
  }
  QString database() const override { return path_; }

 private:
  QString path_;
};

}  // namespace

std::unique_ptr<Connection> connectParadox(const Params& params, Refusal* why) {
  const QString path = params.value(QStringLiteral("Database"));
  if (!QFileInfo::exists(path)) {
    why->message = paradoxText("The file \"%1\" does not exist.").arg(path);
    return nullptr;
  }
  return std::make_unique<ParadoxConnection>(path);
}

}  // namespace db
