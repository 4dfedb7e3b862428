#pragma once
#include <QString>

namespace vardex {

// The application title: the product word every message box of the program is titled with
// and the loading window names.
inline QString applicationTitle() { return QStringLiteral("Brontel"); }

}  // namespace vardex
