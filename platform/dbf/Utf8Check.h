#pragma once
#include <QList>
#include <QtGlobal>

#include "platform/dbf/Format.h"

// The look at a table's text that decides its code page when the header names none: UTF-8 when
// its character fields hold non-ASCII text and all of it is valid UTF-8. Records are fed chunk
// by chunk, on whichever thread reads them.
namespace dbf {

class Utf8Check {
 public:
  Utf8Check(const QList<Field>& fields, int recordLength);

  // Looks at `count` records back to back; false once the answer is known to be no, so the
  // caller can stop reading.
  bool look(const char* records, quint32 count);
  // The answer after every record was looked at. Plain ASCII says nothing either way: such a
  // table keeps the usual Windows-1252.
  bool isUtf8() const { return valid_ && sawNonAscii_; }
  bool hasCharacterFields() const { return !character_.isEmpty(); }

 private:
  struct Span {
    int offset;
    int length;
  };
  QList<Span> character_;
  int recordLength_;
  bool valid_ = true;
  bool sawNonAscii_ = false;
};

}  // namespace dbf
