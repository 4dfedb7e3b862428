/*
 * Tells what a file holds by comparing its first bytes with the signatures of a few formats, for a
 * message about a file that is not of the kind its name suggests. contentOf sorts the bytes into a
 * class, fits asks whether that class can belong to the named kind, and the two wordsFor overloads
 * supply the halves of the sentence. An unknown class ends in an empty answer, so no sentence is
 * made from a guess.
 */
#include "vardex/database/FileContent.h"

#include <QFile>

namespace vardex::database {

namespace {

// The kinds recognised by their first bytes, and the words for them.
enum class Content { Unknown, Empty, Sqlite, Zip, Compound, Access, Pdf };

Content contentOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Content::Unknown;
  // The test that reaches furthest is the Access one, 15 characters from offset 4, so it needs 19
  // bytes and 32 are enough.
  const QByteArray head = file.read(32);
  if (head.isEmpty()) return Content::Empty;
  // The length is given so that the closing zero byte is compared too; without it the array would
  // stop at the 15 characters before it.
  if (head.startsWith(QByteArray("SQLite format 3\0", 16))) return Content::Sqlite;
  if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) return Content::Zip;
  if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return Content::Compound;
  if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
    return Content::Access;
  if (head.startsWith("%PDF")) return Content::Pdf;
  return Content::Unknown;
}

QString wordsFor(Content content) {
  switch (content) {
    case Content::Empty: return QStringLiteral("an empty file");
    case Content::Sqlite: return QStringLiteral("an SQLite database");
    case Content::Zip: return QStringLiteral("a zip archive (an Excel .xlsx workbook is one)");
    case Content::Compound: return QStringLiteral("an Office document (an Excel .xls workbook is one)");
    case Content::Access: return QStringLiteral("an Access database");
    case Content::Pdf: return QStringLiteral("a PDF document");
    case Content::Unknown: break;
  }
  return QString();
}

QString wordsFor(FileKind kind) {
  switch (kind) {
    case FileKind::DBase: return QStringLiteral("a dBase table");
    case FileKind::Paradox: return QStringLiteral("a Paradox table");
    case FileKind::Access: return QStringLiteral("an Access database");
    case FileKind::Excel: return QStringLiteral("an Excel workbook");
  }
  return QString();
}

bool fits(Content content, FileKind kind) {
  switch (kind) {
    case FileKind::Access: return content == Content::Access;
    // Both workbook formats open under either extension.
    case FileKind::Excel: return content == Content::Zip || content == Content::Compound;
    case FileKind::DBase:
    case FileKind::Paradox: return false;  // their headers have no signature to tell them by
  }
  return false;
}

}  // namespace

QString wrongKindReason(const QString& path, FileKind named) {
  const Content content = contentOf(path);
  // For dBase and Paradox fits is false whatever the class, so any recognised content, an empty
  // file included, is reported for them.
  if (content == Content::Unknown || fits(content, named)) return QString();
  return QStringLiteral("it is %1, not %2.").arg(wordsFor(content), wordsFor(named));
}

}  // namespace vardex::database
