#include "brontel/app/FileTypes.h"

namespace brontel {

namespace {

struct Filter {
  const char* label;
  const char* patterns;
};

// The type filters of the Folders tab, in box order; the last one is "All Files".
constexpr Filter kFilters[] = {
    {"JPEG and JPEG2000 (JPG, JP2 and J2K)", "*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2"},
    {"TIFF Formats", "*.TIFF;*.TIF"},
    {"BMP Formats", "*.BMP"},
    {"Icons and Cursors", "*.ICO;*.ICNS"},
    {"Portable Network Graphics Format", "*.PNG"},
    {"PhotoShop Format (PSD) and TGA", "*.PSD;*.TGA"},
    {"Microsoft Media Format (WMF)", "*.WMF"},
    {"Graphic Interchange Format (GIF)", "*.GIF"},
    {"All Picture Files",
     "*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2;*.TIFF;*.TIF;*.BMP;*.ICO;*.ICNS;*.PNG;*.PSD;*.WMF;*.GIF;*.TGA"},
    {"Wave Files", "*.WAV"},
    {"Music Files", "*.WMA;*.MP3"},
    {"Video Files", "*.AVI;*.WMV;*.MP4;*.MPG;*.MOV;*.M4V;*.FLV"},
    {"Multimedia Files", "*.WAV;*.WMA;*.MP3;*.AVI;*.WMV;*.MP4;*.MPG;*.MOV;*.M4V;*.FLV"},
    {"Text Files", "*.TXT;*.RTF;*.INI;*.LOG;*.BAT;*.BAK;*.DOS;*.SYS;*.WRI;*.LST;*.URL;*.MSG;*.RTE"},
    {"Document Files",
     "*.DOC;*.WDB;*.HTM;*.HTML;*.SHTM;*.SHTML;*.ASP;*.PHP;*.PDF;*.XML;*.EML;*.DAT;*.CSV;*.CDA"},
    {"Document and Text Files",
     "*.TXT;*.RTF;*.INI;*.LOG;*.BAT;*.BAK;*.DOS;*.SYS;*.WRI;*.LST;*.URL;*.MSG;*.RTE;*.DOC;*.WDB;"
     "*.HTM;*.HTML;*.SHTM;*.SHTML;*.ASP;*.PHP;*.PDF;*.XML;*.EML;*.DAT;*.CSV"},
    {"Database Files: DataSnap, SQLite, MS Access, Firebird, Interbase Lite, dBase and Excel "
     "Database Files",
     "*.CDS;*.SDB;*.MDB;*.FDB;*.XLS;*.XLSX;*.GDB;*.DBF"},
    {"Zip Files", "*.ZIP;*.CAB"},
    {"All Files", "*.*"},
};

// Prefixes of the ThumbNails filter items, one per picture extension in table order.
constexpr const char* kThumbPrefixes[] = {
    "JPeg - ", "JPeg - ", "JPeg - ", "JPeg - ", "Tiff - ", "Tif - ", "JPeg - ", "Bmp - ", "Icon - ",
    "Tga - ",  "Png - ",  "Psd - ",  "Gif - ",  "Wmf - ",  "Hdp - ", "Jxr - ",  "Wdp - ", "Icns - "};

// Pictures the picture reader opens that the picture table does not hold (the README names
// them among the Photos tab's kinds).
constexpr const char* kMorePictures[] = {"CUR", "WBMP", "WMP"};
// Databases the Database tab opens that the database table does not hold: Paradox tables (and
// SQLite files named so), which its own Open offers.
constexpr const char* kMoreDatabases[] = {"DB"};

// Positions inside the media and text tables that make a kind.
constexpr int kSoundIndex = 0;        // WAV
constexpr int kLastMusicIndex = 2;    // WAV, WMA, MP3; video from here on
constexpr int kFirstDocument = 13;    // DOC .. EML
constexpr int kLastDocument = 23;
constexpr int kFirstWebPage = 15;     // HTM .. XML
constexpr int kLastWebPage = 22;

bool matches(const QString& ext, const QString& tableEntry) {
  return ext.size() == tableEntry.size() + 1 && ext.startsWith(u'.') &&
         QStringView(ext).mid(1) == tableEntry;
}

}  // namespace

void InitFileTypeTables(FileTypeTables& t, const QString& bmpPath, const QString& iconType) {
  t.EXT_PICT_ARR = {"JPG", "JPE", "JPEG", "JP2", "TIFF", "TIF", "J2K", "BMP", "ICO",
                    "TGA", "PNG", "PSD",  "GIF", "WMF",  "HDP", "JXR", "WDP", "ICNS"};
  t.EXT_MULT_ARR = {"WAV", "WMA", "MP3", "AVI", "WMV", "MP4", "MOV", "M4V", "FLV", "MPG"};
  t.EXT_TEXT_ARR = {"TXT", "RTF",  "INI", "LOG",   "BAT", "BAK", "DOS", "SYS", "WRI",
                    "LST", "URL",  "MSG", "WPS",   "DOC", "WDB", "HTM", "HTML", "SHTM",
                    "SHTML", "ASP", "PHP", "PDF",  "XML", "EML", "DAT", "CDA", "CSV"};
  t.EXT_DATA_ARR = {"CDS", "SDB", "MDB", "FDB", "XLS", "XLSX", "GDB", "DBF"};
  t.LASTPICTURE = int(t.EXT_PICT_ARR.size()) - 1;
  t.LASTMEDIA = int(t.EXT_MULT_ARR.size()) - 1;
  t.LASTTEXT = int(t.EXT_TEXT_ARR.size()) - 1;
  t.LASTDATA = int(t.EXT_DATA_ARR.size()) - 1;

  t.FILELABEL_ARR.clear();
  t.FILEFILTR_ARR.clear();
  for (const Filter& f : kFilters) {
    t.FILELABEL_ARR << QString::fromLatin1(f.label);
    t.FILEFILTR_ARR << QString::fromLatin1(f.patterns);
  }
  t.TOTAL_FILTERS = int(t.FILELABEL_ARR.size()) - 1;
  t.WKFILTER.clear();
  for (int i = 0; i < t.TOTAL_FILTERS; ++i) t.WKFILTER += filterText(t, i) + u'|';

  t.DATATYP_ITEMS = {"AutoInc", "Blob",     "Boolean", "Date",  "DateTime", "Float",  "Graphic",
                     "Integer", "LargeInt", "Memo",    "SmallInt", "String", "Variant"};
  t.CATLTYPE_ARR = {"Pictures", "Videos", "Music", "Sounds", "Documents", "Text", "Database"};
  const QStringList icons = {"Picture4", "Video", "Music", "Sound", "Infos", "Texte", "EditTable"};
  t.CATLICON_ARR.clear();
  QString folder = bmpPath;
  if (!folder.endsWith(u'/')) folder += u'/';
  for (const QString& name : icons) t.CATLICON_ARR << folder + name + iconType;
}

void InitPictureFilters(FileTypeTables& t) {
  t.FILETYPE_ARR = t.EXT_PICT_ARR;
  t.THUMBFILTER_ITEMS.clear();
  for (int i = 0; i < t.EXT_PICT_ARR.size() && i < int(std::size(kThumbPrefixes)); ++i)
    t.THUMBFILTER_ITEMS << QString::fromLatin1(kThumbPrefixes[i]) + t.EXT_PICT_ARR[i];
  t.THUMBFILTER_ITEMS << QStringLiteral("All Picture Files Supported");
}

MediaKind DetermineMedia(const FileTypeTables& t, const QString& ext) {
  MediaKind k;
  for (int i = 0; i <= t.LASTPICTURE; ++i) {
    if (matches(ext, t.EXT_PICT_ARR[i])) {
      k.IMAGEFILE_FLG = true;
      return k;
    }
  }
  for (int i = 0; i <= t.LASTMEDIA; ++i) {
    if (matches(ext, t.EXT_MULT_ARR[i])) {
      k.VIDEOFILE_FLG = i > kLastMusicIndex;
      k.MUSICFILE_FLG = i <= kLastMusicIndex;
      k.SOUNDFILE_FLG = i == kSoundIndex;
      k.MEDIAFILE_FLG = true;
      return k;
    }
  }
  for (int i = 0; i <= t.LASTTEXT; ++i) {
    if (matches(ext, t.EXT_TEXT_ARR[i])) {
      k.TEXTFILE_FLG = true;
      k.DOCUMENT_FLG = i >= kFirstDocument && i <= kLastDocument;
      k.HTMLFILE_FLG = i >= kFirstWebPage && i <= kLastWebPage;
      return k;
    }
  }
  for (int i = 0; i <= t.LASTDATA; ++i) {
    if (matches(ext, t.EXT_DATA_ARR[i])) {
      k.DATABASE_FLG = true;
      return k;
    }
  }
  // Pictures the picture reader reads beyond the table (whose positions and filters stay as
  // they are) go to the Photos tab too, and databases beyond it to the Database tab.
  for (const char* more : kMorePictures) {
    if (matches(ext, QLatin1String(more))) {
      k.IMAGEFILE_FLG = true;
      return k;
    }
  }
  for (const char* more : kMoreDatabases) {
    if (matches(ext, QLatin1String(more))) {
      k.DATABASE_FLG = true;
      return k;
    }
  }
  return k;
}

QString filterText(const FileTypeTables& t, int index) {
  return t.FILELABEL_ARR.value(index) + u'|' + t.FILEFILTR_ARR.value(index);
}

QString qtFilterText(const FileTypeTables& t, int index) {
  QStringList patterns = t.FILEFILTR_ARR.value(index).split(u';', Qt::SkipEmptyParts);
  if (patterns == QStringList{QStringLiteral("*.*")}) {
    patterns = {QStringLiteral("*")};
  } else {
    // Qt's dialogs match case-sensitively here; offer both spellings.
    const QStringList upper = patterns;
    for (const QString& p : upper) patterns << p.toLower();
  }
  return t.FILELABEL_ARR.value(index) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

}  // namespace brontel
