#pragma once
#include <QString>

namespace vardex {

// The application title: the product name every message box of the program is titled with,
// unless the box has a title of its own (the organizer editor's "Error! ", the mail window's
// notices).
inline QString applicationTitle() { return QStringLiteral("Vardex"); }

}  // namespace vardex
