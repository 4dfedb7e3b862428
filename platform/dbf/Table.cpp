#include "platform/dbf/Table.h"

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "platform/dbf/FileIo.h"
#include "platform/safefile/Replace.h"
#include "platform/dbf/TextCheck.h"
#include "platform/dbf/TypedOver.h"
#include "platform/dbf/Values.h"

namespace dbf {

namespace {

// The production index beside a table, found ignoring case.
bool hasIndexFileBeside(const QString& tablePath, const QString& extension) {
  const QFileInfo table(tablePath);
  const QString wanted = table.completeBaseName() + extension;
  const QStringList names = table.dir().entryList(QDir::Files | QDir::Hidden);
  for (const QString& name : names)
    if (name.compare(wanted, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// An open-file-description lock: held per open table, so two tables in one process exclude
// each other as two programs do, and it goes away with the descriptor.
bool lockForWriting(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Visual FoxPro's General and Picture fields: OLE objects and pictures behind a block number.
bool isFoxObject(const Field& f) {
  return f.visualFoxPro && (f.type == 'G' || f.type == 'P') && f.length == 4;
}

}  // namespace

Table::Table() : codePage_(std::make_unique<CodePage>()) {}
Table::~Table() { close(); }

bool Table::fail(const QString& why) {
  error_ = why;
  return false;
}

void Table::close() {
  if (memo_) memo_->close();
  memo_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  header_ = Header();
  readOnlyReason_.clear();
  memoProblem_.clear();
  memoPointersChecked_ = false;
  memoKind_ = MemoKind::None;
  codePageUndecided_ = false;
  codePageNote_.clear();
  reading_.clear();
}

const CodePage& Table::codePage() const {
  if (codePageUndecided_) settleCodePage(textFinding());
  return *codePage_;
}

QString Table::codePageText() const {
  const QString name = codePage().displayName();
  return codePageNote_.isEmpty() ? name : QStringLiteral("%1, %2").arg(name, codePageNote_);
}

void Table::settleCodePage(const TextFinding& found) const {
  if (!codePageUndecided_) return;
  codePageUndecided_ = false;
  if (found.guess == TextGuess::Utf8) codePage_ = std::make_unique<CodePage>("UTF-8");
  if (found.guess == TextGuess::Dos) codePage_ = std::make_unique<CodePage>("CP437");
  // One code page cannot read both: the UTF-8 text shows as this code page reads its bytes,
  // which an edit of other text keeps as they are.
  if (!found.utf8At.isEmpty())
    codePageNote_ = QStringLiteral("the text mixes UTF-8 (first at %1) with another code page (first "
                                   "at %2): the UTF-8 text shows as %3")
                        .arg(found.utf8At, found.otherAt, codePage_->displayName());
}

bool Table::open(const QString& path, const OpenOptions& options) {
  close();
  error_.clear();
  path_ = path;
  clock_ = options.clock ? options.clock : [] { return QDate::currentDate(); };
  const QByteArray native = QFile::encodeName(path);
  bool wantWrite = !options.readOnly;
  if (wantWrite) {
    fd_ = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
      readOnlyReason_ = QStringLiteral("The file cannot be written; opened read-only.");
  } else {
    readOnlyReason_ = QStringLiteral("Opened read-only.");
  }
  if (fd_ < 0) fd_ = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    const QString why = QString::fromLocal8Bit(strerror(errno));
    close();
    return fail(QStringLiteral("%1 cannot be opened: %2.").arg(path, why));
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    close();
    return fail(QStringLiteral("%1 is not a file.").arg(path));
  }
  const qint64 size = st.st_size;
  QByteArray head(qMin<qint64>(size, kHeaderPrefix), Qt::Uninitialized);
  if (!readAt(0, head.data(), head.size())) head.clear();
  const int wanted = headerBytesWanted(head);
  if (head.size() == kHeaderPrefix && wanted > kHeaderPrefix && wanted <= size) {
    head.resize(wanted);
    if (!readAt(0, head.data(), wanted)) head.truncate(kHeaderPrefix);
  }
  QString why;
  if (!parseHeader(head, size, &header_, &why)) {
    close();
    return fail(QStringLiteral("%1 is not a dBase table we can read: %2").arg(path, why));
  }
  quint32 present = quint32((size - header_.headerLength) / header_.recordLength);
  // A count that reaches the file's end may take in the end mark; where that mark starts a
  // record (always, when a record is its flag alone) the records end before it, as other
  // readers agree.
  char first = 0;
  if (present > 0 && header_.recordCount >= present &&
      readAt(recordOffset(present - 1), &first, 1) && first == kEndOfFile)
    --present;
  if (header_.recordCount > present) {
    header_.recordCount = present;
    if (readOnlyReason_.isEmpty())
      readOnlyReason_ =
          QStringLiteral("The file is shorter than its header says; opened read-only.");
  }
  // Byte 0 names no code page. Other programs write such tables in UTF-8, older ones in
  // Windows-1252 or a DOS code page: the file's own text decides, once, so one file never holds
  // two. Until it
  // has to (codePage()), the table reads as Windows-1252, which is the same for ASCII.
  codePage_ = std::make_unique<CodePage>(CodePage::nameFor(header_.languageDriver));
  codePageUndecided_ = header_.languageDriver == 0;
  // Shown in another code page, its text would be written back in that one: changed bytes in
  // every value the user typed into.
  const QString unreadable = CodePage::unreadableName(header_.languageDriver);
  if (!unreadable.isEmpty()) {
    codePageNote_ = QStringLiteral("in place of %1").arg(unreadable);
    if (readOnlyReason_.isEmpty())
      readOnlyReason_ = QStringLiteral("The table's text is in %1, which cannot be read here: it is "
                                       "shown as Windows-1252 and opened read-only.")
                            .arg(unreadable);
  }

  // Its records can be counted and shown, but there is nothing in them to edit.
  if (readOnlyReason_.isEmpty() && header_.fields.isEmpty())
    readOnlyReason_ = QStringLiteral("The table has no fields; opened read-only.");
  if (readOnlyReason_.isEmpty() && isDbase7Version(header_.version))
    readOnlyReason_ = QStringLiteral(
        "This is a dBase 7 table: it is shown, but its changes are not written; opened "
        "read-only.");
  if (readOnlyReason_.isEmpty() && !isWritableVersion(header_.version))
    readOnlyReason_ = QStringLiteral("Table version 0x%1: opened read-only.")
                          .arg(header_.version, 2, 16, QChar(u'0'));
  if (readOnlyReason_.isEmpty() && !header_.layoutProblem.isEmpty())
    readOnlyReason_ = header_.layoutProblem + QStringLiteral("; opened read-only.");
  if (readOnlyReason_.isEmpty() && header_.nullFlagsMissing)
    readOnlyReason_ = QStringLiteral(
        "The table's null flags do not cover its fields; opened read-only.");
  // An edit would leave the index the other program opens with the table out of date.
  if (readOnlyReason_.isEmpty() && hasIndexFileBeside(path, QStringLiteral(".mdx")))
    readOnlyReason_ = QStringLiteral(
        "The table has a production index (.mdx) that we do not maintain; opened read-only.");
  if (readOnlyReason_.isEmpty() && hasIndexFileBeside(path, QStringLiteral(".cdx")))
    readOnlyReason_ = QStringLiteral(
        "The table has a structural index (.cdx) that we do not maintain; opened read-only.");
  if (readOnlyReason_.isEmpty() && !lockForWriting(fd_))
    readOnlyReason_ = QStringLiteral("The table is being edited elsewhere; opened read-only.");

  bool hasMemo = false;
  reading_.clear();
  for (const Field& f : header_.fields) {
    hasMemo = hasMemo || f.usesMemoFile() || isFoxObject(f);
    const bool checked = f.nullBit >= 0 || f.lengthBit >= 0 || f.isSystem() || f.usesMemoFile() ||
                         isFoxObject(f);
    reading_.append(Reading{valueReaderFor(f), !checked, decodesText(f)});
  }
  memoKind_ = memoKindFor(header_.version, hasMemo);
  if (memoKind_ != MemoKind::None) {
    const QString memoPath = MemoFile::findBeside(path, memoKind_);
    if (!memoPath.isEmpty() && !versionSettlesMemoKind(header_.version))
      memoKind_ = MemoFile::layoutOf(memoPath, memoKind_);
    memo_ = std::make_unique<MemoFile>();
    QString memoError;
    if (memoPath.isEmpty()) {
      const QString expected = QFileInfo(path).completeBaseName() +
                               (memoKind_ == MemoKind::FoxPro ? QStringLiteral(".fpt")
                                                              : QStringLiteral(".dbt"));
      memoProblem_ = QStringLiteral("the memo file %1 is missing").arg(expected);
      // Records edited without their memos would be parted from them for good once the memo
      // file comes back (or another takes its place).
      if (readOnlyReason_.isEmpty())
        readOnlyReason_ = QStringLiteral("The memo file %1 is missing beside the table; opened "
                                         "read-only.")
                              .arg(expected);
      memo_.reset();
    } else if (!memo_->open(memoPath, memoKind_, !isReadOnly(), &memoError)) {
      memoProblem_ = memoError;
      if (!memo_->damage().isEmpty() && readOnlyReason_.isEmpty())
        readOnlyReason_ = memo_->damage() + QStringLiteral(" Opened read-only.");
      memo_.reset();
    } else if (!memo_->damage().isEmpty() && readOnlyReason_.isEmpty()) {
      readOnlyReason_ = memo_->damage() + QStringLiteral(" Opened read-only.");
    }
  }
  return true;
}

int Table::fieldIndex(const QString& name) const {
  for (int i = 0; i < header_.fields.size(); ++i)
    if (header_.fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool Table::readAt(qint64 offset, char* into, qint64 size) const {
  return readFully(fd_, offset, into, size);
}

bool Table::writeAt(qint64 offset, const char* from, qint64 size) {
  if (writeFully(fd_, offset, from, size)) return true;
  return fail(safefile::couldNotWrite(path_, errno));
}

bool Table::readRecords(quint32 first, quint32 count, QByteArray* out) const {
  if (fd_ < 0 || first >= header_.recordCount || count > header_.recordCount - first) return false;
  out->resize(qsizetype(count) * header_.recordLength);
  return readAt(recordOffset(first), out->data(), out->size());
}

bool Table::flagBit(const char* raw, int bit) const {
  if (bit < 0 || header_.nullFlagsField < 0) return false;
  const Field& flags = header_.fields[header_.nullFlagsField];
  if (bit >= 8 * flags.length) return false;
  return (quint8(raw[flags.offset + bit / 8]) >> (bit % 8)) & 1;
}

void Table::setFlagBit(char* raw, int bit, bool on) const {
  if (bit < 0 || header_.nullFlagsField < 0) return;
  const Field& flags = header_.fields[header_.nullFlagsField];
  if (bit >= 8 * flags.length) return;
  char& byte = raw[flags.offset + bit / 8];
  byte = char(on ? (quint8(byte) | (1u << (bit % 8))) : (quint8(byte) & ~(1u << (bit % 8))));
}

const Field& Table::storedField(const char* raw, int field, Field* shorter) const {
  const Field& f = header_.fields[field];
  // A shorter V or Q value keeps its length in the field's last byte.
  if (!flagBit(raw, f.lengthBit)) return f;
  *shorter = f;
  shorter->length = qMin(int(quint8(raw[f.offset + f.length - 1])), f.length - 1);
  return *shorter;
}

QString Table::text(const char* raw, int field, QString* warning) const {
  return memoText(raw, field, -1, warning);
}

QString Table::cellText(const char* raw, int field, QString* warning) const {
  return memoText(raw, field, kMemoHeadBytes, warning);
}

bool Table::memoTooLongToEdit(const char* raw, int field) const {
  const Field& f = header_.fields[field];
  if (!f.isMemo() || !memo_) return false;
  return memo_->longerThan(memoBlock(f, raw + f.offset), kMaxEditedMemoBytes);
}

QString Table::memoTooLongReason(const QString& field) {
  return QStringLiteral("The memo %1 is longer than %2 MB: it is shown by its head only and cannot "
                        "be edited here.")
      .arg(field)
      .arg(kMaxEditedMemoBytes >> 20);
}

QString Table::memoText(const char* raw, int field, qint64 limit, QString* warning) const {
  if (flagBit(raw, header_.fields[field].nullBit)) return QString();
  Field shorter;
  const Field& f = storedField(raw, field, &shorter);
  if (f.isSystem() || isFoxObject(f)) return QString();
  if (!f.isMemo())
    return fieldText(f, raw + f.offset,
                     decodesText(f) ? codePageFor(raw + f.offset, f.length) : *codePage_);
  const quint32 block = memoBlock(f, raw + f.offset);
  if (block == 0) return QString();
  QString why = memoProblem_;
  QByteArray bytes;
  bool cut = false;
  const bool read = why.isEmpty() && (limit < 0 ? memo_->read(block, &bytes, &why)
                                                : memo_->readHead(block, limit, &bytes, &cut, &why));
  if (read) {
    const QString text = codePageFor(bytes.constData(), bytes.size()).decode(bytes);
    return cut ? text + QChar(0x2026) : text;
  }
  if (warning) *warning = QStringLiteral("Memo %1: %2.").arg(f.name, why);
  return QString();
}

QVariant Table::value(const char* raw, int field, QString* warning) const {
  const Reading& reading = reading_[field];
  if (!reading.direct) return checkedValue(raw, field, warning);
  const Field& f = header_.fields[field];
  const char* bytes = raw + f.offset;
  return reading.reader(f, bytes, reading.text ? codePageFor(bytes, f.length) : *codePage_);
}

QVariant Table::checkedValue(const char* raw, int field, QString* warning) const {
  if (flagBit(raw, header_.fields[field].nullBit)) return QVariant();
  Field shorter;
  const Field& f = storedField(raw, field, &shorter);
  if (f.isSystem()) return QVariant();
  if (f.isMemo()) return text(raw, field, warning);
  if (f.isBinaryMemo() || isFoxObject(f)) {
    const quint32 block = memoBlock(f, raw + f.offset);
    if (block == 0) return QVariant();  // NULL
    QString why = memoProblem_;
    QByteArray bytes;
    if (why.isEmpty() && memo_->read(block, &bytes, &why)) return bytes;
    if (warning) *warning = QStringLiteral("Memo %1: %2.").arg(f.name, why);
    return QVariant();
  }
  return fieldValue(f, raw + f.offset,
                    decodesText(f) ? codePageFor(raw + f.offset, f.length) : *codePage_);
}

bool Table::writable() {
  if (fd_ < 0) return fail(QStringLiteral("No table is open."));
  if (isReadOnly()) return fail(readOnlyReason_);
  return true;
}

bool Table::validate(const Changes& changes, QString* error) const {
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    if (it.key() < 0 || it.key() >= header_.fields.size()) {
      *error = QStringLiteral("There is no field %1.").arg(it.key());
      return false;
    }
    const Field& f = header_.fields[it.key()];
    if (f.isBinaryMemo()) {
      if (it.value().isNull()) continue;
      if (!memo_) {
        *error = QStringLiteral("%1: %2.").arg(f.name, memoProblem_);
        return false;
      }
      // A dBase III memo ends at its first 0x1A, which binary data may hold.
      if (memoKind_ != MemoKind::Dbase4) {
        *error = QStringLiteral("%1: binary data needs a dBase IV memo file.").arg(f.name);
        return false;
      }
      continue;
    }
    if (f.isMemo()) {
      QByteArray bytes;
      if (!it.value().toString().isEmpty() && !memo_) {
        *error = QStringLiteral("%1: %2.").arg(f.name, memoProblem_);
        return false;
      }
      if (!codePage().encode(withStrayBytesKept(it.value().toString()), &bytes)) {
        *error = unstorableMemo(f);
        return false;
      }
      continue;
    }
    QByteArray bytes;
    if (encodeField(f, it.value(), codePage(), &bytes, error)) continue;
    // The write decides whether a stand-in for a stored byte is one the edit keeps.
    const bool strayBytes = decodesText(f) && it.value().typeId() == QMetaType::QString &&
                            it.value().toString().contains(QChar(kStrayByteMark));
    QString why;
    if (!strayBytes ||
        !encodeField(f, withStrayBytesKept(it.value().toString()), codePage(), &bytes, &why))
      return false;
    error->clear();
  }
  return true;
}

QString Table::unstorableMemo(const Field& f) const {
  return QStringLiteral("%1: the text holds characters that code page %2 cannot store.")
      .arg(f.name, QString::fromLatin1(codePage().name()));
}

QByteArray Table::storedText(const char* raw, int field) const {
  if (flagBit(raw, header_.fields[field].nullBit)) return QByteArray();
  Field shorter;
  const Field& f = storedField(raw, field, &shorter);
  if (!f.isMemo()) return storedTextBytes(f, raw + f.offset);
  const quint32 block = memoBlock(f, raw + f.offset);
  QByteArray bytes;
  QString why;
  // A memo that cannot be read was shown as nothing: nothing of it is kept.
  if (block == 0 || !memoProblem_.isEmpty() || !memo_->read(block, &bytes, &why)) return QByteArray();
  return bytes;
}

bool Table::memoPointersFit() {
  if (memoPointersChecked_ || !memo_) return true;
  QList<int> pointers;
  for (int i = 0; i < header_.fields.size(); ++i) {
    const Field& f = header_.fields[i];
    if (f.usesMemoFile() || isFoxObject(f)) pointers << i;
  }
  const quint32 end = memo_->endBlock();
  const quint32 perChunk = qMax<quint32>(1, (1u << 20) / header_.recordLength);
  QByteArray chunk;
  for (quint32 first = 0; first < header_.recordCount; first += perChunk) {
    const quint32 count = qMin(perChunk, header_.recordCount - first);
    if (!readRecords(first, count, &chunk))
      return fail(QStringLiteral("%1 could not be read.").arg(path_));
    for (quint32 r = 0; r < count; ++r) {
      const char* raw = chunk.constData() + qsizetype(r) * header_.recordLength;
      for (int i : pointers) {
        const Field& f = header_.fields[i];
        const quint32 block = memoBlock(f, raw + f.offset);
        if (block == 0 || block < end) continue;
        readOnlyReason_ =
            QStringLiteral("The memo file %1 is damaged: record %2 points at memo block %3, at "
                           "or past the end of the file. The table is read-only.")
                .arg(memo_->path())
                .arg(first + r + 1)
                .arg(block);
        return fail(readOnlyReason_);
      }
    }
  }
  memoPointersChecked_ = true;
  return true;
}

bool Table::applyChanges(QByteArray* raw, const Changes& changes) {
  QString why;
  if (!validate(changes, &why)) return fail(why);
  // Whatever an editor hands back for such a memo was made from its head: written, it would
  // cut the memo to that head.
  for (auto it = changes.begin(); it != changes.end(); ++it)
    if (memoTooLongToEdit(raw->constData(), it.key()))
      return fail(memoTooLongReason(header_.fields[it.key()].name));
  for (auto it = changes.begin(); it != changes.end(); ++it)
    if (header_.fields[it.key()].usesMemoFile() && !memoPointersFit()) return false;
  // Texts keep the stored bytes of what the user did not type. Whether they can is known only
  // here, with the record: every text is settled before a memo is written, so a refusal leaves
  // the memo file as it was.
  QMap<int, QByteArray> texts;
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    const Field& f = header_.fields[it.key()];
    if (f.isMemo()) {
      const QString text = it.value().toString();
      if (text.isEmpty() || text == this->text(raw->constData(), it.key())) continue;
      const TypedOver typed = encodeTypedOver(text, storedText(raw->constData(), it.key()), codePage());
      if (typed.strayByte >= 0) return fail(strayByteRefusal(f.name, typed.strayByte, codePage()));
      if (!typed.ok) return fail(unstorableMemo(f));
      texts.insert(it.key(), typed.bytes);
    } else if (!f.isBinaryMemo()) {
      const bool text = decodesText(f) && !f.usesMemoFile();
      const QByteArray stored = text ? storedText(raw->constData(), it.key()) : QByteArray();
      QByteArray bytes;
      if (!encodeField(f, it.value(), codePage(), &bytes, &why, text ? &stored : nullptr))
        return fail(why);
      texts.insert(it.key(), bytes);
    }
  }
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    const Field& f = header_.fields[it.key()];
    QByteArray bytes;
    if (f.isBinaryMemo()) {
      // Null (or no bytes) leaves the field blank: no memo at all, read back as NULL.
      const QByteArray data = it.value().isNull() ? QByteArray() : it.value().toByteArray();
      quint32 block = 0;
      if (!data.isEmpty()) {
        block = memo_->append(data, &why);
        if (block == 0) return fail(why);
      }
      raw->replace(f.offset, f.length, memoBlockBytes(f, block));
      continue;
    }
    if (f.isMemo()) {
      const QString text = it.value().toString();
      // An unchanged memo keeps its block; rewriting it would only grow the memo file.
      if (text == this->text(raw->constData(), it.key())) continue;
      quint32 block = 0;
      if (!text.isEmpty()) {
        block = memo_->append(texts.value(it.key()), &why);
        if (block == 0) return fail(why);
      }
      bytes = memoBlockBytes(f, block);
    } else {
      bytes = texts.value(it.key());
    }
    raw->replace(f.offset, f.length, bytes);
    // A value given is no longer NULL; only a null one makes it NULL.
    setFlagBit(raw->data(), f.nullBit, it.value().isNull());
    setFlagBit(raw->data(), f.lengthBit, false);
  }
  return true;
}

QByteArray Table::blankRecord() const {
  QByteArray raw(header_.recordLength, ' ');
  for (const Field& f : header_.fields) {
    if (!f.visualFoxPro) continue;
    // Visual FoxPro's binary fields, memo block numbers and flags are blank when zero.
    const bool block = (f.type == 'M' || f.type == 'G' || f.type == 'P') && f.length == 4;
    const bool binary =
        f.isFoxBinaryNumber() || block || f.isSystem() || f.type == 'Q' || f.type == 'V';
    if (binary) raw.replace(f.offset, f.length, QByteArray(f.length, '\0'));
    if (f.lengthBit >= 0) setFlagBit(raw.data(), f.lengthBit, true);  // length 0: empty
  }
  return raw;
}

TextCheck Table::textCheck() const {
  return TextCheck(header_.fields, header_.recordLength, memo_ ? memo_->path() : QString(),
                   memo_ ? memoKind_ : MemoKind::None);
}

TextFinding Table::textFinding() const {
  TextCheck check = textCheck();
  if (!check.hasText() || header_.recordLength == 0) return TextFinding();
  // Read in chunks into one buffer: mapping the whole file costs a page fault per page, which
  // is more than the copy.
  const quint32 perChunk = qMax<quint32>(1, (1u << 20) / header_.recordLength);
  QByteArray chunk;
  for (quint32 first = 0; first < header_.recordCount; first += perChunk) {
    const quint32 count = qMin(perChunk, header_.recordCount - first);
    // A table that cannot be read to its end says nothing certain: the usual code page.
    if (!readRecords(first, count, &chunk)) return TextFinding();
    if (!check.look(chunk.constData(), count)) break;
  }
  return check.finding();
}

bool Table::touchDate() {
  const QByteArray date = headerDateBytes(clock_());
  if (!writeAt(kOffDate, date.constData(), date.size())) return false;
  header_.lastUpdate = clock_();
  return true;
}

bool Table::updateRecord(quint32 record, const Changes& changes) {
  if (!writable()) return false;
  QByteArray raw;
  if (!readRecord(record, &raw))
    return fail(QStringLiteral("Record %1 cannot be read.").arg(record + 1));
  if (!applyChanges(&raw, changes)) return false;
  return writeAt(recordOffset(record), raw.constData(), raw.size()) && touchDate();
}

bool Table::appendRecord(const Changes& changes, quint32* record) {
  if (!writable()) return false;
  QByteArray raw = blankRecord();
  if (!applyChanges(&raw, changes)) return false;
  // Autoincrementing fields take the table's next numbers; the header keeps the one after.
  QList<int> numbered;
  for (int i = 0; i < header_.fields.size(); ++i) {
    const Field& f = header_.fields[i];
    if (!f.isAutoIncrement() || f.type != 'I' || f.length != 4) continue;
    putLe32(raw.data() + f.offset, f.nextNumber);
    numbered << i;
  }
  const quint32 number = header_.recordCount;
  raw.append(kEndOfFile);
  // What the new record overwrites (the end mark, or nothing), put back if the write fails so a
  // full disk leaves the file as it was rather than with half a record.
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return fail(QStringLiteral("%1 could not be read.").arg(path_));
  const qint64 oldSize = st.st_size;
  const qint64 at = recordOffset(number);
  QByteArray overwritten(qBound<qint64>(0, oldSize - at, raw.size()), Qt::Uninitialized);
  if (!overwritten.isEmpty() && !readAt(at, overwritten.data(), overwritten.size()))
    return fail(QStringLiteral("%1 could not be read.").arg(path_));
  if (!writeAt(at, raw.constData(), raw.size())) {
    if (::ftruncate(fd_, off_t(oldSize)) == 0 && !overwritten.isEmpty())
      writeFully(fd_, at, overwritten.constData(), overwritten.size());
    return false;
  }
  for (int i : numbered) {
    Field& f = header_.fields[i];
    char next[4];
    putLe32(next, f.nextNumber + f.step);
    if (!writeAt(kHeaderPrefix + qint64(i) * kDescriptorSize + 19, next, 4)) return false;
    f.nextNumber += f.step;
  }
  // The count goes last, with the date: until then the file reads as before.
  QByteArray stamp = headerDateBytes(clock_()) + QByteArray(4, '\0');
  putLe32(stamp.data() + 3, number + 1);
  if (!writeAt(kOffDate, stamp.constData(), stamp.size())) return false;
  header_.recordCount = number + 1;
  header_.lastUpdate = clock_();
  if (record) *record = number;
  return true;
}

bool Table::deleteRecord(quint32 record) {
  if (!writable()) return false;
  if (record >= header_.recordCount)
    return fail(QStringLiteral("There is no record %1.").arg(record + 1));
  const char mark = kDeleted;
  return writeAt(recordOffset(record), &mark, 1) && touchDate();
}

}  // namespace dbf
