/*
 * Unpacks a zip archive into a folder and words the outcome for the user. It walks the entries
 * twice: first to sum the declared sizes and hold them against the limits, then to write the files
 * one by one. Failures of a single entry are collected and the walk goes on, while a stop request
 * or data that contradicts its header ends it. Messages and lists gather in one result, from which
 * the report is put together afterwards.
 */
#include "platform/archive/ZipExtract.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocale>
#include <QSettings>

#include "platform/archive/Placement.h"

namespace archive {

namespace {

bool isSymlinkEntry(const QuaZipFileInfo64& info) {
  // Unix attributes live in the high 16 bits of the external attributes.
  const quint32 mode = info.externalAttr >> 16;
  // The file type is a value within the S_IFMT bits, not a single flag, so it is masked and
  // compared: a mode of 0120777 masks to 0120000, which is S_IFLNK.
  return (mode & S_IFMT) == S_IFLNK;
}

// The C locale keeps the number format the same whatever the user's locale.
QString sizeText(qint64 bytes) { return QLocale::c().formattedDataSize(bytes); }

// The reason is already in result when an entry is not written: Skipped has added a line to
// skipped and lets the next entry follow, Fatal has set error or stopped and ends the walk.
enum class EntryOutcome { Written, Skipped, Fatal };

// Writes the current entry of zip into dir under leaf, counting its bytes against what its
// header declares.
EntryOutcome writeEntry(QuaZip& zip, const QuaZipFileInfo64& info, int dir, const QString& leaf,
                        ExtractProgress* progress, ExtractResult& result) {
  const QString& name = info.name;
  EntryFile out(dir, leaf);
  QuaZipFile entry(&zip);
  if (!out.isOpen() || !entry.open(QIODevice::ReadOnly)) {
    result.skipped << QStringLiteral("%1: could not be written").arg(name);
    return EntryOutcome::Skipped;
  }
  const qint64 declared = qint64(info.uncompressedSize);
  qint64 written = 0;
  // One 64 KiB block per thread, kept off the stack and reused for every entry.
  static thread_local char buffer[65536];
  bool ok = true;
  while (ok) {
    // Asked before each block, so a stop takes effect within a large file and not just between
    // files.
    if (progress && progress->stop.load()) {
      result.stopped = true;
      return EntryOutcome::Fatal;  // out removes the partial file
    }
    const qint64 n = entry.read(buffer, sizeof buffer);
    // A read error clears ok and ends as a skipped entry; a plain end of data leaves ok set, so
    // the size and checksum are still compared below.
    if (n < 0) ok = false;
    if (n <= 0) break;
    written += n;
    // Compared before the block is written, so bytes beyond the declared size never reach the
    // file.
    if (written > declared) {
      result.error = QStringLiteral("The entry %1 holds more data than its header declares: the "
                                    "extraction stopped there.").arg(name);
      return EntryOutcome::Fatal;
    }
    ok = out.write(buffer, n);
    if (progress) progress->done += n;
  }
  // The checksum result comes from closing the entry, so the close must precede getZipError below.
  entry.close();
  if (ok && (entry.getZipError() != UNZ_OK || written != declared)) {
    // The reader stops at the declared size, so a header that understates its data shows up
    // here as a checksum mismatch.
    result.error = QStringLiteral("The data of the entry %1 does not match its header (the "
                                  "archive is damaged or lies about its sizes): the extraction "
                                  "stopped there.").arg(name);
    return EntryOutcome::Fatal;
  }
  if (!ok || !out.commit()) {
    result.skipped << QStringLiteral("%1: could not be written").arg(name);
    return EntryOutcome::Skipped;
  }
  return EntryOutcome::Written;
}

}  // namespace

// A negative freeBytes leaves out the disk check. With 1 GiB free and a margin of 256 MiB, 768 MiB
// still fits and one byte more is refused.
QString checkDeclaredSize(qint64 declared, qint64 freeBytes, const ExtractLimits& limits) {
  if (declared > limits.maxTotalBytes)
    return QStringLiteral("The archive's files would take %1, more than the %2 allowed for one "
                          "extraction: nothing was extracted.")
        .arg(sizeText(declared), sizeText(limits.maxTotalBytes));
  if (freeBytes >= 0 && declared > freeBytes - limits.freeSpaceMargin)
    return QStringLiteral("The archive's files would take %1, but that disk has only %2 free "
                          "(%3 must stay free): nothing was extracted.")
        .arg(sizeText(declared), sizeText(qMax<qint64>(freeBytes, 0)),
             sizeText(limits.freeSpaceMargin));
  return QString();
}

ExtractResult extractZip(const QString& zipPath, const QString& target,
                         const ExtractLimits& limits, ExtractProgress* progress) {
  ExtractResult result;
  QuaZip zip(zipPath);
  if (!zip.open(QuaZip::mdUnzip)) {
    result.error = QStringLiteral("%1 is not a readable zip file.").arg(zipPath);
    return result;
  }
  result.opened = true;

  qint64 declared = 0;
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    QuaZipFileInfo64 info;
    // Links are left out of the sum because the second walk does not write them.
    if (zip.getCurrentFileInfo(&info) && !isSymlinkEntry(info))
      declared += qint64(qMin<quint64>(info.uncompressedSize, quint64(1) << 60));
  }
  TargetFolder folder;
  // The target is opened before the size check, which needs the free space of the disk it is on.
  if (!folder.open(target, &result.error)) return result;
  result.error = checkDeclaredSize(declared, folder.freeBytes(), limits);
  if (!result.error.isEmpty()) return result;
  // Entries skipped later are counted in total too, so done can end below it.
  if (progress) progress->total = declared;

  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info)) continue;
    const QString name = info.name;
    if (isSymlinkEntry(info)) {
      result.skipped << QStringLiteral("%1: symbolic links are not extracted").arg(name);
      continue;
    }
    QString leaf, reason;
    // On success the loop owns the descriptor and closes it before a fatal outcome can leave the
    // loop.
    const int dir = folder.openParent(name, &leaf, &reason);
    if (dir < 0) {
      result.skipped << QStringLiteral("%1: %2").arg(name, reason);
      continue;
    }
    // Skipped stands for the branch that finds an existing file, which sets no outcome itself.
    EntryOutcome outcome = EntryOutcome::Skipped;
    if (leaf.isEmpty())
      outcome = EntryOutcome::Written;  // a folder entry: openParent made it
    else if (existsIn(dir, leaf))
      result.skipped << QStringLiteral("%1: a file of that name already exists").arg(name);
    else if ((outcome = writeEntry(zip, info, dir, leaf, progress, result)) ==
             EntryOutcome::Written)
      result.extracted << folder.path() + u'/' + name;
    ::close(dir);
    if (outcome == EntryOutcome::Fatal) break;
  }
  // Reached after a fatal entry as well; the function itself decides whether the created folders
  // stay.
  keepWhatWasExtracted(folder, result);
  return result;
}

void keepWhatWasExtracted(TargetFolder& folder, const ExtractResult& result) {
  // Nothing written because nothing could be (a full disk skips every file) takes its folders
  // away again; an archive of folders alone has nothing to skip, and its folders stay.
  if (result.error.isEmpty() && !result.stopped && (!result.extracted.isEmpty() || result.skipped.isEmpty()))
    folder.keepCreated();
}

QString skippedMessage(const ExtractResult& result) {
  if (result.skipped.isEmpty()) return QString();
  return QStringLiteral("These entries were not extracted:\n") + result.skipped.join(u'\n');
}

// The file count appears only beside an error or a stop. A run that merely skipped entries gives
// just their list, and an archive that could not be opened gives just its error.
QString extractionReport(const ExtractResult& result) {
  QStringList parts;
  if (!result.error.isEmpty()) parts << result.error;
  if (result.stopped)
    parts << QStringLiteral("The extraction was stopped; the file being written was removed.");
  if (result.opened && (!parts.isEmpty()))
    parts << QStringLiteral("Files extracted: %1.").arg(result.extracted.size());
  const QString skipped = skippedMessage(result);
  if (!skipped.isEmpty()) parts << skipped;
  return parts.join(QStringLiteral("\n\n"));
}

ExtractLimits readExtractLimits(const QString& iniPath) {
  QSettings ini(iniPath, QSettings::IniFormat);
  return extractLimitsFromMiB(ini.value(QStringLiteral("Archive/ExtractLimitMiB")).toString());
}

ExtractLimits extractLimitsFromMiB(const QString& mib) {
  ExtractLimits limits;
  bool ok = false;
  const qint64 value = mib.trimmed().toLongLong(&ok);
  // The shift turns MiB into bytes: "2048" gives 2147483648. Texts such as "0", "-5" or "2.5"
  // leave the default in place.
  if (ok && value > 0) limits.maxTotalBytes = value << 20;
  return limits;
}

}  // namespace archive
