#include "platform/db/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cstdio>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <unistd.h>

#include "platform/db/WorkbookMark.h"
#include "platform/db/WorkbookParts.h"

namespace db {


namespace {

// A sheet name the format accepts: 1 to 31 characters, none of []:*?/\, no apostrophe at
// either end.
bool isValidSheetName(const QString& name) {
  if (name.isEmpty() || name.size() > 31) return false;
  if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\''))) return false;
  for (QChar ch : name)
    if (QStringLiteral("[]:*?/\\").contains(ch) || ch.unicode() < 0x20) return false;
  return true;
}

QString cellRef(int row, int col) {
  QString letters;
  for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters + QString::number(row + 1);
}

QByteArray sheetXml(const Sheet& sheet) {
  QByteArray xml;
  QXmlStreamWriter w(&xml);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("worksheet"));
  w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
  w.writeStartElement(QStringLiteral("sheetData"));
  // Rows without cells are left out, but for the last one, which keeps the sheet's length.
  auto startRow = [&](int r) {
    w.writeStartElement(QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
  };
  for (auto row = sheet.cells.cbegin(); row != sheet.cells.cend(); ++row) {
    if (row->isEmpty()) continue;
    startRow(row.key());
    for (auto cell = row->cbegin(); cell != row->cend(); ++cell) {
      const QString& text = cell.value();
      if (text.isEmpty()) continue;
      w.writeStartElement(QStringLiteral("c"));
      w.writeAttribute(QStringLiteral("r"), cellRef(row.key(), cell.key()));
      bool number = false;
      text.toDouble(&number);
      if (number && text.trimmed() == text) {
        w.writeTextElement(QStringLiteral("v"), text);
      } else {
        w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        w.writeStartElement(QStringLiteral("is"));
        w.writeStartElement(QStringLiteral("t"));
        if (text.trimmed() != text) w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        w.writeCharacters(text);
        w.writeEndElement();
        w.writeEndElement();
      }
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  const int last = sheet.rowCount - 1;
  if (last >= 0 && sheet.cells.value(last).isEmpty()) {
    startRow(last);
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return xml;
}

bool addEntry(QuaZip& zip, const QString& name, const QByteArray& bytes) {
  QuaZipFile f(&zip);
  return f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) && f.write(bytes) == bytes.size() &&
         (f.close(), f.getZipError() == 0);
}

}  // namespace

bool writeWorkbook(const QString& path, const Sheets& sheets, QString* error,
                   QStringList* written, const QString& copyOf) {
  const QFileInfo info(path);
  QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                      QStringLiteral(".XXXXXX"));
  if (!temp.open()) {
    *error = workbook::tr("The folder of \"%1\" cannot be written.").arg(path);
    return false;
  }
  Sheets out = sheets;
  if (out.isEmpty()) out.append(Sheet{QStringLiteral("Sheet1"), {}});
  QSet<QString> used;
  QStringList names;
  for (int i = 0; i < out.size(); ++i) {
    QString name = out[i].name;
    for (int n = i + 1; !isValidSheetName(name) || used.contains(name.toLower()); ++n)
      name = QStringLiteral("Sheet%1").arg(n);
    used.insert(name.toLower());
    names << name;
  }
  QString types, workbook, rels;
  for (int i = 0; i < out.size(); ++i) {
    const QString n = QString::number(i + 1);
    types += QStringLiteral("<Override PartName=\"/xl/worksheets/sheet%1.xml\" ContentType=\"application/"
                            "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>").arg(n);
    workbook += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(names[i].toHtmlEscaped(), n);
    rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                           "2006/relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"/>").arg(n);
  }
  const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
  // The copy of an ".xls" says so in its own properties (see WorkbookMark.h).
  const QString markType = copyOf.isEmpty() ? QString() : copyMarkContentType();
  const QString markRelation = copyOf.isEmpty() ? QString() : copyMarkRelation();
  bool ok = true;
  const QString tempName = temp.fileName();
  temp.close();
  {
    QuaZip zip(tempName);
    ok = zip.open(QuaZip::mdCreate);
    ok = ok && addEntry(zip, QStringLiteral("[Content_Types].xml"), (head +
        QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>") + types + markType +
        QStringLiteral("</Types>")).toUtf8());
    ok = ok && addEntry(zip, QStringLiteral("_rels/.rels"), (head +
        QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"xl/workbook.xml\"/>") + markRelation +
        QStringLiteral("</Relationships>")).toUtf8());
    if (!copyOf.isEmpty())
      ok = ok && addEntry(zip, QStringLiteral("docProps/core.xml"), copyMarkPart(copyOf));
    ok = ok && addEntry(zip, QStringLiteral("xl/workbook.xml"), (head +
        QStringLiteral("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>") +
        workbook + QStringLiteral("</sheets></workbook>")).toUtf8());
    ok = ok && addEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), (head +
        QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">") +
        rels + QStringLiteral("</Relationships>")).toUtf8());
    for (int i = 0; ok && i < out.size(); ++i)
      ok = addEntry(zip, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheetXml(out[i]));
    zip.close();
    ok = ok && zip.getZipError() == 0;
  }
  if (ok) {
    QFile sync(tempName);
    ok = sync.open(QIODevice::ReadWrite) && ::fsync(sync.handle()) == 0;
  }
  if (!ok) {
    *error = workbook::tr("\"%1\" cannot be written.").arg(path);
    return false;
  }
  QFile::setPermissions(tempName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(path).constData()) != 0) {
    *error = workbook::tr("\"%1\" cannot be replaced.").arg(path);
    return false;
  }
  temp.setAutoRemove(false);
  if (written) *written = names;
  return true;
}

}  // namespace db

namespace db {

namespace {

// Looks through the worksheets for what only a full spreadsheet program keeps.
void scanSheetsForLoss(QuaZip& zip, bool* formulas, bool* formatting) {
  workbook::PartReader part(zip, workbook::kMaxPartBytes);
  const QStringList names = zip.getFileNameList();
  for (const QString& name : names) {
    if (!name.startsWith(QLatin1String("xl/worksheets/")) || !name.endsWith(QLatin1String(".xml"))) continue;
    if (!part.openPart(name)) continue;
    QXmlStreamReader r(&part);
    while (!r.atEnd() && !(*formulas && *formatting)) {
      if (r.readNext() != QXmlStreamReader::StartElement) continue;
      const QStringView n = r.name();
      if (n == QLatin1String("f")) {
        *formulas = true;
      } else if (n == QLatin1String("c") || n == QLatin1String("row")) {
        const QStringView s = r.attributes().value(QLatin1String("s"));
        if (!s.isEmpty() && s != QLatin1String("0")) *formatting = true;
      } else if (n == QLatin1String("cols") || n == QLatin1String("mergeCells") ||
                 n == QLatin1String("conditionalFormatting")) {
        *formatting = true;
      }
    }
  }
}

}  // namespace

QStringList workbookFeaturesLostOnSave(const QString& path) {
  QFile probe(path);
  if (!probe.open(QIODevice::ReadOnly) || probe.read(4) != QByteArray("PK\x03\x04", 4)) return {};
  probe.close();
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdUnzip)) return {};
  bool formulas = false, formatting = false;
  scanSheetsForLoss(zip, &formulas, &formatting);
  bool charts = false, pictures = false, comments = false, macros = false, pivots = false;
  for (const QString& name : zip.getFileNameList()) {
    charts = charts || name.startsWith(QLatin1String("xl/charts/"));
    pictures = pictures || name.startsWith(QLatin1String("xl/media/"));
    comments = comments || name.startsWith(QLatin1String("xl/comments"));
    macros = macros || name == QLatin1String("xl/vbaProject.bin");
    pivots = pivots || name.startsWith(QLatin1String("xl/pivotTables/"));
  }
  QStringList lost;
  if (formulas) lost << workbook::tr("formulas");
  if (formatting) lost << workbook::tr("formatting");
  if (charts) lost << workbook::tr("charts");
  if (pictures) lost << workbook::tr("pictures");
  if (comments) lost << workbook::tr("comments");
  if (pivots) lost << workbook::tr("pivot tables");
  if (macros) lost << workbook::tr("macros");
  return lost;
}

QString workbookSaveTarget(const QString& path) {
  if (path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
    return path.left(path.size() - 4) + QStringLiteral(".xlsx");
  return path;
}

}  // namespace db
