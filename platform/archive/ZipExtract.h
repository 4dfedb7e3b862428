#pragma once
#include <QString>
#include <QStringList>

namespace archive {

struct ExtractResult {
  bool opened = false;       // false: not a readable zip (see error)
  QString error;
  QStringList extracted;     // full paths written
  QStringList skipped;       // "entry: reason" for every entry left out
};

// Extracts every entry of a zip file below target (created when missing). Entry names that are
// absolute, contain ".." or control characters are skipped; symbolic links are never created;
// an existing file is never overwritten. Each file is written to a temporary name and renamed
// into place, so a failed entry leaves nothing half-written.
ExtractResult extractZip(const QString& zipPath, const QString& target);

// The text shown after an extraction that skipped entries; empty when none were skipped.
QString skippedMessage(const ExtractResult& result);

}  // namespace archive
