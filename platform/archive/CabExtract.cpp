// GLib headers name members "signals", which Qt defines as a keyword: they come first.
#include <gio/gio.h>
#include <libgcab.h>

#include "platform/archive/CabExtract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include "platform/archive/Placement.h"
#include "platform/archive/SafeName.h"

namespace archive {

namespace {

template <typename T>
struct GObjectPtr {
  T* p = nullptr;
  ~GObjectPtr() {
    if (p) g_object_unref(p);
  }
};

// Cabinet names use "\" between folders.
QString entryName(GCabFile* file) {
  return QString::fromUtf8(gcab_file_get_name(file)).replace(u'\\', u'/');
}

struct Pass {
  QStringList* skipped;
  ExtractProgress* progress;
  bool* stopped;
  QHash<QString, qint64>* declared;  // by entry name
};

// Decides per entry: unsafe names are left in the cabinet, and after Stop every entry is.
gboolean acceptEntry(GCabFile* file, gpointer data) {
  auto* pass = static_cast<Pass*>(data);
  if (pass->progress && pass->progress->stop.load()) {
    *pass->stopped = true;
    return FALSE;
  }
  const QString name = entryName(file);
  const QString why = unsafeReason(name, true);
  if (!why.isEmpty() || name.endsWith(u'/')) {
    *pass->skipped << QStringLiteral("%1: %2").arg(name, why.isEmpty() ? QStringLiteral("the name is malformed") : why);
    return FALSE;
  }
  gcab_file_set_extract_name(file, name.toUtf8().constData());
  if (pass->progress) pass->progress->done += gcab_file_get_size(file);
  return TRUE;
}

qint64 declaredSizes(GCabCabinet* cabinet, QHash<QString, qint64>* byName) {
  qint64 total = 0;
  GPtrArray* folders = gcab_cabinet_get_folders(cabinet);
  for (guint i = 0; folders && i < folders->len; ++i) {
    GSList* files = gcab_folder_get_files(GCAB_FOLDER(g_ptr_array_index(folders, i)));
    for (GSList* f = files; f; f = f->next) {
      GCabFile* file = GCAB_FILE(f->data);
      total += gcab_file_get_size(file);
      byName->insert(entryName(file), gcab_file_get_size(file));
    }
    g_slist_free(files);
  }
  return total;
}

// The private folder the cabinet is unpacked into, inside the target and reached only through
// its descriptor; removed with everything left in it.
struct Staging {
  int parent = -1, fd = -1;
  QByteArray name;
  bool make(int parentFd) {
    parent = parentFd;
    for (int attempt = 0; attempt < 16; ++attempt) {
      name = ".uncab." + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
      if (::mkdirat(parent, name.constData(), 0700) == 0) break;
      if (errno != EEXIST) return false;
    }
    fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd >= 0;
  }
  // The path the library writes to: the open folder itself, whatever happens to its name.
  QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(fd); }
  ~Staging() {
    if (fd < 0) return;
    QDir(path()).removeRecursively();  // empties it; the folder itself goes below
    ::close(fd);
    ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
  }
};

}  // namespace

ExtractResult extractCab(const QString& cabPath, const QString& target,
                         const ExtractLimits& limits, ExtractProgress* progress) {
  ExtractResult result;
  GObjectPtr<GCabCabinet> cabinet{gcab_cabinet_new()};
  GObjectPtr<GFile> source{g_file_new_for_path(QFile::encodeName(cabPath).constData())};
  GError* error = nullptr;
  GObjectPtr<GFileInputStream> in{g_file_read(source.p, nullptr, &error)};
  if (!in.p || !gcab_cabinet_load(cabinet.p, G_INPUT_STREAM(in.p), nullptr, &error)) {
    result.error = QStringLiteral("%1 is not a readable cabinet file.").arg(cabPath);
    if (error) g_error_free(error);
    return result;
  }
  result.opened = true;
  QHash<QString, qint64> declared;
  const qint64 total = declaredSizes(cabinet.p, &declared);
  TargetFolder folder;
  if (!folder.open(target, &result.error)) return result;
  // Staged files are linked, not copied, into place: the declared size is needed once.
  result.error = checkDeclaredSize(total, folder.freeBytes(), limits);
  if (!result.error.isEmpty()) return result;
  if (progress) progress->total = total;

  Staging staging;
  if (!staging.make(folder.fd())) {
    result.error = QStringLiteral("Cannot write into the folder %1.").arg(folder.path());
    return result;
  }
  Pass pass{&result.skipped, progress, &result.stopped, &declared};
  GObjectPtr<GFile> out{g_file_new_for_path(QFile::encodeName(staging.path()).constData())};
  if (!gcab_cabinet_extract(cabinet.p, out.p, acceptEntry, nullptr, &pass, nullptr, &error)) {
    result.error = QStringLiteral("%1 could not be extracted: %2")
                       .arg(cabPath, error ? QString::fromUtf8(error->message) : QString());
    if (error) g_error_free(error);
  }
  if (result.stopped) return result;  // the staging folder goes with everything in it

  QDirIterator it(staging.path(), QDir::Files | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString staged = it.next();
    const QString name = QDir(staging.path()).relativeFilePath(staged);
    const QFileInfo info(staged);
    if (info.isSymLink() || !info.isFile()) {
      result.skipped << QStringLiteral("%1: only plain files are extracted").arg(name);
      continue;
    }
    if (info.size() > declared.value(name, 0)) {
      result.error = QStringLiteral("The entry %1 holds more data than its header declares: "
                                    "nothing more was extracted.").arg(name);
      break;
    }
    // Cut short while it was unpacked (a full disk): a part of a file is no file.
    if (info.size() < declared.value(name, 0)) {
      result.skipped << QStringLiteral("%1: could not be written whole").arg(name);
      continue;
    }
    QString leaf, reason;
    const int dir = folder.openParent(name, &leaf, &reason);
    if (dir < 0) {
      result.skipped << QStringLiteral("%1: %2").arg(name, reason);
      continue;
    }
    if (existsIn(dir, leaf))
      result.skipped << QStringLiteral("%1: a file of that name already exists").arg(name);
    else if (::linkat(staging.fd, QFile::encodeName(name).constData(), dir,
                      QFile::encodeName(leaf).constData(), 0) == 0)
      result.extracted << folder.path() + u'/' + name;
    else
      result.skipped << QStringLiteral("%1: could not be written").arg(name);
    ::close(dir);
  }
  keepWhatWasExtracted(folder, result);
  return result;
}

}  // namespace archive
