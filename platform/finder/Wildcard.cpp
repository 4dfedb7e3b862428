#include "platform/finder/Wildcard.h"

#include <QList>

#include "common/paths.h"

namespace finder {

namespace {

char16_t folded(QChar c) { return c.toCaseFolded().unicode(); }

}  // namespace

bool wildcardMatch(QStringView pattern, QStringView text) {
  if (pattern == u"*.*") return true;
  // Greedy scan that, on a mismatch, lets the last '*' swallow one more character. Each '*'
  // restarts from its own position only, so the cost stays linear in practice and never
  // exponential, whatever the pattern.
  qsizetype p = 0, t = 0, starP = -1, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() &&
               (pattern[p] == u'?' || folded(pattern[p]) == folded(text[t]))) {
      ++p;
      ++t;
    } else if (starP >= 0) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool extensionListed(const QString& fileName, const QString& patterns) {
  const QString ext = common::upperExtension(fileName);
  if (ext.isEmpty()) return false;
  for (QStringView piece : QStringView(patterns).split(u';')) {
    if (piece.size() > 1 && piece.mid(1) == ext) return true;
  }
  return false;
}

}  // namespace finder
