#include "platform/archive/ZipWrite.h"

#include "platform/archive/ArchiveTarget.h"
#include "platform/safefile/Replace.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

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

// The archive could not be written while name was being added: the disk's reason when the
// system gave one, otherwise zip's error number.
QString archiveFailure(const QString& target, const detail::ArchiveFile& file,
                       const QString& name, int zipError) {
  if (file.writeError() != 0)
    return QStringLiteral("%1 could not be written while adding %2: %3.")
        .arg(target, name, safefile::writeFailureReason(file.writeError()));
  return QStringLiteral("%1 could not be written while adding %2 (error %3).")
      .arg(target, name)
      .arg(zipError);
}

// Copies one source into an entry; an empty why means done.
EntryFailure addEntry(QuaZip& zip, const detail::ArchiveFile& archive, const QString& target,
                      const QString& source, const QString& name) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return {in.errorString()};
  const QFileInfo info(source);
  if (!info.isFile()) return {QStringLiteral("not a regular file")};
  // A large file, or any file that starts past 4 GiB into the archive, needs the Zip64 fields.
  zip.setZip64Enabled(info.size() >= kZip64Size || archive.size() >= kZip64Size);
  QuaZipNewInfo entry(name, source);
  QuaZipFile out(&zip);
  const auto written = [&] {
    return EntryFailure{archiveFailure(target, archive, name, out.getZipError()), true};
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
  safefile::StagedFile staged(target);
  if (!staged.isValid()) return detail::notWritten(r, target, staged.failure());
  detail::ArchiveFile file(staged.path());
  if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered))
    return detail::notWritten(r, target, safefile::couldNotWrite(target, errno != 0 ? errno : EACCES));

  QuaZip zip(&file);
  zip.setAutoClose(false);
  zip.setUtf8Enabled(true);
  if (!zip.open(QuaZip::mdCreate))
    return detail::notWritten(r, target, file.writeError() != 0
                                             ? safefile::couldNotWrite(target, file.writeError())
                                             : QStringLiteral("%1 could not be created (error %2).")
                                                   .arg(target)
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
      const EntryFailure failed = addEntry(zip, file, target, source, name);
      if (!failed.why.isEmpty()) {
        zip.close();
        return failed.archive ? detail::notWritten(r, target, failed.why)
                              : failure(r, source, failed.why);
      }
      stored.insert(name);
      ++r.added;
    }
    if (progress) progress(i + 1, total);
  }
  zip.close();
  file.close();
  if (file.writeError() != 0)
    return detail::notWritten(r, target, safefile::couldNotWrite(target, file.writeError()));
  if (zip.getZipError() != ZIP_OK)
    return detail::notWritten(r, target, QStringLiteral("%1 could not be written (error %2).")
                                             .arg(target)
                                             .arg(zip.getZipError()));
  if (!staged.commit()) return detail::notWritten(r, target, staged.failure());
  r.ok = true;
  return r;
}

}  // namespace archive
