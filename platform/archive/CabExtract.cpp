// GLib headers name members "signals", which Qt defines as a keyword: they come first.
#include <gio/gio.h>
#include <libgcab.h>

#include "platform/archive/CabExtract.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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
  QString staging;
  QStringList* skipped;
};

// Decides per entry: unsafe names are left in the cabinet.
gboolean acceptEntry(GCabFile* file, gpointer data) {
  auto* pass = static_cast<Pass*>(data);
  const QString name = entryName(file);
  QString path;
  if (!safeChildPath(pass->staging, name, true, &path)) {
    *pass->skipped << QStringLiteral("%1: %2").arg(name, unsafeReason(name, true));
    return FALSE;
  }
  gcab_file_set_extract_name(file, name.toUtf8().constData());
  return TRUE;
}

}  // namespace

ExtractResult extractCab(const QString& cabPath, const QString& target) {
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
  const QString base = prepareTarget(target, &result.error);
  if (base.isEmpty()) return result;

  // The cabinet is unpacked into a private folder inside target first; files then move into
  // place one by one without replacing anything, exactly like zip entries.
  QTemporaryDir staging(base + QStringLiteral("/.uncab.XXXXXX"));
  if (!staging.isValid()) {
    result.error = QStringLiteral("Cannot write into the folder %1.").arg(target);
    return result;
  }
  Pass pass{staging.path(), &result.skipped};
  GObjectPtr<GFile> out{g_file_new_for_path(QFile::encodeName(staging.path()).constData())};
  if (!gcab_cabinet_extract(cabinet.p, out.p, acceptEntry, nullptr, &pass, nullptr,
                            &error)) {
    result.error = QStringLiteral("%1 could not be extracted: %2")
                       .arg(cabPath, error ? QString::fromUtf8(error->message) : QString());
    if (error) g_error_free(error);
  }

  QDirIterator it(staging.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString staged = it.next();
    const QString name = QDir(staging.path()).relativeFilePath(staged);
    if (QFileInfo(staged).isSymLink()) {
      result.skipped << QStringLiteral("%1: symbolic links are not extracted").arg(name);
      continue;
    }
    QString reason;
    const QString path = claimPath(base, name, &reason);
    if (path.isEmpty())
      result.skipped << QStringLiteral("%1: %2").arg(name, reason);
    else if (linkIntoPlace(staged, path))
      result.extracted << path;
    else
      result.skipped << QStringLiteral("%1: could not be written").arg(name);
  }
  return result;
}

}  // namespace archive
