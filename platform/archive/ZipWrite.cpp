#include "platform/archive/ZipWrite.h"

#include "platform/archive/ArchiveTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace archive {

namespace {

using detail::failure;

// Beyond this a file's sizes need the Zip64 extra field (a small margin for the deflate
// overhead of data that does not compress).
constexpr qint64 kZip64Size = 0xFFFFFFFFLL - (1 << 20);

// Why an entry failed, and whether the archive (not the source) was at fault.
struct EntryFailure {
  QString why;
  bool archive = false;
};

// Copies one source into an entry; an empty why means done.
EntryFailure addEntry(QuaZip& zip, const QFile& archive, const QString& source,
                      const QString& name) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return {in.errorString()};
  const QFileInfo info(source);
  if (!info.isFile()) return {QStringLiteral("not a regular file")};
  // A large file, or any file that starts past 4 GiB into the archive, needs the Zip64 fields.
  zip.setZip64Enabled(info.size() >= kZip64Size || archive.size() >= kZip64Size);
  QuaZipNewInfo entry(name, source);
  QuaZipFile out(&zip);
  const auto written = [&] {
    return EntryFailure{QStringLiteral("could not be written while adding %1 (error %2)")
                            .arg(name)
                            .arg(out.getZipError()),
                        true};
  };
  if (!out.open(QIODevice::WriteOnly, entry, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION))
    return written();
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  for (;;) {
    const qint64 n = in.read(buffer.data(), buffer.size());
    if (n < 0) return {in.errorString()};
    if (n == 0) break;
    if (out.write(buffer.constData(), n) != n) return written();
  }
  out.close();
  if (out.getZipError() != ZIP_OK) return written();
  return {};
}

}  // namespace

ZipWriteResult writeZip(const QStringList& files, const QString& target,
                        const ZipProgress& progress, const std::atomic_bool* stop) {
  ZipWriteResult r;
  detail::keepFreedHeap();
  QString culprit;
  if (const QString why = detail::refuseTarget(files, target, &culprit); !why.isEmpty())
    return failure(r, culprit, why);
  QTemporaryFile temp(detail::temporaryPattern(target));
  if (!temp.open()) return failure(r, target, temp.errorString());

  QuaZip zip(&temp);
  zip.setAutoClose(false);
  zip.setUtf8Enabled(true);
  if (!zip.open(QuaZip::mdCreate))
    return failure(r, target, QStringLiteral("could not be created (error %1)")
                                  .arg(zip.getZipError()));
  QSet<QString> stored;
  const int total = static_cast<int>(files.size());
  for (int i = 0; i < total; ++i) {
    if (stop && stop->load()) {
      zip.close();
      r.stopped = true;
      return r;
    }
    const QString& source = files[i];
    const QString name = QFileInfo(source).fileName();
    if (stored.contains(name)) {
      r.leftOut << source;
    } else {
      const EntryFailure failed = addEntry(zip, temp, source, name);
      if (!failed.why.isEmpty()) {
        zip.close();
        return failure(r, failed.archive ? target : source, failed.why);
      }
      stored.insert(name);
      ++r.added;
    }
    if (progress) progress(i + 1, total);
  }
  zip.close();
  if (zip.getZipError() != ZIP_OK)
    return failure(r, target, QStringLiteral("could not be written (error %1)")
                                  .arg(zip.getZipError()));
  if (const QString why = detail::putInPlace(temp, target); !why.isEmpty())
    return failure(r, target, why);
  r.ok = true;
  return r;
}

}  // namespace archive
