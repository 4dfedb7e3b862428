#pragma once
#include <QString>

#include "platform/archive/ZipExtract.h"

namespace archive {

// Extracts every file of a cabinet below target (created when missing) with the same rules as
// zip extraction: unsafe entry names are skipped, nothing is written outside target, and an
// existing file is never overwritten (skipped and listed).
ExtractResult extractCab(const QString& cabPath, const QString& target);

}  // namespace archive
