#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/dbf/CodePage.h"
#include "platform/dbf/Format.h"
#include "platform/dbf/MemoFile.h"
#include "platform/dbf/TextCheck.h"
#include "platform/dbf/Values.h"

// One dBase table with its memo file, read on demand and edited in place.
//
// Writes keep the file valid at every step: an edit writes the record, then the header date;
// an append writes the record and the end mark, then the count; a memo goes to the memo file
// before the record points at it. A writable table holds an advisory write lock so two writers
// never meet; a second opener gets the table read-only.
namespace dbf {

struct OpenOptions {
  bool readOnly = false;
  // Today's date for the header's last-update field; tests fix it for byte-exact files.
  std::function<QDate()> clock;
};

// Changed fields of one record, by field position: a QString as the grid shows it, or a typed
// value (QDate, bool, numbers). A null QVariant blanks the field.
using Changes = QMap<int, QVariant>;

class Table {
 public:
  Table();
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  bool open(const QString& path, const OpenOptions& options = {});
  void close();
  bool isOpen() const { return fd_ >= 0; }
  QString path() const { return path_; }
  // The reason of the last failure (open, read or write).
  QString errorString() const { return error_; }

  bool isReadOnly() const { return !readOnlyReason_.isEmpty(); }
  // Why the table is read-only, for the user ("" when it is writable).
  QString readOnlyReason() const { return readOnlyReason_; }

  const Header& header() const { return header_; }
  const QList<Field>& fields() const { return header_.fields; }
  int fieldIndex(const QString& name) const;
  quint32 recordCount() const { return header_.recordCount; }
  // The table's code page. A table whose header names none is read as UTF-8 when all of its
  // non-ASCII text is valid UTF-8, as DOS code page 437 when its text holds bytes Windows-1252
  // leaves undefined, as Windows-1252 otherwise (see TextCheck: the records' text, and where
  // that is plain ASCII every memo's); that look at the whole file is put off until a value with
  // a high byte is read or a record is written (ASCII reads the same either way), and done once.
  // A header naming a code page this system cannot read is read as Windows-1252, and the table
  // is read-only (see readOnlyReason()).
  const CodePage& codePage() const;
  // How the table's text is read, for the user: the code page's name, and where that reading
  // shows some of the text wrongly (a code page read in place of another, UTF-8 text mixed with
  // text of another code page).
  QString codePageText() const;
  // Whether codePage() answers without that look at the whole file.
  bool isCodePageSettled() const { return !codePageUndecided_; }
  // The look that settles an undecided code page, for a reader that goes through the records
  // anyway (the row scan): it reads the memo file on a descriptor of its own.
  TextCheck textCheck() const;
  // Settles an undecided code page with the answer of that look made elsewhere; a settled one
  // stays as it is.
  void settleCodePage(const TextFinding& found) const;
  MemoKind memoKind() const { return memoKind_; }

  // Raw records first..first+count-1, back to back; false when they cannot be read.
  bool readRecords(quint32 first, quint32 count, QByteArray* out) const;
  bool readRecord(quint32 record, QByteArray* out) const { return readRecords(record, 1, out); }
  static bool isDeleted(const QByteArray& raw) { return !raw.isEmpty() && raw[0] == kDeleted; }

  // A field of a raw record, as text for the grid or as a typed value. A memo field gives its
  // text; when the memo cannot be read it gives "" and *warning tells why.
  QString text(const char* raw, int field, QString* warning = nullptr) const;
  QVariant value(const char* raw, int field, QString* warning = nullptr) const;
  // As text(), but a memo gives only its first kMemoHeadBytes, read no further, with "…" after
  // it when more follows: what a grid cell shows, whatever size the memo claims.
  static constexpr qint64 kMemoHeadBytes = 4096;
  QString cellText(const char* raw, int field, QString* warning = nullptr) const;
  // Memos longer than this are shown, not edited: an editor holding one would take the
  // window's memory and time, whatever size the memo file claims.
  static constexpr qint64 kMaxEditedMemoBytes = 4 << 20;
  // Whether the memo of a field is longer than kMaxEditedMemoBytes (reads no further). Such a
  // memo is only ever held by its head, so no change to it is written (updateRecord refuses).
  bool memoTooLongToEdit(const char* raw, int field) const;
  // Why such a memo is not edited, for the user.
  static QString memoTooLongReason(const QString& field);

  // Checks every change against its field; false with a message at the first that fails.
  bool validate(const Changes& changes, QString* error) const;

  bool updateRecord(quint32 record, const Changes& changes);
  // Appends a record (blank but for the changes); *record gets its number.
  bool appendRecord(const Changes& changes, quint32* record = nullptr);
  bool deleteRecord(quint32 record);

 private:
  bool fail(const QString& why);
  // What the table's text says of its code page (TextCheck over every record).
  TextFinding textFinding() const;
  bool writable();
  bool readAt(qint64 offset, char* into, qint64 size) const;
  bool writeAt(qint64 offset, const char* from, qint64 size);
  bool touchDate();
  // Before the first memo is written: no record may point at or past the memo file's end, where
  // the new memo would go and be shared. False (and the table read-only) when one does.
  bool memoPointersFit();
  QString memoText(const char* raw, int field, qint64 limit, QString* warning) const;
  // value() for a field with a null flag, a stored length or a memo behind it.
  QVariant checkedValue(const char* raw, int field, QString* warning) const;
  // Visual FoxPro's _NullFlags bits of a raw record (false, or nothing, when it has none).
  bool flagBit(const char* raw, int bit) const;
  void setFlagBit(char* raw, int bit, bool on) const;
  // The field as this record stores it: a shorter V or Q value has its own length (then the
  // field is a copy in *shorter).
  const Field& storedField(const char* raw, int field, Field* shorter) const;
  // A new record before its values: blanks, and zeros where the format wants them.
  QByteArray blankRecord() const;
  // The bytes a text field or memo of a raw record is read from (none when NULL or unreadable).
  QByteArray storedText(const char* raw, int field) const;
  QString unstorableMemo(const Field& f) const;
  // Applies changes to a raw record; memo text goes to the memo file first.
  bool applyChanges(QByteArray* raw, const Changes& changes);
  qint64 recordOffset(quint32 record) const {
    return qint64(header_.headerLength) + qint64(record) * header_.recordLength;
  }

  int fd_ = -1;
  QString path_;
  QString error_;
  QString readOnlyReason_;
  Header header_;
  MemoKind memoKind_ = MemoKind::None;
  // The code page for these bytes of a character field or memo: the provisional one while the
  // bytes are ASCII, the decided one otherwise.
  const CodePage& codePageFor(const char* bytes, qsizetype size) const {
    if (!codePageUndecided_ || CodePage::isAscii(bytes, size)) return *codePage_;
    return codePage();
  }
  mutable std::unique_ptr<CodePage> codePage_;
  mutable bool codePageUndecided_ = false;
  // Where the settled code page shows some text wrongly, for codePageText() ("" when nowhere).
  mutable QString codePageNote_;
  // How value() reads each field, worked out once at open, since a table is often read whole
  // value by value: straight from its bytes by its type's reader (no null flag, no stored
  // length, no memo), as text in the table's code page or not, or else through every check.
  struct Reading {
    ValueReader reader = nullptr;
    bool direct = false;
    bool text = false;
  };
  QList<Reading> reading_;
  std::unique_ptr<MemoFile> memo_;
  QString memoProblem_;  // why memos cannot be read at all ("" when they can)
  bool memoPointersChecked_ = false;
  std::function<QDate()> clock_;
};

}  // namespace dbf
