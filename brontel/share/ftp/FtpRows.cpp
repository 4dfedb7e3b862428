/*
 * Turns listing entries into rows for a tree, keeps a host list in a text file and works out local
 * paths for downloads. ftpRowFor takes the extension from ftpNameExtension, settles folder or
 * file, and for a file lets ClassifyFtpName find the kind that picks the icon. The functions keep
 * no state between calls; the type tables come in as an argument.
 */
#include "brontel/share/ftp/FtpRows.h"

#include <QFile>

#include "common/displayname.h"
#include "platform/archive/SafeName.h"
#include "platform/safefile/Replace.h"

namespace brontel {

namespace {

enum Icon { kFolder = 0, kPicture = 2, kText = 3, kDocument = 4, kDatabase = 5, kMedia = 6 };

// last is the highest index to test, not a count, and the size test stops the loop when the table
// is shorter. Table entries carry no dot: "JPG" matches ".JPG".
int rowOf(const QStringList& table, int last, const QString& upperExtWithDot) {
  for (int i = 0; i <= last && i < table.size(); ++i)
    if (QLatin1Char('.') + table[i] == upperExtWithDot) return i;
  return -1;
}

}  // namespace

QString ftpNameExtension(const QString& name) {
  // The last dot counts: "a.tar.gz" gives ".GZ" and ".profile" gives ".PROFILE".
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot).toUpper().trimmed();
}

MediaKind ClassifyFtpName(const FileTypeTables& t, const QString& upperExtWithDot) {
  MediaKind k;
  if (rowOf(t.EXT_PICT_ARR, t.LASTPICTURE, upperExtWithDot) >= 0) {
    k.IMAGEFILE_FLG = true;
  } else if (rowOf(t.EXT_MULT_ARR, t.LASTMEDIA, upperExtWithDot) >= 0) {
    k.MEDIAFILE_FLG = true;
  } else if (const int row = rowOf(t.EXT_TEXT_ARR, t.LASTTEXT, upperExtWithDot); row >= 0) {
    k.TEXTFILE_FLG = true;
    // Row 14 is a document alone, row 16 a document and a web page, and both stay text files. The
    // bounds are positions, so inserting or reordering text extensions shifts what they cover.
    k.DOCUMENT_FLG = row >= 13 && row <= 23;
    k.HTMLFILE_FLG = row >= 15 && row <= 20;
  } else if (rowOf(t.EXT_DATA_ARR, t.LASTDATA, upperExtWithDot) >= 0) {
    k.DATABASE_FLG = true;
  }
  return k;
}

FtpRow ftpRowFor(const FileTypeTables& t, const ftp::Entry& entry) {
  FtpRow row;
  row.name = entry.name;
  row.shown = common::oneLine(entry.name);
  row.permissions = common::oneLine(entry.line.left(40));
  row.modified = common::oneLine(entry.line.mid(39, 20));
  const QString ext = ftpNameExtension(row.name);
  // Where the listing says what the entry is, that decides; a link without extension may lead
  // to a folder and can be tried as one. A line no format matches keeps the guess by extension.
  const bool folder = entry.recognised
                          ? entry.kind == ftp::Entry::Kind::Folder ||
                                (entry.kind == ftp::Entry::Kind::Link && ext.isEmpty())
                          : ext.isEmpty();
  if (folder) {
    row.tag = 1;
    row.icon = kFolder;
    return row;
  }
  const MediaKind k = ClassifyFtpName(t, ext);
  // Later tests overwrite earlier ones, so their order matters: text row 14 gets kText first and
  // then kDocument.
  if (k.IMAGEFILE_FLG) row.icon = kPicture;
  if (k.TEXTFILE_FLG) row.icon = kText;
  if (k.DOCUMENT_FLG || k.HTMLFILE_FLG) row.icon = kDocument;
  if (k.DATABASE_FLG) row.icon = kDatabase;
  if (k.MEDIAFILE_FLG) row.icon = kMedia;
  return row;
}

bool LoadFtpHosts(const QString& path, QStringList* hosts) {
  hosts->clear();
  QFile f(path);
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray body = f.readAll();
  if (f.error() != QFile::NoError) return false;
  // A file ending in CR LF leaves an empty last piece after the split; the empty test drops it
  // together with blank lines.
  for (QByteArray line : body.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty()) hosts->append(QString::fromUtf8(line));
  }
  return true;
}

bool SaveFtpHosts(const QString& path, const QStringList& hosts, QString* error) {
  return safefile::replaceLines(path, hosts, error);
}

QString ftpDownloadTarget(const QString& folder, const QString& name, QString* why) {
  QString path;
  // An empty path is refused too. unsafeReason may then have nothing to say, so a general sentence
  // takes its place.
  if (!archive::safeChildPath(folder, name, false, &path) || path.isEmpty()) {
    const QString reason = archive::unsafeReason(name, false);
    if (why)
      *why = reason.isEmpty() ? QStringLiteral("\"%1\" cannot be a file name here.").arg(name)
                              : reason;
    return {};
  }
  return path;
}

}  // namespace brontel
