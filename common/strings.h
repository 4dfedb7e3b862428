#pragma once
#include <QString>

namespace common {

// The 1-based position of the last occurrence of ch in text, or -1 when it does not occur.
int InStrRev(const QString& text, QChar ch);

}  // namespace common
