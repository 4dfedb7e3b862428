#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>

#include "platform/dbf/Format.h"

// The look at a table's text that decides its code page when the header names none. Records are
// fed chunk by chunk, on whichever thread reads them.
namespace dbf {

class MemoFile;

enum class TextGuess {
  Windows1252,  // plain ASCII, or text that reads as Windows-1252
  Utf8,         // non-ASCII text, all of it valid UTF-8
  Dos,          // text holding bytes Windows-1252 leaves undefined: a DOS table (code page 437)
};

// What the look found: the guess, and where the text mixes UTF-8 with another code page's text
// (which the one code page of a table cannot both read): the first value of each ("record 3,
// NOTE"), both empty when it does not.
struct TextFinding {
  TextGuess guess = TextGuess::Windows1252;
  QString utf8At, otherAt;
};

class TextCheck {
 public:
  // The memos behind the records count too when the memo file is given: a table whose records
  // are plain ASCII often keeps its words in memos (LibreOffice writes them in UTF-8). Every memo
  // is looked at whole, while the records have said nothing: a single memo in another code page
  // decides as much as the thousand before it.
  TextCheck(const QList<Field>& fields, int recordLength, const QString& memoPath = QString(),
            MemoKind memoKind = MemoKind::None);
  ~TextCheck();
  TextCheck(TextCheck&&) noexcept;
  TextCheck& operator=(TextCheck&&) noexcept;

  // Looks at `count` records back to back, the next ones after those looked at before; false
  // once the answer cannot change any more, so the caller can stop reading.
  bool look(const char* records, quint32 count);
  // The answer after every record was looked at. The records' text decides where it holds
  // anything but ASCII; the memos' text where it does not.
  TextFinding finding() const;
  // Whether the table holds any text to look at (character fields, or memos in a file).
  bool hasText() const { return !character_.isEmpty() || lookAtMemos_; }

 private:
  // What some text says: seen non-ASCII, all of it valid UTF-8, a byte only DOS writes; and
  // the first value that is UTF-8 beyond ASCII and the first that is not.
  struct Verdict {
    bool utf8 = true;
    bool sawNonAscii = false;
    bool sawDos = false;
    QString utf8At, otherAt;
    // where() names the value, asked for only the first time a kind of text is seen.
    template <typename Where>
    void see(const char* bytes, qsizetype length, Where where);
    bool final() const { return !utf8 && sawDos; }
    TextGuess guess() const;
  };
  struct Span {
    int offset;
    int length;
    QString name;
  };
  void lookAtMemos(const char* records, quint32 count);
  const Verdict& deciding() const { return records_.sawNonAscii ? records_ : memos_; }

  QList<Span> character_;
  QList<Field> memoFields_;
  int recordLength_;
  quint32 seen_ = 0;  // records looked at before this chunk
  Verdict records_, memos_;
  QString memoPath_;
  MemoKind memoKind_ = MemoKind::None;
  std::unique_ptr<MemoFile> memo_;  // opened at the first memo looked at
  bool lookAtMemos_ = false;
};

}  // namespace dbf
