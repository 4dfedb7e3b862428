#pragma once
#include <QString>

#include "vardex/database/DatabaseFile.h"

namespace vardex::database {

// What a file that did not open as the kind its name suggests really holds, told by its first
// bytes: "it is an SQLite database, not a Paradox table." "" when its content is of that kind,
// or of no kind recognised here (then the opener's own reason stands).
QString wrongKindReason(const QString& path, FileKind named);

}  // namespace vardex::database
