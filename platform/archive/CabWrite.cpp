// GLib headers name members "signals", which Qt defines as a keyword: they come first.
#include <gio/gio.h>
#include <libgcab.h>

#include "platform/archive/CabWrite.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/archive/ArchiveTarget.h"
#include "platform/safefile/Replace.h"

namespace archive {

namespace {

using detail::failure;

template <typename T>
struct GPtr {
  T* p = nullptr;
  GPtr() = default;
  explicit GPtr(T* value) : p(value) {}
  GPtr(const GPtr&) = delete;
  GPtr& operator=(const GPtr&) = delete;
  ~GPtr() {
    if (p) g_object_unref(p);
  }
};

struct GErrorPtr {
  GError* p = nullptr;
  ~GErrorPtr() {
    if (p) g_error_free(p);
  }
  QString text() const {
    return p ? QString::fromUtf8(p->message) : QStringLiteral("unknown error");
  }
};

struct Pass {
  const ArchiveProgress* progress;
  const std::atomic_bool* stop;
  GCancellable* cancel;
  QHash<QString, int> positions;  // stored name -> 1-based position in the batch
  int total = 0;
};

// Called as each file starts to be written: progress by the file's place in the batch, and a
// stop turned into a cancelled stream.
gboolean fileStarts(GCabFile* file, gpointer data) {
  auto* pass = static_cast<Pass*>(data);
  if (pass->progress && *pass->progress) {
    const int at = pass->positions.value(QString::fromUtf8(gcab_file_get_name(file)));
    // Reported when the file before it is done.
    if (at > 1) (*pass->progress)(at - 1, pass->total);
  }
  if (pass->stop && pass->stop->load()) {
    g_cancellable_cancel(pass->cancel);
    return FALSE;
  }
  return TRUE;
}

// GIO keeps the system error of a failed write only in its text ("Error writing to file: No
// space left on device"); the errors a full or limited disk gives are recognised by it. 0 when
// the error is not one of them.
int diskError(const GError* error) {
  if (!error) return 0;
  if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_NO_SPACE) return ENOSPC;
  const QString text = QString::fromUtf8(error->message);
  for (const int e : {ENOSPC, EFBIG, EDQUOT, EROFS, EIO})
    if (text.endsWith(QString::fromUtf8(g_strerror(e)))) return e;
  return 0;
}

bool isAscii(const QByteArray& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

ArchiveWriteResult writeCab(const QStringList& files, const QString& target,
                            const ArchiveProgress& progress, const std::atomic_bool* stop) {
  ArchiveWriteResult r;
  detail::keepFreedHeap();
  QString culprit;
  if (const QString why = detail::refuseTarget(files, target, &culprit); !why.isEmpty())
    return failure(r, culprit, why);

  // Which sources go in, checked before a byte is written.
  QList<int> stored;  // positions in files
  QSet<QString> names;
  qint64 bytes = 0;
  for (const QString& source : files) {
    const QString name = QFileInfo(source).fileName();
    if (names.contains(name)) {
      r.leftOut << source;
      continue;
    }
    struct stat st {};
    if (::stat(QFile::encodeName(source).constData(), &st) != 0)
      return failure(r, source, QStringLiteral("cannot be read"));
    if (!S_ISREG(st.st_mode)) return failure(r, source, QStringLiteral("not a regular file"));
    if (::access(QFile::encodeName(source).constData(), R_OK) != 0)
      return failure(r, source, QStringLiteral("cannot be read"));
    names.insert(name);
    stored << static_cast<int>(&source - files.constData());
    bytes += st.st_size;
  }
  if (stored.size() > kCabMaxFiles)
    return failure(r, target, QStringLiteral("a cabinet holds at most %1 files, not %2")
                                  .arg(kCabMaxFiles)
                                  .arg(stored.size()));
  if (bytes > kCabMaxFolderBytes)
    return failure(r, target, QStringLiteral("a cabinet holds at most 2 GB of files"));

  // Written through GIO below; removed unless it is put in place.
  safefile::StagedFile staged(target);
  if (!staged.isValid()) return detail::notWritten(r, target, staged.failure());

  const int total = static_cast<int>(files.size());
  Pass pass{&progress, stop, g_cancellable_new(), {}, total};
  GPtr<GCancellable> cancel(pass.cancel);
  GPtr<GCabCabinet> cabinet(gcab_cabinet_new());
  GPtr<GCabFolder> folder(gcab_folder_new(GCAB_COMPRESSION_MSZIP));
  for (const int i : stored) {
    const QByteArray name = QFileInfo(files[i]).fileName().toUtf8();
    pass.positions.insert(QString::fromUtf8(name), i + 1);
    GPtr<GFile> source(g_file_new_for_path(QFile::encodeName(files[i]).constData()));
    GPtr<GCabFile> entry(gcab_file_new_with_file(name.constData(), source.p));
    GErrorPtr error;
    if (!gcab_folder_add_file(folder.p, entry.p, FALSE, nullptr, &error.p))
      return failure(r, files[i], error.text());
    if (!isAscii(name))
      gcab_file_set_attributes(entry.p, gcab_file_get_attributes(entry.p) |
                                            GCAB_FILE_ATTRIBUTE_NAME_IS_UTF);
  }
  {
    GErrorPtr error;
    if (!gcab_cabinet_add_folder(cabinet.p, folder.p, &error.p))
      return failure(r, target, error.text());
  }

  GPtr<GFile> out(g_file_new_for_path(QFile::encodeName(staged.path()).constData()));
  GErrorPtr error;
  GPtr<GFileIOStream> io(g_file_open_readwrite(out.p, nullptr, &error.p));
  if (!io.p) return failure(r, target, error.text());
  GOutputStream* stream = g_io_stream_get_output_stream(G_IO_STREAM(io.p));
  const bool written = gcab_cabinet_write_simple(cabinet.p, stream, fileStarts, &pass,
                                                 pass.cancel, &error.p);
  GErrorPtr closing;
  const bool closed = g_io_stream_close(G_IO_STREAM(io.p), nullptr, &closing.p);
  if (g_cancellable_is_cancelled(pass.cancel)) {
    r.stopped = true;
    return r;
  }
  if (!written) {
    if (const int e = diskError(error.p))
      return detail::notWritten(r, target, safefile::couldNotWrite(target, e));
    // gcab names the file it was reading when that failed; otherwise the archive is at fault.
    return failure(r, target, error.text());
  }
  if (!closed) {
    if (const int e = diskError(closing.p))
      return detail::notWritten(r, target, safefile::couldNotWrite(target, e));
    return failure(r, target, closing.text());
  }
  if (!staged.commit()) return detail::notWritten(r, target, staged.failure());
  r.added = static_cast<int>(stored.size());
  if (progress) progress(total, total);
  r.ok = true;
  return r;
}

}  // namespace archive
