/*
 * Guesses from a table's bytes, chunk by chunk, whether its text is UTF-8, DOS or Windows-1252.
 * look() gathers one verdict from the character fields and, while those are plain ASCII, a second
 * from the memos; finding() answers from the records' verdict if it saw non-ASCII text, else from
 * the memos'. Chunks must come in table order, since the places reported are built from seen_, the
 * count of records before the chunk.
 */
#include "platform/dbf/TextCheck.h"

#include "common/displayname.h"
#include "platform/dbf/CodePage.h"
#include "platform/dbf/MemoFile.h"
#include "platform/dbf/Values.h"

namespace dbf {

namespace {

// Bytes with no character in Windows-1252. A DOS program writes them for "ü", "É", "æ", "¥"
// and the like (code pages 437 and 850 agree on these); a Windows program never writes them.
bool holdsDosOnlyByte(const char* bytes, qsizetype length) {
  for (qsizetype i = 0; i < length; ++i) {
    // Where char is signed, an uncast 0x81 would be negative and match no case.
    switch (quint8(bytes[i])) {
      case 0x81: case 0x8D: case 0x8F: case 0x90: case 0x9D: return true;
      default: break;
    }
  }
  return false;
}

}  // namespace

template <typename Where>
void TextCheck::Verdict::see(const char* bytes, qsizetype length, Where where) {
  if (CodePage::isAscii(bytes, length)) return;
  sawNonAscii = true;
  if (common::isValidUtf8(QByteArray::fromRawData(bytes, length))) {
    if (utf8At.isEmpty()) utf8At = where();
  } else {
    utf8 = false;
    if (otherAt.isEmpty()) otherAt = where();
  }
  if (!sawDos && holdsDosOnlyByte(bytes, length)) sawDos = true;
}

TextGuess TextCheck::Verdict::guess() const {
  // utf8 starts out true, so without sawNonAscii a plain ASCII table would be called UTF-8.
  if (utf8 && sawNonAscii) return TextGuess::Utf8;
  return sawDos ? TextGuess::Dos : TextGuess::Windows1252;
}

namespace {

QString place(quint32 record, const QString& field) {
  return QStringLiteral("record %1, %2").arg(record + 1).arg(field);
}

}  // namespace

TextCheck::TextCheck(const QList<Field>& fields, int recordLength, const QString& memoPath,
                     MemoKind memoKind)
    : recordLength_(recordLength), memoPath_(memoPath), memoKind_(memoKind) {
  for (const Field& f : fields) {
    if (f.type == 'C') character_.append({f.offset, f.length, f.name});
    if (f.isMemo()) memoFields_.append(f);
  }
  lookAtMemos_ = !memoFields_.isEmpty() && !memoPath.isEmpty() && memoKind != MemoKind::None;
}

// Defaulted here because the header only forward-declares MemoFile, and unique_ptr needs the whole
// type to destroy it.
TextCheck::~TextCheck() = default;
TextCheck::TextCheck(TextCheck&&) noexcept = default;
TextCheck& TextCheck::operator=(TextCheck&&) noexcept = default;

bool TextCheck::look(const char* records, quint32 count) {
  if (records_.final()) return false;
  // Most tables are plain ASCII throughout: a chunk without a single high byte needs no look at
  // its fields.
  if (!character_.isEmpty() && !CodePage::isAscii(records, qsizetype(count) * recordLength_)) {
    for (quint32 r = 0; r < count && !records_.final(); ++r) {
      const char* raw = records + qsizetype(r) * recordLength_;
      for (const Span& f : std::as_const(character_))
        records_.see(raw + f.offset, f.length, [&] { return place(seen_ + r, f.name); });
    }
  }
  // The memos matter only while the records have said nothing.
  if (!records_.sawNonAscii && lookAtMemos_) lookAtMemos(records, count);
  // Advanced only after both looks, which add the row to it: with 500 seen, row 2 is named "record
  // 503".
  seen_ += count;
  if (records_.final()) return false;
  // Character fields keep the reading going even once the memos are settled: a later non-ASCII
  // record still overrules them.
  return !character_.isEmpty() || (lookAtMemos_ && !records_.sawNonAscii);
}

void TextCheck::lookAtMemos(const char* records, quint32 count) {
  if (!memo_) {
    memo_ = std::make_unique<MemoFile>();
    QString why;
    // memo_ stays set after a failed open, so the flag must be cleared: the next chunk would skip
    // the open and read from it.
    if (!memo_->open(memoPath_, memoKind_, false, &why)) {
      lookAtMemos_ = false;  // an unreadable memo file says nothing
      return;
    }
  }
  QByteArray text;
  for (quint32 r = 0; r < count; ++r) {
    const char* raw = records + qsizetype(r) * recordLength_;
    for (const Field& f : std::as_const(memoFields_)) {
      const quint32 block = memoBlock(f, raw + f.offset);
      // memoBlock() also gives 0 for a block number it cannot parse.
      if (block == 0) continue;
      QString why;
      if (!memo_->read(block, &text, &why)) continue;
      memos_.see(text.constData(), text.size(), [&] { return place(seen_ + r, f.name); });
      if (memos_.final()) {
        lookAtMemos_ = false;
        return;
      }
    }
  }
}

TextFinding TextCheck::finding() const {
  const Verdict& v = deciding();
  TextFinding found{v.guess(), {}, {}};
  // One place alone is no mix, so both stay empty then.
  if (!v.utf8At.isEmpty() && !v.otherAt.isEmpty()) {
    found.utf8At = v.utf8At;
    found.otherAt = v.otherAt;
  }
  return found;
}

}  // namespace dbf
