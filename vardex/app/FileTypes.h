#pragma once
#include <QString>
#include <QStringList>

namespace vardex {

// The file-type tables: extensions by kind (upper case, no dot, in row order; some rules name
// rows) and the 38 rows of the type filter (caption and ";"-separated mask). Built once, never
// changed, so any thread may read them.
namespace filetypes {

const QStringList& pictureExtensions();   // EXT_PICT_ARR, rows 0..51
const QStringList& mediaExtensions();     // EXT_MULT_ARR, rows 0..26
const QStringList& textExtensions();      // EXT_TEXT_ARR, rows 0..26
const QStringList& databaseExtensions();  // EXT_DATA_ARR, rows 0..3
const QStringList& filterLabels();        // FILELABEL_ARR, rows 0..37
const QStringList& filterMasks();         // FILEFILTR_ARR, rows 0..37

inline constexpr int LASTPICTURE = 51;
inline constexpr int LASTMEDIA = 26;
inline constexpr int LASTTEXT = 26;
inline constexpr int LASTDATA = 3;
inline constexpr int TOTAL_FILTERS = 37;

// The filter mask of a row, or "" for a row outside the table.
QString maskOfRow(int row);

}  // namespace filetypes

// What one extension is. The thirteen kind flags, set by the first table that matches.
struct KindFlags {
  bool IMAGEFILE_FLG = false;
  bool MEDIAFILE_FLG = false;
  bool VIDEOFILE_FLG = false;
  bool MUSICFILE_FLG = false;
  bool SOUNDFILE_FLG = false;
  bool TEXTFILE_FLG = false;
  bool DOCUMENT_FLG = false;
  bool DATABASE_FLG = false;
  bool DBASE_FLG = false;
  bool PARADOX_FLG = false;
  bool ACCESSFILE_FLG = false;
  bool EXCEL_FLG = false;
  bool ARCHIVE_FLG = false;

  bool operator==(const KindFlags&) const = default;
};

// Classifies an upper-case extension with its dot (".JPG"); matching is exact, so a lower-case
// extension matches nothing. Pure: safe from any thread.
KindFlags classifyExtension(const QString& ext);

}  // namespace vardex
