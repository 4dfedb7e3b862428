#pragma once
#include <QString>

namespace vardex {

// The version of this build of the program, shown in the About window.
inline QString programVersion() { return QStringLiteral("1.0"); }

}  // namespace vardex
