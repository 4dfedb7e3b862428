/*
 * Supplies the fixed list of things a find can look for, the wildcard mask each one stands for,
 * and the root of the volume a folder lies on. TFindFile1 makes one radio button per row of the
 * list and uses the row number as the button's id. On OK it takes the filter entry of the checked
 * row and asks maskOf for the mask. The row order is therefore part of the contract with the
 * dialog, while the entry number travels separately.
 */
#include "vardex/browse/FindTypes.h"

#include <QStorageInfo>

namespace vardex::findtypes {

// Built on the first call and kept until the program ends, so references to its rows stay valid.
// The dialog leans on two positions: the first row is checked at the start, and the last row gets
// the click handler that moves the focus to the name box. A new file type therefore has to go in
// before the last row.
const std::vector<FindType>& table() {
  // The last number of a row is not its position: "RDFIND33" sits at index 32 but hands over entry
  // 34, and entries 32, 33 and 36 belong to no row. Don't compute one from the other. An extension
  // may stand in several rows, as "MID" does in rows 28 and 30 by button name.
  static const std::vector<FindType> types = {
      {"RDFIND01", "JPEG and JPEG 2000 Files", "Find JPEG and JPEG 2000 Files.", {"JPG", "JPEG", "J2K", "JP2"}, 0},
      {"RDFIND02", "TIFF Formats (TIF and TIFF)", "Find TIF and TIFF File Types", {"TIF", "TIFF"}, 1},
      {"RDFIND03", "BMP Formats", "Find BMP Format File Types", {"BMP"}, 2},
      {"RDFIND04", "Icons and Cursors", "Find Icons and Cursor Files", {"ICO", "CUR"}, 3},
      {"RDFIND05", "PCX Formats", "Find PCX File Types", {"PCX", "DCX"}, 4},
      {"RDFIND06", "Kodak Formats (PCD)", "FInd Kodak Formats (PCD and FPX) File Types", {"PCD", "FPX"}, 5},
      {"RDFIND07", "Microsoft Fax Formats", "Find Microsoft Fax Formats", {"AWD"}, 6},
      {"RDFIND08", "Graphics Interchange Format (GIF)", "Find Graphics Interchange Format Files", {"GIF"}, 7},
      {"RDFIND09", "Windows MetaFile Format (WMF, EMF)", "Find Windows MetaFile Format (WMF, EMF) Files", {"WMF", "EMF"}, 8},
      {"RDFIND10", "Fax File Format (FAX)", "Find Fax File Format (FAX)", {"FAX"}, 9},
      {"RDFIND11", "XPICMap (XPM)", "Find XPICMap (XPM) Files", {"XPM"}, 10},
      {"RDFIND12", "Microsoft HD Photo (WMP)", "Find Microsoft HD Photo (WMP)", {"WMP"}, 11},
      {"RDFIND13", "Portable Bitmap Utilities (PBM)", "Find Portable Bitmap Utilities (PBM) Files", {"PBM"}, 12},
      {"RDFIND14", "Dr. Halo (CUT)", "Find Dr. Halo (CUT) Files", {"CUT"}, 13},
      {"RDFIND15", "PhotoShop 3.0 Format (PSD)", "Find PhotoShop 3.0 Format (PSD) Files", {"PSD"}, 14},
      {"RDFIND16", "TrueVision TARGET Format (TGA)", "Find TrueVision TARGET Format (TGA) Files", {"TGA"}, 15},
      {"RDFIND17", "Encapsulated PostScript Format (EPS)", "Find Encapsulated PostScript Format (EPS) Files", {"EPS"}, 16},
      {"RDFIND18", "Portable Graphics Format (PNG)", "Find Portable Graphics Format (PNG) Files", {"PNG"}, 17},
      {"RDFIND19", "SUN Raster Format (RAS/SUN)", "Find SUN Raster Format(RAS/SUN) Files", {"RAS", "SUN"}, 18},
      {"RDFIND20", "Word Perfect Format (WPG)", "Find Word Perfect Format (WPG) Files", {"WPG"}, 19},
      {"RDFIND21", "Macintosh Pict Format (PCT)", "Find Macintosh Pict Format (PCT) Files", {"PCT"}, 20},
      {"RDFIND22", "Microsoft Windows Clipboard Format (CLP)", "Find Microsoft Windows Clipboard Format (CLP) Files", {"CLP"}, 21},
      {"RDFIND23", "XWindow Dump File (XWD)", "Find XWindow Dump File (XWD) Files", {"XBM"}, 22},
      {"RDFIND24", "Kodak Cineon Format (CIN)", "Find Kodak Cineon Format (CIN) Files", {"CIN"}, 23},
      {"RDFIND25", "Windows Animated Cursor Format (ANI)", "Find Windows Animated Cursor Format (ANI) Files", {"ANI"}, 24},
      {"RDFIND26", "Silicon Graphics Image Format (SGI)", "Find Silicon Graphics Image Format (SGI) Files", {"SGI"}, 25},
      {"RDFIND27", "Wave Files (WAV)", "Find Wave Files (WAV) Files", {"SND", "WAV"}, 26},
      {"RDFIND28", "MIDI Files (RMI, MID)", "Find MIDI Files (RMI, MID) Files", {"MID", "RMI"}, 27},
      {"RDFIND29", "Audio/Video Format (AVI,MPG,FLV,WMV,MP4)", "Find Audio/Video Format (AVI,MPG,flv,WMV,MP4) Files",
       {"AVI", "MPG", "MPEG", "MOV", "ASF", "ASX", "WMV", "MP2", "MP4", "FLV"}, 28},
      {"RDFIND30", "Music Files (WMA, MP3)", "Find Music Files (WMA, MP3) Files", {"MID", "RMI", "MP3", "M3U", "WMA"}, 29},
      {"RDFIND31", "Portable Bitmap (PPM, PXM, MTV, AVS, PGM)", "Find Portable Bitmap (PPM, PXM, MTV, AVS, PGM) Files",
       {"PPM", "PXM", "MTV", "AVS", "PGM"}, 30},
      {"RDFIND32", "Any or all Picture Files", "Find Any or all Picture Files",
       {"JPG", "JPE", "JPEG", "GIF", "J2K", "TIFF", "TIF", "JP2", "BMP", "ICO", "CUR", "PCX", "DCX", "PCD",
        "FPX", "DIC", "WMF", "EMF", "FAX", "AWD", "XPM", "IFF", "PBM", "CUT", "PSD", "PNG", "TGA", "EPS",
        "JBG", "RAS", "WPG", "PCT", "CLP", "XBM", "CIN", "ANI", "SGI", "PPM", "PXM", "MTV", "AVS", "PGM"}, 31},
      {"RDFIND33", "Text Files (TXT, HTML, EML, etc.)", "Find Text Files (TXT, HTML, etc.) Files",
       {"TXT", "RTF", "INI", "LOG", "BAT", "BAK", "DOS", "SYS", "DOC", "WPS", "WDB", "WRI", "LST", "HTM",
        "HTML", "SHTM", "SHTML", "ASP", "URL", "MSG", "PDF", "PHP", "EML"}, 34},
      {"RDFIND34", "Database Files (DBF, DB, MDB)", "Find Database Files (DBF, DB, MDB) Files", {"DBF", "DB", "MDB"}, 35},
      {"RDFIND35", "Enter File Name or letters to Locate", "Enter File Name or letters to Locate", {}, 37},
  };
  return types;
}

// {"TIF", "TIFF"} gives "*.TIF;*.TIFF". An empty extension list gives an empty mask, so a caller
// has to treat the typed name row by itself, as OKBtn1Click does.
QString maskOf(const FindType& type) {
  QStringList patterns;
  for (const QString& ext : type.extensions) patterns << QStringLiteral("*.") + ext;
  // Joining puts the separator between patterns alone, so a single extension such as "BMP" gives
  // "*.BMP" with no stray ";" and no empty pattern after it.
  return patterns.join(u';');
}

// The root is the mount point of the volume, not necessarily "/": with /home on a volume of its
// own, a folder below it gives "/home". The result is never empty, so it can be used as a starting
// folder without a further test.
QString volumeRootOf(const QString& folder) {
  // An empty folder is replaced by "/" first, so the question is put about a definite place.
  const QStorageInfo volume(folder.isEmpty() ? QStringLiteral("/") : folder);
  const QString root = volume.isValid() ? volume.rootPath() : QString();
  // Covers both a volume that can't be determined and one that reports no root path.
  return root.isEmpty() ? QStringLiteral("/") : root;
}

}  // namespace vardex::findtypes
