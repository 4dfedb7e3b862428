/*
 * Turns names, paths and typed filters into the texts, colours and yes/no answers the folder view
 * works with, keeping no state between calls. The type text links three of the functions: typeText
 * builds it from a name, colourExtension turns it back into an extension, and nodeColour looks
 * that up in the shared state. The others stand alone, except that newFolderPath words its failure
 * through newFolderError.
 */
#include "brontel/browse/FolderRules.h"

#include "brontel/app/SharedState.h"
#include "common/paths.h"
#include "platform/archive/SafeName.h"
#include "platform/finder/Wildcard.h"

namespace brontel {

QString typeText(const QString& name, bool isFolder) {
  if (isFolder) return QStringLiteral("File folder");
  const QString ext = common::upperExtension(name);
  if (ext.size() < 2) return QStringLiteral("File");
  return ext.mid(1) + QStringLiteral(" File");
}

QString colourExtension(const QString& typeText) {
  const qsizetype blank = typeText.indexOf(u' ');
  // "File folder" gives "File" and so ".File"; a bare "File" has no blank and gives ".Fil".
  const QString word = blank > 0 ? typeText.left(blank) : typeText.left(3);
  if (word == QLatin1String("Rich")) return QStringLiteral(".RTF");
  if (word == QLatin1String("Text")) return QStringLiteral(".TXT");
  if (word == QLatin1String("WinRAR")) return QStringLiteral(".ZIP");
  return u'.' + word;
}

std::optional<QRgb> nodeColour(const SharedState& state, const QString& typeText) {
  const MediaKind kind = DetermineMedia(state, colourExtension(typeText));
  std::optional<QRgb> colour;
  if (kind.IMAGEFILE_FLG) colour = state.IMAGEFILE_CLR;
  if (kind.TEXTFILE_FLG) colour = state.TEXTFILE_CLR;
  if (kind.VIDEOFILE_FLG) colour = state.VIDEOFILE_CLR;
  if (kind.MUSICFILE_FLG) colour = state.MUSICFILE_CLR;
  if (kind.SOUNDFILE_FLG) colour = state.SOUNDFILE_CLR;
  if (kind.DATABASE_FLG) colour = state.DATABASEFILE_CLR;
  // Documents share the text files' colour; coming last, this also replaces a database colour set
  // just above.
  if (kind.DOCUMENT_FLG) colour = state.TEXTFILE_CLR;
  return colour;
}

QString NormalizeUserPath(const QString& path, const QString& rootUser) {
  QString rest;
  if (path.startsWith(QLatin1String("/home/"))) rest = path.mid(6);
  else if (path.startsWith(QLatin1String("home/"))) rest = path.mid(5);
  else return path;
  const qsizetype blank = rest.indexOf(u' ');
  // For "ann (personal)/x" the blank is at 3 and the separator at 14, leaving "/home/ann" plus
  // "/x". A blank further down changes nothing: "ann/my file" compares "ann/my" with "ann".
  if (blank < 0 || rootUser.isEmpty() || rest.left(blank) != rootUser) return path;
  const qsizetype separator = rest.indexOf(u'/');
  return QStringLiteral("/home/") + rootUser + (separator < 0 ? QString() : rest.mid(separator));
}

int filterEntryForExtension(const QString& ext) {
  struct Row { const char* exts; int entry; };
  static const Row rows[] = {
      {".JPG .J2K .JPEG", 0}, {".TIF .TIFF", 1}, {".BMP", 2}, {".ICO", 3},  {".PNG", 4},
      {".PSD", 5},            {".WMF", 6},       {".GIF", 7}, {".WAV", 9},  {".MP3", 10},
      {".MP4", 11},           {".TXT .DOC .INI .DOCX", 13},
      {".MDB .CDS .XLS .SDB .DB", 16},           {".ZIP .CAB", 17},
  };
  if (ext.isEmpty()) return -1;
  for (const Row& row : rows) {
    // Splitting makes this a test of whole extensions, case included: ".JP" finds nothing although
    // ".JPG" is listed.
    if (QString::fromLatin1(row.exts).split(u' ').contains(ext)) return row.entry;
  }
  return -1;
}

QStringList treeFilterPatterns(const QString& text) {
  QStringList patterns;
  for (const QString& piece : text.toLower().split(u';')) {
    const QString p = piece.trimmed();
    // Empty pieces are dropped, so "*.JPG; ;" gives just "*.jpg", and a blank text gives an empty
    // list.
    if (!p.isEmpty()) patterns << p;
  }
  return patterns;
}

bool FilterFiles(const FileTypeTables& tables, const QString& file, int index) {
  if (index == tables.TOTAL_FILTERS) return true;
  // The array may hold fewer entries than the total, so its size is tested too before at() is
  // called.
  if (index < 0 || index > tables.TOTAL_FILTERS || index >= tables.FILEFILTR_ARR.size())
    return false;
  return finder::extensionListed(file, tables.FILEFILTR_ARR.at(index));
}

QString folderWithSeparator(const QString& path) {
  QString p = path;
  // "/" keeps its only separator and gives "/" again; "/a/" is cut to "/a" and also gives "/".
  if (p.endsWith(u'/') && p.size() > 1) p.chop(1);
  const qsizetype at = p.lastIndexOf(u'/');
  return at < 0 ? QString() : p.left(at + 1);
}

QString newFolderPath(const QString& folder, const QString& name, QString* error) {
  QString path;
  if (archive::safeChildPath(folder, name, false, &path)) return path;
  *error = newFolderError(folder, name, archive::unsafeReason(name, false));
  return QString();
}

QString newFolderError(const QString& folder, const QString& name, const QString& reason) {
  // Both places are filled in one pass, so a folder name that itself contains "%2" appears as
  // typed.
  QString text = QStringLiteral("Cannot create the folder \"%1\" in %2").arg(name, folder);
  if (!reason.isEmpty()) text += QStringLiteral(": ") + reason;
  return text + u'.';
}

}  // namespace brontel
