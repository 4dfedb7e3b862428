#pragma once
#include <QString>
#include <QStringList>

#include "vardex/app/Globals.h"
#include "vardex/app/MainFields.h"

namespace vardex {

// "Options.INI": exactly 42 lines, one value a line in a fixed order, no sections or keys.
// The layout (line, field, form, default) is the table in OptionsFile.cpp.
namespace options {

inline constexpr int kLineCount = 42;

// The 23-character real form: a sign place (blank or "-"), 15 significant digits and a
// four-digit exponent; 2.2 gives " 2.20000000000000E+0000". Never depends on the locale.
QString formatReal(double value);

// The field name of a line (1-based), for messages and tests.
QString fieldName(int line);

// The 42 lines for the values in memory.
QStringList render(const TMainFields& main, const TGlobals& globals);

// Reads lines into the fields by the file's rules: a text line is taken whole; a number skips
// blank lines before it and takes the next token of text; past the end texts read "", numbers
// 0 and booleans false; the eight booleans are cleared first, then set by "TRUE" in any case.
// A token that is not a number stops the reading: the lines before it are applied, the rest
// keep their values. Returns false when the reading stopped.
bool apply(const QStringList& lines, TMainFields* main, TGlobals* globals);

}  // namespace options

// Puts the defaults of lines 8 to 42 into g (FROM_EMAIL, CATALOG_FILE and CATLFOLDER_FLG keep
// their values; lines 1 to 7 belong to the main window).
void SetDefaultOptions(TGlobals& g);

// A font colour option of g the user picked in a font dialog, else the colour set's text colour
// for the place (a colour value of g too): text whose document sets no colour of its own stays
// readable on a dark colour set.
qint32 pickedOrSchemeColor(const TGlobals& g, qint32 TGlobals::*fontColor, qint32 TGlobals::*schemeColor);

// A font colour option of g where it reads on the colour set's background for the place: a
// colour the user picked always, the option's default (navy) unless it would not read there
// (a dark set), and then the set's text colour for the place.
qint32 readableFontColor(const TGlobals& g, qint32 TGlobals::*fontColor,
                         qint32 TGlobals::*schemeText, qint32 TGlobals::*schemeBackground);

// Reads the options file at path. Returns path when it was read to its end (a short file
// counts), and "" when it is missing, is not a regular file, cannot be read, or holds a bad
// number. LASTFILE_NAME is emptied first.
QString GetPath(const QString& path, TMainFields* main, TGlobals* globals);

// Writes all 42 lines to path through a temporary file renamed into place; a failed write
// leaves the old file whole and returns false, with the sentence naming the file in error.
bool MakePath(const QString& path, const TMainFields& main, const TGlobals& globals,
              QString* error = nullptr);

}  // namespace vardex
