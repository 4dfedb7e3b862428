/*
 * Holds the extension tables and the filter rows, and turns an extension into kind flags by
 * looking it up. classifyExtension tries pictures, media, text and databases in that order and
 * returns at the first match, so an extension listed in two tables gets the flags of the earlier
 * one. For media and text the row number decides the finer flags, so inserting, removing or moving
 * a row there also means changing the numbers in classifyExtension. The tables are function
 * statics, filled on first use.
 */
#include "vardex/app/FileTypes.h"

namespace vardex {
namespace filetypes {

// XBM is listed twice, which changes nothing in classifyExtension, since it only tests whether an
// extension is present.
const QStringList& pictureExtensions() {
  static const QStringList rows = {
      "JPG", "JPE", "JPEG", "JP2", "TIFF", "TIF", "J2K", "BMP", "ICO", "CUR", "PCX",
      "DCX", "PCD", "FPX", "AWD", "WMF", "EMF", "FAX", "XPM", "WMP", "PBM", "CUT",
      "PSD", "PNG", "TGA", "EPS", "JBG", "RAS", "WPG", "PCT", "CLP", "XBM", "CIN",
      "ANI", "SGI", "AVS", "PGM", "PPM", "PXM", "MTV", "GIF", "DPX", "AFP", "PALM",
      "XBM", "SUN", "DOT", "PAL", "RLA", "RGB", "VICAR", "WBMP"};
  return rows;
}

// Row numbers matter: rows 0 to 9 run from WAV to WMA, and rows 10 to 26 from AVI to FLV. WMA is
// in rows 9 and 17, and a search from the front finds row 9.
const QStringList& mediaExtensions() {
  static const QStringList rows = {
      "WAV", "SND", "AU",  "AIF", "AIFC", "AIFF", "MID", "RMI", "MP3", "WMA",
      "AVI", "MPG", "MPEG", "MOV", "ASX", "ASF",  "QT",  "WMA", "WMV", "MPE",
      "M1V", "MP2", "CDA", "DIVX", "VOB", "MP4", "FLV"};
  return rows;
}

// DOC is row 13 and EML row 23, the bounds of the document range. CDA is here too, but
// classifyExtension finds it among the media first.
const QStringList& textExtensions() {
  static const QStringList rows = {
      "TXT", "RTF", "INI", "LOG", "BAT", "BAK", "DOS", "SYS", "WRI", "LST", "URL", "MSG", "WPS", "DOC",
      "WDB", "HTM", "HTML", "SHTM", "SHTML", "ASP", "PHP", "PDF", "XML", "EML", "DAT", "CDA", "CSV"};
  return rows;
}

const QStringList& databaseExtensions() {
  static const QStringList rows = {"DBF", "DB", "MDB", "XLS"};
  return rows;
}

namespace {

// Caption and mask sit in one row so that they cannot get out of step.
struct FilterRow {
  const char* label;
  const char* mask;
};

// Kept exactly as the program has always shown them, including row 18's comma, rows 22 and 23
// whose masks name other formats than their captions, and row 33's empty mask.
constexpr FilterRow kFilters[] = {
    {"JPEG and JPEG2000 (JPG, JP2 and J2K)", "*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2"},
    {"TIFF Formats", "*.TIFF;*.TIF"},
    {"BMP Formats", "*.BMP"},
    {"Icons and Cursors", "*.ICO;*.CUR"},
    {"PCX Formats", "*.PCX;*.DCX"},
    {"Kodak Formats (PCD And FPX)", "*.PCD;*.FPX"},
    {"Microsoft Fax Format (AWD)", "*.AWD"},
    {"Graphic Interchange Format (GIF)", "*.GIF;*.TIF;*.TIFF"},
    {"Windows MetaFile Formats (WMF and EMF)", "*.WMF;*.EMF"},
    {"Raw Fax Format (FAX)", "*.FAX"},
    {"XPicMap (XPM)", "*.XPM"},
    {"Microsoft HD Photo Format (WMP)", "*.WMP"},
    {"Portable Bitmap Utilities (PBM)", "*.PBM"},
    {"Dr.Halo (CUT)", "*.CUT"},
    {"Photoshop 3.0 Format (PSD)", "*.PSD"},
    {"Truevision TARGA Format (TGA)", "*.TGA"},
    {"Encapsulated PostScript (EPS)", "*.EPS"},
    {"Portable Network Graphics Format (PNG)", "*.PNG"},
    {"SUN Raster Format (RAS,SUN)", "*.RAS,SUN"},
    {"WorkPerfect Format (WPG)", "*.WPG"},
    {"Macintosh Pict Format (PCT)", "*.PCT"},
    {"Microsoft Windows Clipboard (CLP)", "*.CLP"},
    {"X Window Dump (XWD)", "*.XBM"},
    {"Flic Animation (FLC)", "*.CIN"},
    {"Windows Animated Cursor (ANI)", "*.ANI"},
    {"Silicon Graphics Image (SGI)", "*.SGI"},
    {"Wave Files (WAV)", "*.SND;*.WAV"},
    {"MIDI Files (MID, RMI)", "*.MID;*.RMI"},
    {"Audio-Video (AVI,MPG,MPEG,MOV,ASF,WMV,WMA,FLV,MP4)",
     "*.AVI;*.MPG;*.MPEG;*.MOV;*.ASF;*.ASX;*.WMV;*.MP2;*.FLV;*.MP4"},
    {"Music Files (MP3)", "*.MID;*.RMI;*.MP3;*.M3U;*.WMA"},
    {"Portable Bitmap (PPM,PXM,MTV,AVS,PGM) ", "*.PPM;*.PXM;*.MTV;*.AVS;*.PGM"},
    {"All Picture Files",
     "*.JPG;*.JPE;*.JPEG;*.J2K;*.TIFF;*.TIF;*.GIF;*.JP2;*.BMP;*.ICO;*.CUR;*.PCX;*.DCX;*.PCD;"
     "*.FPX;*.DIC;*.WMF;*.EMF;*.FAX;*.AWD;*.XPM;*.IFF;*.PBM;*.CUT;*.PSD;*.PNG;*.TGA;*.EPS;*.JBG;"
     "*.RAS;*.WPG;*.PCT;*.CLP;*.XBM;*.CIN;*.ANI;*.SGI;*.PPM;*.PVM;*.MTV;*.ICA;*.PGM"},
    {"CD Player Files", "*.CDA;*.DAT"},
    {"All MultiMedia Files", ""},
    {"Text Files (TXT,RTF,INI,LOG,BAT,BAK,DOS,SYS,DOC,WPS,WDB,WRI,LST,HTM,HTML,SHTM,SHTML,ASP,"
     "URL,MSG,CSV)",
     "*.TXT;*.RTF;*.INI;*.LOG;*.BAT;*.BAK;*.DOS;*.SYS;*.DOC;*.WPS;*.WDB;*.WRI;*.LST;*.HTM;*.HTML;"
     "*.SHTM;*.SHTML;*.ASP;*.URL;*.MSG;*.PDF;*.PHP;*.EML;*.CSV"},
    {"Database Files (DBF,DB,MDB,XLS)", "*.DBF;*.DB;*.MDB;*.XLS"},
    {"Zip/Cab Files (*.Zip/*.Cab)", "*.ZIP;*.CAB"},
    {"All Files (*.*)", "*.*"},
};
// Rows count from 0, so a last row of 37 means 38 entries. Adding or removing a row without
// changing TOTAL_FILTERS stops the build.
static_assert(std::size(kFilters) == TOTAL_FILTERS + 1);

// Both lists are drawn from the same rows in the same order, so an index into the captions is also
// the index of the mask.
QStringList column(bool labels) {
  QStringList out;
  for (const FilterRow& row : kFilters)
    out << QString::fromUtf8(labels ? row.label : row.mask);
  return out;
}

}  // namespace

const QStringList& filterLabels() {
  static const QStringList rows = column(true);
  return rows;
}

const QStringList& filterMasks() {
  static const QStringList rows = column(false);
  return rows;
}

QString maskOfRow(int row) {
  const QStringList& masks = filterMasks();
  // Rows -1 and 38 both give an empty string; at() must not be called with an index outside the
  // list.
  return row >= 0 && row < masks.size() ? masks.at(row) : QString();
}

}  // namespace filetypes

KindFlags classifyExtension(const QString& ext) {
  KindFlags k;
  // An empty extension, or one without its dot, leaves all flags false.
  if (!ext.startsWith(u'.')) return k;
  const QString bare = ext.mid(1);

  if (filetypes::pictureExtensions().contains(bare)) {
    k.IMAGEFILE_FLG = true;
    return k;
  }
  if (int r = filetypes::mediaExtensions().indexOf(bare); r >= 0) {
    // The rows left out are WMA (17), CDA (22), DIVX (23) and VOB (24). The last three get
    // MEDIAFILE_FLG and no finer flag.
    k.VIDEOFILE_FLG = r >= 10 && r <= 26 && r != 17 && r != 22 && r != 23 && r != 24;
    // MID, RMI, MP3 and WMA count as music and, being below row 10, as sound too: MP3 is row 8 and
    // sets both flags, while WAV, row 0, sets only the sound flag.
    k.MUSICFILE_FLG = (r >= 6 && r <= 9) || r == 17;
    k.SOUNDFILE_FLG = r <= 9;
    k.MEDIAFILE_FLG = true;
    return k;
  }
  if (int r = filetypes::textExtensions().indexOf(bare); r >= 0) {
    k.TEXTFILE_FLG = true;
    // DOC through EML: HTM, row 15, is a document, while TXT, row 0, and CSV, row 26, are text
    // only.
    k.DOCUMENT_FLG = r >= 13 && r <= 23;
    return k;
  }
  if (filetypes::databaseExtensions().contains(bare)) {
    k.DATABASE_FLG = true;
    // The table holds just these four extensions, so exactly one of the four flags is set beside
    // DATABASE_FLG.
    k.DBASE_FLG = bare == u"DBF";
    k.PARADOX_FLG = bare == u"DB";
    k.ACCESSFILE_FLG = bare == u"MDB";
    k.EXCEL_FLG = bare == u"XLS";
    return k;
  }
  // Archives have no table. An extension that is neither of these returns with all flags false,
  // which is how an unknown type shows.
  k.ARCHIVE_FLG = bare == u"ZIP" || bare == u"CAB";
  return k;
}

}  // namespace vardex
