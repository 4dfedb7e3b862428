#pragma once
#include <QString>
#include <QStringList>

namespace brontel {

// What an extension is. A file belongs to at most one table, but within a table a file can be
// several kinds at once (a ".WAV" is music and sound, a web page is text and a document).
struct MediaKind {
  bool IMAGEFILE_FLG = false;
  bool MEDIAFILE_FLG = false;
  bool VIDEOFILE_FLG = false;
  bool MUSICFILE_FLG = false;
  bool SOUNDFILE_FLG = false;
  bool TEXTFILE_FLG = false;
  bool DOCUMENT_FLG = false;
  bool HTMLFILE_FLG = false;
  bool DATABASE_FLG = false;
  bool operator==(const MediaKind&) const = default;
};

// The file-type tables, built once at start-up and never changed but for FILETYPE_ARR, which the
// ThumbNails filter box rewrites. Extensions are upper case without the dot; positions carry
// meaning (see DetermineMedia).
struct FileTypeTables {
  QStringList EXT_PICT_ARR;
  QStringList EXT_MULT_ARR;
  QStringList EXT_TEXT_ARR;
  QStringList EXT_DATA_ARR;
  int LASTPICTURE = -1;
  int LASTMEDIA = -1;
  int LASTTEXT = -1;
  int LASTDATA = -1;

  // The type filters: FILELABEL_ARR[i] is shown, FILEFILTR_ARR[i] holds ";"-separated patterns.
  QStringList FILELABEL_ARR;
  QStringList FILEFILTR_ARR;
  int TOTAL_FILTERS = 0;  // index of "All Files", also the number of the other filters
  QString WKFILTER;       // open-dialog filter text of every filter but "All Files"

  QStringList FILETYPE_ARR;   // the picture extensions the ThumbNails tab shows (its filter writes it)
  QStringList THUMBFILTER_ITEMS;  // the items of the ThumbNails filter box
  QStringList DATATYP_ITEMS;  // field types offered by the new-table designer
  QStringList CATLTYPE_ARR;   // catalog type names
  QStringList CATLICON_ARR;   // catalog type icon files, filled once BMP_PATH is known
};

// Fills the extension and filter tables (everything but the picture filter lists).
void InitFileTypeTables(FileTypeTables& t, const QString& bmpPath, const QString& iconType);
// Fills FILETYPE_ARR and the ThumbNails filter items.
void InitPictureFilters(FileTypeTables& t);

// Classifies an upper-cased extension with its dot (".JPG"). The comparison is exact, so a
// lower-case extension is nothing.
MediaKind DetermineMedia(const FileTypeTables& t, const QString& upperExtWithDot);

// The open-dialog filter of one type filter ("label|patterns").
QString filterText(const FileTypeTables& t, int index);
// The same in the form Qt's file dialogs take ("label (*.JPG *.jpg)").
QString qtFilterText(const FileTypeTables& t, int index);

}  // namespace brontel
