#include "platform/db/Workbook.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <cstdio>
#include <QDataStream>
#include <QTemporaryDir>

#include "platform/foreign/Reader.h"
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <QXmlStreamWriter>
#include <unistd.h>

namespace db {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("db", text); }

// Bounds for one zip entry of a workbook: a bigger one is refused rather than read.
constexpr qint64 kMaxEntryBytes = qint64(1) << 30;

bool readEntry(QuaZip& zip, const QString& name, QByteArray* out, QString* error) {
  if (!zip.setCurrentFile(name)) {
    out->clear();
    return false;
  }
  QuaZipFile file(&zip);
  QuaZipFileInfo64 info;
  if (!zip.getCurrentFileInfo(&info) || info.uncompressedSize > kMaxEntryBytes ||
      !file.open(QIODevice::ReadOnly)) {
    *error = tr("The workbook part \"%1\" cannot be read.").arg(name);
    return false;
  }
  *out = file.read(kMaxEntryBytes + 1);
  if (out->size() > kMaxEntryBytes) {
    *error = tr("The workbook part \"%1\" is too large.").arg(name);
    return false;
  }
  return true;
}

// "B12" → column 1 (0-based); -1 when there is no column part.
int columnOf(QStringView ref) {
  int col = 0, n = 0;
  for (QChar ch : ref) {
    if (!ch.isLetter()) break;
    col = col * 26 + (ch.toUpper().unicode() - 'A' + 1);
    ++n;
  }
  return n ? col - 1 : -1;
}

bool isDateFormat(int id, const QString& code) {
  if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return true;
  if (code.isEmpty()) return false;
  QString plain;
  bool inQuote = false, inBracket = false;
  for (QChar ch : code) {
    if (ch == QLatin1Char('"')) inQuote = !inQuote;
    else if (ch == QLatin1Char('[')) inBracket = true;
    else if (ch == QLatin1Char(']')) inBracket = false;
    else if (!inQuote && !inBracket) plain += ch.toLower();
  }
  return plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d')) ||
         plain.contains(QLatin1Char('h')) || plain.contains(QLatin1String("mm:ss"));
}

QString serialToIso(double serial) {
  const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  const qint64 ms = qRound64(serial * 86400000.0);
  const QDateTime t = base.addMSecs(ms);
  if (ms % 86400000 == 0) return t.date().toString(Qt::ISODate);
  return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

struct XlsxParts {
  QStringList shared;
  QVector<bool> dateStyles;  // by cellXfs position
};

void readShared(const QByteArray& xml, QStringList* shared) {
  QXmlStreamReader r(xml);
  QString current;
  bool inSi = false, inRph = false;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      if (r.name() == QLatin1String("si")) {
        inSi = true;
        current.clear();
      } else if (r.name() == QLatin1String("rPh")) {
        inRph = true;  // phonetic runs are not part of the text
      } else if (inSi && !inRph && r.name() == QLatin1String("t")) {
        current += r.readElementText();
      }
    } else if (r.isEndElement()) {
      if (r.name() == QLatin1String("si")) {
        shared->append(current);
        inSi = false;
      } else if (r.name() == QLatin1String("rPh")) {
        inRph = false;
      }
    }
  }
}

void readStyles(const QByteArray& xml, QVector<bool>* dateStyles) {
  QXmlStreamReader r(xml);
  QHash<int, QString> custom;
  bool inXfs = false;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      if (r.name() == QLatin1String("numFmt"))
        custom.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                      r.attributes().value(QLatin1String("formatCode")).toString());
      else if (r.name() == QLatin1String("cellXfs"))
        inXfs = true;
      else if (inXfs && r.name() == QLatin1String("xf")) {
        const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
        dateStyles->append(isDateFormat(id, custom.value(id)));
      }
    } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
      inXfs = false;
    }
  }
}

void readSheetXml(const QByteArray& xml, const XlsxParts& parts, Sheet* sheet) {
  QXmlStreamReader r(xml);
  QStringList* row = nullptr;
  int rowIndex = -1;
  while (!r.atEnd()) {
    r.readNext();
    if (!r.isStartElement()) continue;
    if (r.name() == QLatin1String("row")) {
      const int number = r.attributes().value(QLatin1String("r")).toInt();
      rowIndex = number > 0 ? number - 1 : rowIndex + 1;
      if (rowIndex >= sheet->rows.size()) sheet->rows.resize(rowIndex + 1);
      row = &sheet->rows[rowIndex];
    } else if (r.name() == QLatin1String("c") && row) {
      const auto attrs = r.attributes();
      int col = columnOf(attrs.value(QLatin1String("r")));
      if (col < 0) col = int(row->size());
      const QString type = attrs.value(QLatin1String("t")).toString();
      const int style = attrs.value(QLatin1String("s")).toInt();
      QString value;
      bool hasValue = false;
      while (!(r.isEndElement() && r.name() == QLatin1String("c")) && !r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("v")) {
          value = r.readElementText();
          hasValue = true;
        } else if (r.isStartElement() && r.name() == QLatin1String("t")) {
          value += r.readElementText();  // inline string runs
          hasValue = true;
        }
      }
      if (!hasValue) continue;
      if (type == QLatin1String("s")) {
        const int i = value.toInt();
        value = i >= 0 && i < parts.shared.size() ? parts.shared[i] : QString();
      } else if (type == QLatin1String("b")) {
        value = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
      } else if (type.isEmpty() || type == QLatin1String("n")) {
        if (style >= 0 && style < parts.dateStyles.size() && parts.dateStyles[style]) {
          bool ok = false;
          const double serial = value.toDouble(&ok);
          if (ok) value = serialToIso(serial);
        }
      }
      while (row->size() <= col) row->append(QString());
      (*row)[col] = value;
    }
  }
}

QString resolveTarget(const QString& target) {
  if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
  QString t = QStringLiteral("xl/") + target;
  return QDir::cleanPath(t);
}

bool readXlsx(const QString& path, Sheets* sheets, bool namesOnly, QString* error) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdUnzip)) {
    *error = tr("\"%1\" cannot be read as a workbook.").arg(path);
    return false;
  }
  QByteArray workbook, rels, shared, styles;
  if (!readEntry(zip, QStringLiteral("xl/workbook.xml"), &workbook, error)) {
    if (error->isEmpty()) *error = tr("\"%1\" holds no workbook.").arg(path);
    return false;
  }
  readEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), &rels, error);
  QHash<QString, QString> targets;
  {
    QXmlStreamReader r(rels);
    while (!r.atEnd())
      if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Relationship"))
        targets.insert(r.attributes().value(QLatin1String("Id")).toString(),
                       resolveTarget(r.attributes().value(QLatin1String("Target")).toString()));
  }
  QList<QPair<QString, QString>> order;  // name, part
  {
    QXmlStreamReader r(workbook);
    while (!r.atEnd())
      if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("sheet")) {
        QString id;
        for (const auto& a : r.attributes())
          if (a.name() == QLatin1String("id")) id = a.value().toString();
        order.append({r.attributes().value(QLatin1String("name")).toString(), targets.value(id)});
      }
  }
  XlsxParts parts;
  if (!namesOnly) {
    QString ignored;
    if (readEntry(zip, QStringLiteral("xl/sharedStrings.xml"), &shared, &ignored))
      readShared(shared, &parts.shared);
    if (readEntry(zip, QStringLiteral("xl/styles.xml"), &styles, &ignored))
      readStyles(styles, &parts.dateStyles);
  }
  for (const auto& [name, part] : order) {
    Sheet sheet;
    sheet.name = name;
    if (!namesOnly) {
      QByteArray xml;
      error->clear();
      if (!readEntry(zip, part, &xml, error) && !error->isEmpty()) return false;
      readSheetXml(xml, parts, &sheet);
    }
    sheets->append(std::move(sheet));
  }
  error->clear();
  return true;
}

// Old workbooks are read by the helper program "foreignread" (FreeXL never runs in a program
// with windows), which hands the sheets back as a stream of cell texts.
bool readXls(const QString& path, Sheets* sheets, bool namesOnly, QString* error) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("sheets.bin"));
  foreign::Job job;
  job.arguments = {QStringLiteral("xls"), path, out};
  if (namesOnly) job.arguments << QStringLiteral("names");
  job.waitText = tr("Reading \"%1\"...").arg(path);
  const foreign::Outcome outcome = dir.isValid() ? foreign::run(job) : foreign::Outcome{};
  QFile file(out);
  if (!outcome.ok() || !file.open(QIODevice::ReadOnly)) {
    *error = foreign::failureMessage(outcome.ok() ? foreign::Outcome{} : outcome, path, tr("a workbook"));
    return false;
  }
  QDataStream stream(&file);
  stream.setVersion(QDataStream::Qt_6_4);
  quint32 count = 0;
  stream >> count;
  for (quint32 s = 0; s < count && stream.status() == QDataStream::Ok; ++s) {
    Sheet sheet;
    stream >> sheet.name >> sheet.rows;
    sheets->append(std::move(sheet));
  }
  if (stream.status() != QDataStream::Ok) {
    *error = foreign::failureMessage(foreign::Outcome{}, path, tr("a workbook"));
    return false;
  }
  return true;
}

bool isZip(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

bool readAny(const QString& path, Sheets* sheets, bool namesOnly, QString* error) {
  sheets->clear();
  if (!QFileInfo(path).isFile()) {
    *error = tr("The file \"%1\" does not exist.").arg(path);
    return false;
  }
  return isZip(path) ? readXlsx(path, sheets, namesOnly, error)
                     : readXls(path, sheets, namesOnly, error);
}

}  // namespace

int Sheet::columnCount() const {
  int n = 0;
  for (const QStringList& r : rows) n = std::max(n, int(r.size()));
  return n;
}

bool readWorkbook(const QString& path, Sheets* sheets, QString* error) {
  return readAny(path, sheets, false, error);
}

bool readSheetNames(const QString& path, QStringList* names, QString* error) {
  Sheets sheets;
  if (!readAny(path, &sheets, true, error)) return false;
  names->clear();
  for (const Sheet& s : sheets) names->append(s.name);
  return true;
}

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
  for (int r = 0; r < sheet.rows.size(); ++r) {
    const QStringList& row = sheet.rows[r];
    w.writeStartElement(QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
    for (int c = 0; c < row.size(); ++c) {
      const QString& text = row[c];
      if (text.isEmpty()) continue;
      w.writeStartElement(QStringLiteral("c"));
      w.writeAttribute(QStringLiteral("r"), cellRef(r, c));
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
                   QStringList* written) {
  const QFileInfo info(path);
  QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                      QStringLiteral(".XXXXXX"));
  if (!temp.open()) {
    *error = tr("The folder of \"%1\" cannot be written.").arg(path);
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
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>") + types +
        QStringLiteral("</Types>")).toUtf8());
    ok = ok && addEntry(zip, QStringLiteral("_rels/.rels"), (head +
        QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")).toUtf8());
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
    *error = tr("\"%1\" cannot be written.").arg(path);
    return false;
  }
  QFile::setPermissions(tempName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(path).constData()) != 0) {
    *error = tr("\"%1\" cannot be replaced.").arg(path);
    return false;
  }
  temp.setAutoRemove(false);
  if (written) *written = names;
  return true;
}

}  // namespace db
