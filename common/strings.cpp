/*
 * Turns Qt's 0-based last position into a 1-based one.
 */
#include "common/strings.h"

namespace common {

int InStrRev(const QString& text, QChar ch) {
  const qsizetype at = text.lastIndexOf(ch);
  return at < 0 ? -1 : int(at) + 1;
}

}  // namespace common
