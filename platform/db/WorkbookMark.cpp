/*
 * Writes and reads the mark that ties a saved workbook to the file it was made from, and words the
 * questions asked before a save. copyMarkPart stores a creator and the source's file name as
 * document properties; workbookCopyOf reads them back from the zip, and workbookSaveOver compares
 * that name with the file being saved. Nothing is cached, so each answer reflects the file on disk
 * at the time of the call.
 */
#include "platform/db/WorkbookMark.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <quazip/quazip.h>

#include "platform/db/Workbook.h"
#include "platform/db/WorkbookParts.h"

namespace db {

namespace {

// Written by copyMarkPart and compared in workbookCopyOf: with another value here, copies already
// saved would no longer be recognised.
const QString kCreator = QStringLiteral("Vardex");
const QString kCoreNs = QStringLiteral(
    "http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
const QString kDcNs = QStringLiteral("http://purl.org/dc/elements/1.1/");

}  // namespace

QByteArray copyMarkPart(const QString& original) {
  QByteArray xml;
  QXmlStreamWriter w(&xml);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  // Both namespaces are declared before the start element so that the writer puts them, with these
  // prefixes, on coreProperties itself.
  w.writeNamespace(kCoreNs, QStringLiteral("cp"));
  w.writeNamespace(kDcNs, QStringLiteral("dc"));
  w.writeStartElement(kCoreNs, QStringLiteral("coreProperties"));
  w.writeTextElement(kDcNs, QStringLiteral("creator"), kCreator);
  w.writeTextElement(kDcNs, QStringLiteral("identifier"), original);
  // For whoever opens the workbook elsewhere: what it is.
  w.writeTextElement(kDcNs, QStringLiteral("description"),
                     QStringLiteral("The values of %1 with the changes saved by %2.")
                         .arg(original, kCreator));
  w.writeEndElement();
  w.writeEndDocument();
  return xml;
}

// This part name, the relation's target and the path workbookCopyOf opens have to stay the same
// part.
QString copyMarkContentType() {
  return QStringLiteral(
      "<Override PartName=\"/docProps/core.xml\" "
      "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>");
}

QString copyMarkRelation() {
  return QStringLiteral(
      "<Relationship Id=\"rIdCore\" Type=\"http://schemas.openxmlformats.org/package/2006/"
      "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>");
}

QString workbookCopyOf(const QString& path) {
  QFile probe(path);
  // A file that cannot be opened, is shorter than four bytes or lacks the zip signature ends here,
  // before QuaZip is involved.
  if (!probe.open(QIODevice::ReadOnly) || probe.read(4) != QByteArray("PK\x03\x04", 4))
    return QString();
  probe.close();
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdUnzip)) return QString();
  workbook::PartReader part(zip, workbook::kMaxIndexBytes);
  QByteArray xml;
  if (!part.openPart(QStringLiteral("docProps/core.xml")) || !part.readAllBounded(&xml))
    return QString();
  QXmlStreamReader r(xml);
  QString creator, identifier;
  // Elements are matched by namespace, not prefix, so a file using another prefix than "dc" reads
  // the same.
  while (!r.atEnd()) {
    if (r.readNext() != QXmlStreamReader::StartElement || r.namespaceUri() != kDcNs) continue;
    if (r.name() == QLatin1String("creator")) creator = r.readElementText();
    else if (r.name() == QLatin1String("identifier")) identifier = r.readElementText();
  }
  // Checked after the loop because a parse error also ends it: values taken from a broken part do
  // not count.
  if (r.hasError() || creator != kCreator) return QString();
  return identifier;
}

SaveOver workbookSaveOver(const QString& path, const QString& target) {
  if (target == path || !QFileInfo::exists(target)) return SaveOver::Nothing;
  // Only file names are compared, so a pair moved together to another folder still matches. An
  // unreadable or unmarked target yields an empty name and counts as AnotherWorkbook.
  return workbookCopyOf(target) == QFileInfo(path).fileName() ? SaveOver::OwnCopy : SaveOver::AnotherWorkbook;
}

QString anotherWorkbookWords(const QString& path, const QString& target) {
  const QStringList lost = workbookFeaturesLostOnSave(target);
  return QStringLiteral("%1 already exists and is not a copy of %2 made here: it is another workbook, and saving "
                        "replaces it%3")
      .arg(QFileInfo(target).fileName(), QFileInfo(path).fileName(),
           lost.isEmpty() ? QString() : QStringLiteral(" and its ") + lost.join(QStringLiteral(", ")));
}

QString formulasWithoutValueWords(const QString& path) {
  Sheets sheets;
  QString error;
  if (!readWorkbook(path, &sheets, &error)) return QString();
  // Named up to a bound: the question stays a question whatever the workbook holds.
  constexpr int kNamed = 20;
  int named = 0, more = 0;
  QStringList parts;
  // Takes its list by value because takeLast changes it, and needs at least one entry. B2, C2, D2
  // become "B2, C2 and D2"; the same joining serves the sheets' phrases below.
  const auto list = [](QStringList cells) {
    const QString last = cells.takeLast();
    return cells.isEmpty() ? last : cells.join(QStringLiteral(", ")) + workbook::tr(" and ") + last;
  };
  for (const Sheet& sheet : sheets) {
    const QStringList& cells = sheet.formulasWithoutValue;
    if (cells.isEmpty()) continue;
    // With 15 and then 10 such cells, the first sheet shows 15 and the second 5, leaving 5 in
    // more; a third sheet with 3 adds no phrase but raises more to 8.
    const QStringList shown = cells.mid(0, std::max(0, kNamed - named));
    named += shown.size();
    more += cells.size() - shown.size();
    if (shown.isEmpty()) continue;
    parts << (shown.size() == 1 ? workbook::tr("the cell %1 of the sheet \"%2\"")
                                : workbook::tr("the cells %1 of the sheet \"%2\""))
                 .arg(list(shown), sheet.name);
  }
  if (parts.isEmpty()) return QString();
  QString cells = list(parts);
  if (more > 0) cells += workbook::tr(" (and %1 more)").arg(more);
  return workbook::tr("The formulas of %1 have no last value stored in the workbook: those cells are saved empty.")
      .arg(cells);
}

QString copyMarkFor(const QString& path, const QString& target) {
  // Reads the mark from the file itself, so it has to be called before the save replaces that
  // file.
  if (target == path) return workbookCopyOf(target);
  return target == workbookSaveTarget(path) ? QFileInfo(path).fileName() : QString();
}

}  // namespace db
