#pragma once
#include <QString>
#include <QVector>
extern "C" {
#include <paradox.h>
}

namespace foreignread {

// One open Paradox table, its header checked before any record is touched, and the blob file
// beside it attached when there is one.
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
  int keyFields() const;

  // A record's values as pxlib hands them out, freed with the object.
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
  Values retrieve(int record);

 private:
  pxdoc_t* doc_ = nullptr;
  bool opened_ = false;
  FILE* fp_ = nullptr;
  QVector<pxfield_t> fields_;
};

}  // namespace foreignread
