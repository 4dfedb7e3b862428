#include "platform/foreignread/ParadoxDoc.h"

#include <cerrno>

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace foreignread {

namespace {

void quietErrors(pxdoc_t*, int, const char*, void*) {}

bool isBlobType(int t) {
  return t == pxfMemoBLOb || t == pxfFmtMemoBLOb || t == pxfBLOb || t == pxfOLE || t == pxfGraphic ||
         t == pxfBytes;
}

}  // namespace

ParadoxDoc::ParadoxDoc() {
  static const bool booted = [] {
    PX_boot();
    return true;
  }();
  Q_UNUSED(booted);
  doc_ = PX_new2(quietErrors, nullptr, nullptr, nullptr);
}

ParadoxDoc::~ParadoxDoc() {
  if (!doc_) return;
  if (opened_) PX_close(doc_);
  PX_delete(doc_);
  if (fp_) std::fclose(fp_);
}

bool ParadoxDoc::close(int* error) {
  if (opened_) PX_close(doc_);
  opened_ = false;
  if (!fp_) return true;
  // pxlib does not check its writes; the stream remembers a failed one.
  errno = 0;
  const bool flushed = std::fflush(fp_) == 0 && !std::ferror(fp_);
  int why = errno;
  if (std::fclose(fp_) != 0 && flushed) why = errno;
  const bool ok = flushed && why == 0;
  fp_ = nullptr;
  if (!ok && error) *error = why != 0 ? why : EIO;
  return ok;
}

bool ParadoxDoc::open(const QString& file, bool forWriting) {
  if (!doc_) return false;
  // Opened by us, read-only unless writing, so reading never changes the file.
  fp_ = std::fopen(QFile::encodeName(file).constData(), forWriting ? "r+b" : "rb");
  if (!fp_) return false;
  if (PX_open_fp(doc_, fp_) < 0) return false;
  opened_ = true;
  const pxhead_t* head = doc_->px_head;
  const int n = PX_get_num_fields(doc_);
  pxfield_t* fields = PX_get_fields(doc_);
  // A header whose fields do not fill its record exactly is damaged: nothing past it is read.
  if (!head || !fields || n <= 0 || n > 255 || head->px_recordsize <= 0 || head->px_numrecords < 0)
    return false;
  long sum = 0;
  for (int i = 0; i < n; ++i) {
    if (fields[i].px_flen <= 0 || !fields[i].px_fname) return false;
    sum += fields[i].px_flen;
  }
  if (sum != head->px_recordsize) return false;
  fields_ = QVector<pxfield_t>(fields, fields + n);
  for (int i = 0, at = 0; i < n; at += fields[i].px_flen, ++i) offsets_ << at;
  // No encoding is given to pxlib: it then hands out and takes a text's bytes as they are.
  codePage_ = std::make_unique<ParadoxCodePage>(head->px_doscodepage);
  const QString blobs = QFileInfo(file).path() + QLatin1Char('/') + QFileInfo(file).completeBaseName() +
                        QStringLiteral(".mb");
  // Not given to pxlib (see ParadoxBlobs.h): an edit never changes a blob.
  for (const QString& candidate : {blobs, blobs.left(blobs.size() - 2) + QStringLiteral("MB")})
    if (QFileInfo(candidate).isFile() && blobs_.open(candidate)) break;
  return true;
}

int ParadoxDoc::keyFields() const {
  const pxhead_t* head = doc_ ? doc_->px_head : nullptr;
  return head ? qBound(0, head->px_primarykeyfields, int(fields_.size())) : 0;
}

bool ParadoxDoc::readRecord(int record, QByteArray* bytes, long* position) {
  bytes->fill('\0', doc_->px_head->px_recordsize);
  int deleted = 0;
  pxdatablockinfo_t where{};
  if (!PX_get_record2(doc_, record, bytes->data(), &deleted, &where)) return false;
  *position = where.recordpos;
  return true;
}

bool ParadoxDoc::writeRecord(long position, QByteArray& bytes) {
  // Through pxlib's own stream, as its updates go: it keeps the blocks it holds (and those of
  // an encrypted table) in step.
  if (bytes.size() != doc_->px_head->px_recordsize) return false;
  if (doc_->seek(doc_, doc_->px_stream, position, SEEK_SET) < 0) return false;
  return doc_->write(doc_, doc_->px_stream, size_t(bytes.size()), bytes.data()) >= 1;
}

ParadoxDoc::Values::~Values() {
  if (!vals_) return;
  for (int c = 0; c < fields_->size(); ++c) {
    pxval_t* v = vals_[c];
    if (!v) continue;
    // pxlib hands out a string for these kinds only (the union holds a number otherwise).
    const int t = fields_->at(c).px_ftype;
    if ((t == pxfAlpha || isBlobType(t) || t == pxfBCD) && v->value.str.val) doc_->free(doc_, v->value.str.val);
    doc_->free(doc_, v);
  }
  doc_->free(doc_, vals_);
}

}  // namespace foreignread
