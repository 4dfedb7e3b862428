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
    switch (quint8(bytes[i])) {
      case 0x81: case 0x8D: case 0x8F: case 0x90: case 0x9D: return true;
      default: break;
    }
  }
  return false;
}

// The length of a memo's head without a multi-byte character its cut left unfinished, so a
// UTF-8 memo cut short still reads as valid UTF-8.
qsizetype withoutCutCharacter(const QByteArray& head) {
  qsizetype i = head.size();
  int continuation = 0;
  while (i > 0 && continuation < 3 && (quint8(head[i - 1]) & 0xC0) == 0x80) {
    --i;
    ++continuation;
  }
  if (i == 0) return head.size();
  const quint8 lead = quint8(head[i - 1]);
  const int wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return wanted > continuation + 1 ? i - 1 : head.size();
}

}  // namespace

void TextCheck::Verdict::see(const char* bytes, qsizetype length) {
  if (CodePage::isAscii(bytes, length)) return;
  sawNonAscii = true;
  if (utf8 && !common::isValidUtf8(QByteArray::fromRawData(bytes, length))) utf8 = false;
  if (!sawDos && holdsDosOnlyByte(bytes, length)) sawDos = true;
}

TextGuess TextCheck::Verdict::guess() const {
  if (utf8 && sawNonAscii) return TextGuess::Utf8;
  return sawDos ? TextGuess::Dos : TextGuess::Windows1252;
}

TextCheck::TextCheck(const QList<Field>& fields, int recordLength, const QString& memoPath,
                     MemoKind memoKind)
    : recordLength_(recordLength), memoPath_(memoPath), memoKind_(memoKind) {
  for (const Field& f : fields) {
    if (f.type == 'C') character_.append({f.offset, f.length});
    if (f.isMemo()) memoFields_.append(f);
  }
  if (!memoFields_.isEmpty() && !memoPath.isEmpty() && memoKind != MemoKind::None)
    memosLeft_ = kMemoSample;
}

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
      for (const Span& f : std::as_const(character_)) records_.see(raw + f.offset, f.length);
    }
  }
  // The memos matter only while the records have said nothing.
  if (!records_.sawNonAscii && memosLeft_ > 0) lookAtMemos(records, count);
  if (records_.final()) return false;
  return !character_.isEmpty() || (memosLeft_ > 0 && !records_.sawNonAscii);
}

void TextCheck::lookAtMemos(const char* records, quint32 count) {
  if (!memo_) {
    memo_ = std::make_unique<MemoFile>();
    QString why;
    if (!memo_->open(memoPath_, memoKind_, false, &why)) {
      memosLeft_ = 0;  // an unreadable memo file says nothing
      return;
    }
  }
  QByteArray head;
  for (quint32 r = 0; r < count && memosLeft_ > 0; ++r) {
    const char* raw = records + qsizetype(r) * recordLength_;
    for (const Field& f : std::as_const(memoFields_)) {
      const quint32 block = memoBlock(f, raw + f.offset);
      if (block == 0) continue;
      bool cut = false;
      QString why;
      if (!memo_->readHead(block, kMemoHeadBytes, &head, &cut, &why)) continue;
      memos_.see(head.constData(), cut ? withoutCutCharacter(head) : head.size());
      if (--memosLeft_ == 0 || memos_.final()) {
        memosLeft_ = 0;
        return;
      }
    }
  }
}

TextGuess TextCheck::guess() const {
  return records_.sawNonAscii ? records_.guess() : memos_.guess();
}

}  // namespace dbf
