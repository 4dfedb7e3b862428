#pragma once
#include <QString>
#include <QStringList>
#include <atomic>

namespace archive {

struct ExtractResult {
  bool opened = false;       // false: not a readable archive (see error)
  QString error;             // why the extraction did not start or did not finish
  bool stopped = false;      // the user pressed Stop
  QStringList extracted;     // full paths written
  QStringList skipped;       // "entry: reason" for every entry left out
};

// What an extraction may write. A small archive can declare (or hold) gigabytes: before
// anything is written the declared sizes are summed and checked against both.
struct ExtractLimits {
  qint64 maxTotalBytes = qint64(16) << 30;     // the setting; generous by default
  qint64 freeSpaceMargin = qint64(256) << 20;  // left free on the disk after the extraction
};

// Shared between an extraction on a worker thread and the window that shows it.
struct ExtractProgress {
  std::atomic<qint64> done{0};   // bytes written so far
  std::atomic<qint64> total{0};  // bytes the archive declares
  std::atomic<bool> stop{false};
};

// Extracts every entry of a zip file below target (created when missing; a symbolic link in
// its place is refused). Entry names that are absolute, contain ".." or control characters
// are skipped; symbolic links are never created nor followed; an existing file is never
// overwritten. Each file is written under a temporary name and linked into place, so a
// failed, stopped or oversized entry leaves nothing half-written. An entry that yields more
// bytes than its header declares, or data that does not match it, ends the extraction.
ExtractResult extractZip(const QString& zipPath, const QString& target,
                         const ExtractLimits& limits = {}, ExtractProgress* progress = nullptr);

// The text shown after an extraction that skipped entries; empty when none were skipped.
QString skippedMessage(const ExtractResult& result);

// Everything the user should hear after an extraction (the error or the stop, how many files
// were written, the skipped entries); empty when all went well.
QString extractionReport(const ExtractResult& result);

// The limits as set in an INI file: group "Archive", key "ExtractLimitMiB" (a missing file or
// key gives the default).
ExtractLimits readExtractLimits(const QString& iniPath);

// The limits for a setting's value in MiB; anything but a positive whole number gives the default.
ExtractLimits extractLimitsFromMiB(const QString& mib);

// Checks declared sizes before anything is written; empty when they fit, else why not.
QString checkDeclaredSize(qint64 declared, qint64 freeBytes, const ExtractLimits& limits);

}  // namespace archive
