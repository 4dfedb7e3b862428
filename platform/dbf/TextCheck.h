#pragma once
#include <QList>
#include <QtGlobal>

#include "platform/dbf/Format.h"

// The look at a table's text that decides its code page when the header names none. Records are
// fed chunk by chunk, on whichever thread reads them.
namespace dbf {

enum class TextGuess {
  Windows1252,  // plain ASCII, or text that reads as Windows-1252
  Utf8,         // non-ASCII text, all of it valid UTF-8
  Dos,          // text holding bytes Windows-1252 leaves undefined: a DOS table (code page 437)
};

class TextCheck {
 public:
  TextCheck(const QList<Field>& fields, int recordLength);

  // Looks at `count` records back to back; false once the answer cannot change any more, so
  // the caller can stop reading.
  bool look(const char* records, quint32 count);
  // The answer after every record was looked at.
  TextGuess guess() const;
  bool hasCharacterFields() const { return !character_.isEmpty(); }

 private:
  struct Span {
    int offset;
    int length;
  };
  QList<Span> character_;
  int recordLength_;
  bool utf8_ = true;
  bool sawNonAscii_ = false;
  bool sawDos_ = false;
};

}  // namespace dbf
