/*
 * Carries an edit made in a text box back into the stored text, so that line ends outside the
 * edited stretch stay as they were. keepUntyped finds the stretch with typedPart, maps its two
 * ends onto the stored text and replaces only what lies between. dominantLineEnd tells which line
 * end a text uses most.
 */
#include "common/typedtext.h"

#include <algorithm>

namespace common {

namespace {

bool crLfAt(const QString& text, qsizetype i) {
  return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
}

QString withLineEnds(QString text, const QString& lineEnd) {
  if (lineEnd != QLatin1String("\n")) text.replace(u'\n', lineEnd);
  return text;
}

}  // namespace

TypedPart typedPart(const QString& before, const QString& after) {
  const qsizetype shorter = std::min(before.size(), after.size());
  TypedPart part;
  while (part.head < shorter && before[part.head] == after[part.head]) ++part.head;
  // The tail may not overlap the head: "aa" changed to "aaa" gives head 2 and tail 0.
  while (part.tail < shorter - part.head &&
         before[before.size() - 1 - part.tail] == after[after.size() - 1 - part.tail])
    ++part.tail;
  return part;
}

QString keepUntyped(const QString& stored, const QString& shownBefore, const QString& shownAfter,
                    const QString& newLineEnd) {
  if (shownAfter == shownBefore) return stored;
  const auto [head, tail] = typedPart(shownBefore, shownAfter);
  const qsizetype replacedEnd = shownBefore.size() - tail;

  // Where those two places of the box's text lie in the stored text: a CR LF is one character
  // in the box, every other character one of its own.
  qsizetype storedHead = -1, storedEnd = -1, i = 0, j = 0;
  // Runs one past the last character so that an edit at the very end finds its place. With
  // "a\r\nb" stored and "a\nb" shown, place 2 maps to 3.
  for (; j <= shownBefore.size(); ++j) {
    if (j == head) storedHead = i;
    if (j == replacedEnd) storedEnd = i;
    if (j == shownBefore.size() || i >= stored.size()) break;
    i += crLfAt(stored, i) && shownBefore[j] == u'\n' ? 2 : 1;
  }
  const bool linedUp = j == shownBefore.size() && i == stored.size() && storedHead >= 0 &&
                       storedEnd >= storedHead;
  // Without matching places nothing stored can be kept, so the whole shown text is taken.
  if (!linedUp) return withLineEnds(shownAfter, newLineEnd);
  const QString typed = withLineEnds(shownAfter.mid(head, shownAfter.size() - tail - head), newLineEnd);
  return stored.left(storedHead) + typed + stored.mid(storedEnd);
}

QString dominantLineEnd(const QString& text, const QString& fallback) {
  qsizetype crLf = 0, lf = 0, cr = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (crLfAt(text, i)) {
      ++crLf;
      ++i;
    } else if (text[i] == u'\n') {
      ++lf;
    } else if (text[i] == u'\r') {
      ++cr;
    }
  }
  if (crLf == 0 && lf == 0 && cr == 0) return fallback;
  // Ties go to CR LF first, then to LF.
  if (crLf >= lf && crLf >= cr) return QStringLiteral("\r\n");
  return lf >= cr ? QStringLiteral("\n") : QStringLiteral("\r");
}

}  // namespace common
