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

class TextCheck {
 public:
  // The memos behind the records count too when the memo file is given: a table whose records
  // are plain ASCII often keeps its words in memos (LibreOffice writes them in UTF-8). Only the
  // first kMemoSample memos are looked at, each by its first kMemoHeadBytes, so the look at a
  // huge table reads at most a few megabytes of its memo file.
  static constexpr int kMemoSample = 512;
  static constexpr qint64 kMemoHeadBytes = 4096;

  TextCheck(const QList<Field>& fields, int recordLength, const QString& memoPath = QString(),
            MemoKind memoKind = MemoKind::None);
  ~TextCheck();
  TextCheck(TextCheck&&) noexcept;
  TextCheck& operator=(TextCheck&&) noexcept;

  // Looks at `count` records back to back; false once the answer cannot change any more, so
  // the caller can stop reading.
  bool look(const char* records, quint32 count);
  // The answer after every record was looked at. The records' text decides where it holds
  // anything but ASCII; the memos' text where it does not.
  TextGuess guess() const;
  // Whether the table holds any text to look at (character fields, or memos in a file).
  bool hasText() const { return !character_.isEmpty() || memosLeft_ > 0; }

 private:
  // What some text says: seen non-ASCII, all of it valid UTF-8, a byte only DOS writes.
  struct Verdict {
    bool utf8 = true;
    bool sawNonAscii = false;
    bool sawDos = false;
    void see(const char* bytes, qsizetype length);
    bool final() const { return !utf8 && sawDos; }
    TextGuess guess() const;
  };
  struct Span {
    int offset;
    int length;
  };
  void lookAtMemos(const char* records, quint32 count);

  QList<Span> character_;
  QList<Field> memoFields_;
  int recordLength_;
  Verdict records_, memos_;
  QString memoPath_;
  MemoKind memoKind_ = MemoKind::None;
  std::unique_ptr<MemoFile> memo_;  // opened at the first memo looked at
  int memosLeft_ = 0;
};

}  // namespace dbf
