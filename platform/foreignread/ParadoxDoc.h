#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>
#include <memory>
extern "C" {
#include <paradox.h>
}

#include "platform/foreignread/ParadoxBlobs.h"
#include "platform/foreignread/ParadoxText.h"

namespace foreignread {

// One open Paradox table, its header checked before any record is touched, and the blob file
// beside it attached when there is one. Records are read and written as their bytes: pxlib
// converts no text (see ParadoxText.h), and a record is written back with every byte the
// edit did not change.
class ParadoxDoc {
 public:
  ParadoxDoc();
  ~ParadoxDoc();
  ParadoxDoc(const ParadoxDoc&) = delete;
  ParadoxDoc& operator=(const ParadoxDoc&) = delete;

  // False when the file is no Paradox table or its header does not add up.
  bool open(const QString& file, bool forWriting);
  // Closes the table and its file; for a table open for writing, false (and *error the system
  // error) when any of pxlib's writes or the last of them did not reach the file.
  bool close(int* error);
  pxdoc_t* get() const { return doc_; }
  const QVector<pxfield_t>& fields() const { return fields_; }
  // Where field i starts in a record's bytes.
  int offset(int i) const { return offsets_[i]; }
  int keyFields() const;
  const ParadoxCodePage& codePage() const { return *codePage_; }
  ParadoxBlobs& blobs() { return blobs_; }

  // The bytes of record number `record` and where they are in the file; false when it cannot
  // be read.
  bool readRecord(int record, QByteArray* bytes, long* position);
  // Puts a record's bytes back where readRecord found them.
  bool writeRecord(long position, QByteArray& bytes);

  // A record's values in pxlib's form (for a record to add), freed with the object.
  class Values {
   public:
    Values(pxdoc_t* doc, pxval_t** vals, const QVector<pxfield_t>* fields)
        : doc_(doc), vals_(vals), fields_(fields) {}
    Values(Values&& o) noexcept : doc_(o.doc_), vals_(o.vals_), fields_(o.fields_) { o.vals_ = nullptr; }
    ~Values();
    explicit operator bool() const { return vals_ != nullptr; }
    pxval_t* at(int i) const { return vals_[i]; }
    pxval_t** data() const { return vals_; }
   private:
    pxdoc_t* doc_;
    pxval_t** vals_;
    const QVector<pxfield_t>* fields_;
  };
 private:
  pxdoc_t* doc_ = nullptr;
  bool opened_ = false;
  FILE* fp_ = nullptr;
  QVector<pxfield_t> fields_;
  QVector<int> offsets_;
  std::unique_ptr<ParadoxCodePage> codePage_;
  ParadoxBlobs blobs_;
};

}  // namespace foreignread
