#pragma once
#include <QString>

namespace common {

// Qt's text boxes give back their text in a form of their own: every line end as LF (a CR LF
// counts as one line break, a lone CR as another) and every no-break space as a blank. Written
// back as it comes, a memo that was only looked at, or changed by one letter, would lose its
// CR LFs, lone CRs and no-break spaces. What the user typed is the difference between the box's
// text when it was filled and now; only that part of the stored text changes.

// What an edit typed: the box's text before and after it share `head` characters at the start
// and `tail` at the end; what lies between is typed (replacing what lay between before). The
// longest head first, then the longest tail that leaves it alone.
struct TypedPart {
  qsizetype head = 0;
  qsizetype tail = 0;
};
TypedPart typedPart(const QString& before, const QString& after);

// The stored text after an edit: `shownBefore` is what the box gave back right after it was
// filled with `stored`, `shownAfter` what it holds now. Everything outside the typed part keeps
// its characters and line ends; a line break typed becomes `newLineEnd`. A box that changed
// the text in a way other than the ones above (its text no longer lines up with the stored
// one) gives its own text, each line break as `newLineEnd`.
QString keepUntyped(const QString& stored, const QString& shownBefore, const QString& shownAfter,
                    const QString& newLineEnd);

// The line end a text uses most (CR LF, LF or CR), for the lines the user adds to it; `fallback`
// for a text of one line.
QString dominantLineEnd(const QString& text, const QString& fallback);

}  // namespace common
