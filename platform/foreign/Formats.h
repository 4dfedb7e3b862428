#pragma once
// What the helper program hands back, shared by the helper and its callers.
#include <QtGlobal>

namespace foreign {

// A staged table is an SQLite file holding the table's rows (under the table's own name, with
// the row keys in "#key") and two tables that describe it.
inline constexpr char kColumnsTable[] = "#columns";  // position, name, kind, size
inline constexpr char kAboutTable[] = "#about";      // name, value (see the keys below)
inline constexpr char kAboutTableName[] = "table";
inline constexpr char kAboutReadOnly[] = "readonly";  // why the table cannot be edited ("" = can)
inline constexpr char kAboutKeyFields[] = "keyfields";  // leading fields that form the primary key

// A decoded picture: this header, then height rows of bytesPerLine bytes in the QImage format
// given (native byte order, both sides run on the same machine).
struct PictureHeader {
  char magic[4];  // "FRPX"
  qint32 width;
  qint32 height;
  qint32 format;
  qint32 bytesPerLine;
};
inline constexpr char kPictureMagic[4] = {'F', 'R', 'P', 'X'};

// A workbook is a QDataStream (Qt 6.4 format) of: quint32 sheet count, then per sheet its name
// (QString), its row count (quint32), whether its dates count from 1904 (bool), and for each row
// that holds a cell, in order, its place (quint32, below the row count), its texts
// (QStringList), their marks (QByteArray, a db::CellKind per text, empty when none is marked),
// the number formats of its dates and times (QList<QPair<qint32, QString>>, an id and a code per
// text, empty when none has one) and their whole numbers (QList<double>, NaN for a text without
// one, empty when none has one); kWorkbookSheetEnd ends the sheet's rows. An empty text marked
// kFormulaWithoutValue is a formula whose book keeps no last value for it.
inline constexpr quint32 kWorkbookSheetEnd = 0xFFFFFFFFu;
inline constexpr char kFormulaWithoutValue = char(0xFE);

// The helper's exit codes besides 0 (done): 2 means the file is not what it should be, 3 that
// it is too large to read here (it needs more memory than the helper may use, or what it would
// hand back is over the bounds below), 4 that what it read could not be written into the work
// folder (a full disk). A short reason of ours may be on standard output.
inline constexpr int kExitRefused = 2;
inline constexpr int kExitTooLarge = 3;
inline constexpr int kExitNotWritten = 4;

// What a workbook may hand back, in bytes of text as the programs hold it (two a character):
// a cell holds at most the format's own 32,767 characters; a sheet and a whole workbook are
// bounded by what the programs can show and copy without running short of memory.
inline constexpr qint64 kMaxCellCharacters = 32767;
inline constexpr qint64 kMaxSheetTextBytes = qint64(64) << 20;
inline constexpr qint64 kMaxWorkbookTextBytes = qint64(128) << 20;

}  // namespace foreign
