#pragma once
#include <QString>

#include "platform/archive/ZipExtract.h"

namespace archive {

// Extracts every file of a cabinet below target with the same rules as zip extraction: the
// target folder is opened without following a link, unsafe entry names are skipped, nothing
// is written outside target, an existing file is never overwritten (skipped and listed), the
// declared sizes are checked first and Stop leaves no partial file.
ExtractResult extractCab(const QString& cabPath, const QString& target,
                         const ExtractLimits& limits = {}, ExtractProgress* progress = nullptr);

}  // namespace archive
