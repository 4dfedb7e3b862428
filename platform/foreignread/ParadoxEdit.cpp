// Edits written back into a Paradox table. The table is copied beside itself, the copy is
// changed, and only a copy that pxlib closed without error replaces the table: a crash or a
// refused value leaves the table as it was.
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/foreignread/Commands.h"
#include "platform/foreignread/ParadoxDoc.h"
#include "platform/foreignread/ParadoxFields.h"
#include "platform/foreignread/StagedOut.h"
#include "platform/safefile/Replace.h"

namespace foreignread {

namespace {

// What an entry of the edit list asks for (platform/db's Paradox source writes the list).
constexpr qint32 kUpdate = 0;
constexpr qint32 kAppend = 1;
constexpr qint32 kDelete = 2;

// Fits the values of one edit to their fields; on a value its field cannot hold, says why
// (naming the field) and gives the exit code of the refusal.
bool fitValues(const ParadoxDoc& doc, const QMap<qint32, QVariant>& values, QMap<qint32, FittedField>* fitted,
               int* refused) {
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    QString why;
    if (!fitField(doc, it.key(), it.value(), &(*fitted)[it.key()], &why)) {
      *refused = refuse(why.toUtf8().constData());
      return false;
    }
  }
  return true;
}

// For a run by hand: what went wrong, on standard error.
int failed(const char* what) {
  std::fprintf(stderr, "foreignread: %s\n", what);
  return 1;
}

// The table's bytes into the staged copy, every write checked. 0 or the system error.
int copyInto(QFile& original, const QString& copy) {
  const int fd = ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  while (!error && !original.atEnd()) {
    const QByteArray block = original.read(1 << 20);
    if (block.isEmpty()) error = EIO;
    for (qsizetype done = 0; !error && done < block.size();) {
      const ssize_t n = ::write(fd, block.constData() + done, size_t(block.size() - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) error = n < 0 ? errno : ENOSPC;
      else done += n;
    }
  }
  if (::close(fd) != 0 && !error) error = errno;
  return error;
}

}  // namespace

int editParadox(const QString& file, const QString& edits) {
  QFile in(edits);
  if (!in.open(QIODevice::ReadOnly)) return failed("the list of edits cannot be opened");
  QDataStream stream(&in);
  stream.setVersion(QDataStream::Qt_6_4);
  qint32 count = 0;
  stream >> count;
  // The copy is made in the table's folder so that the rename replaces it in one step; it keeps
  // the table's mode.
  safefile::StagedFile copy(file);
  if (!copy.isValid()) return notWritten(copy.failure());
  {
    QFile original(file);
    if (!original.open(QIODevice::ReadOnly)) return refuse("the file cannot be opened.");
    if (const int error = copyInto(original, copy.path()))
      return notWritten(safefile::couldNotWrite(file, error));
  }
  {
    ParadoxDoc doc;
    if (!doc.open(copy.path(), true)) return refuse();
    // pxlib gives up on a record without saying why: when the copy could not take its writes,
    // that is the reason, not the record.
    const auto recordFailed = [&] {
      if (int error = 0; !doc.close(&error)) return notWritten(safefile::couldNotWrite(file, error));
      return refuse();
    };
    const int keyed = doc.keyFields();
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
      qint32 op = 0;
      qint32 record = -1;
      QMap<qint32, QVariant> values;
      stream >> op >> record >> values;
      if (stream.status() != QDataStream::Ok) return failed("the list of edits cannot be read");
      for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key() < 0 || it.key() >= doc.fields().size()) return failed("an edit names no field");
        if (op == kUpdate && it.key() < keyed) return refuse("the fields of the table's key cannot be changed here.");
      }
      // Records of a keyed table stay in key order in its blocks, which pxlib does not keep.
      if (op != kUpdate && keyed > 0) return refuse("records of a keyed table cannot be added or deleted here.");
      const bool exists = record >= 0 && record < PX_get_num_records(doc.get());
      if (op == kDelete) {
        if (!exists) return refuse("the record is gone.");
        if (PX_delete_record(doc.get(), record) < 0) return recordFailed();
        continue;
      }
      QMap<qint32, FittedField> fitted;
      if (int refused = 0; !fitValues(doc, values, &fitted, &refused)) return refused;
      if (op == kAppend) {
        const int n = int(doc.fields().size());
        auto** vals = static_cast<pxval_t**>(doc.get()->malloc(doc.get(), sizeof(pxval_t*) * n, "values"));
        if (!vals) return 1;
        for (int c = 0; c < n; ++c) {
          vals[c] = static_cast<pxval_t*>(doc.get()->malloc(doc.get(), sizeof(pxval_t), "value"));
          if (!vals[c]) return 1;
          std::memset(vals[c], 0, sizeof(pxval_t));
          vals[c]->isnull = 1;
          vals[c]->type = doc.fields()[c].px_ftype;
        }
        ParadoxDoc::Values owned(doc.get(), vals, &doc.fields());
        for (auto it = fitted.cbegin(); it != fitted.cend(); ++it)
          if (!putField(doc, it.key(), it.value(), vals[it.key()])) return 1;
        if (PX_insert_record(doc.get(), vals) < 0) return recordFailed();
        continue;
      }
      if (!exists) return refuse("the record is gone.");
      // Only the bytes of the fields the edit names change; every other byte of the record
      // (a text the code page leaves undefined, the pointers to its blobs) is written back as
      // it was.
      QByteArray bytes;
      long position = 0;
      if (!doc.readRecord(record, &bytes, &position)) return refuse();
      for (auto it = fitted.cbegin(); it != fitted.cend(); ++it) writeField(doc, it.key(), it.value(), &bytes);
      if (!doc.writeRecord(position, bytes)) return recordFailed();
    }
    if (int error = 0; !doc.close(&error)) return notWritten(safefile::couldNotWrite(file, error));
  }
  if (!copy.commit()) return notWritten(copy.failure());
  return 0;
}

}  // namespace foreignread
