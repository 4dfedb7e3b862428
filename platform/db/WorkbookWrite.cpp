#include "platform/db/Workbook.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include "platform/db/WorkbookMark.h"
#include "platform/db/WorkbookParts.h"
#include "platform/db/WorkbookValues.h"
#include "platform/safefile/Replace.h"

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

// The cell formats the writer gives: 0 plain, then a date, a date with its time of day, a time
// of day and elapsed time in hours for cells that bring no format of their own, then the date
// and time formats cells brought.
constexpr int kDateStyle = 1;
constexpr int kDateTimeStyle = 2;
constexpr int kTimeStyle = 3;
constexpr int kElapsedStyle = 4;
constexpr int kOwnStyles = 5;
constexpr int kFirstOwnFormatId = 168;

// The date formats of a workbook's cells, each given a cell format of its own.
class DateStyles {
 public:
  explicit DateStyles(const Sheets& sheets) {
    for (const Sheet& sheet : sheets) {
      QVector<int> styles;
      for (const NumberFormat& f : sheet.cells.formats()) styles << (f.isGeneral() ? 0 : styleOf(f));
      bySheet_ << styles;
    }
  }
  // The cell format of sheet s's format position f; 0 when it has none.
  int style(int s, int f) const { return bySheet_[s].value(f); }
  QByteArray xml() const {
    QString fmts = QStringLiteral("<numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>"
                                  "<numFmt numFmtId=\"165\" formatCode=\"yyyy-mm-dd hh:mm:ss\"/>"
                                  "<numFmt numFmtId=\"166\" formatCode=\"hh:mm:ss\"/>"
                                  "<numFmt numFmtId=\"167\" formatCode=\"[h]:mm:ss\"/>");
    int fmtCount = 4;
    QString xfs;
    const QString xf = QStringLiteral("<xf numFmtId=\"%1\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                                      "applyNumberFormat=\"1\"/>");
    xfs += QStringLiteral("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>") +
           xf.arg(164) + xf.arg(165) + xf.arg(166) + xf.arg(167);
    for (int i = 0; i < own_.size(); ++i) {
      const NumberFormat& f = own_[i];
      if (builtIn(f)) {
        xfs += xf.arg(f.id);
        continue;
      }
      const int id = kFirstOwnFormatId + i;
      fmts += QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>").arg(id).arg(f.code.toHtmlEscaped());
      ++fmtCount;
      xfs += xf.arg(id);
    }
    return (QStringLiteral("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                           "<numFmts count=\"%1\">").arg(fmtCount) + fmts +
            QStringLiteral("</numFmts><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
                           "</cellStyleXfs><cellXfs count=\"%1\">").arg(kOwnStyles + own_.size()) + xfs +
            QStringLiteral("</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
                           "</cellStyles></styleSheet>")).toUtf8();
  }

 private:
  // A format the format itself names by number, with no code of the workbook's own: written as
  // that number alone. One the workbook spelled out keeps its code, whatever its number: other
  // programs read a bare number under 164 as their own built-in meaning of it.
  static bool builtIn(const NumberFormat& f) { return f.id > 0 && f.id < 164 && f.code.isEmpty(); }
  // A built-in number whose meaning depends on the locale (27-36, 50-58), with no code given:
  // other programs read it as General, so its cells get the plain format of their kind instead.
  static bool localeBuiltIn(const NumberFormat& f) {
    return f.code.isEmpty() && ((f.id >= 27 && f.id <= 36) || (f.id >= 50 && f.id <= 58));
  }
  int styleOf(const NumberFormat& f) {
    if (!workbook::isDateFormat(f.id, f.code) || localeBuiltIn(f)) return 0;
    qsizetype i = own_.indexOf(f);
    if (i < 0) {
      own_ << f;
      i = own_.size() - 1;
    }
    return kOwnStyles + int(i);
  }
  QList<NumberFormat> own_;
  QList<QVector<int>> bySheet_;
};

// The book's date system: the first sheet's, unless it holds a date that only the 1900 system
// can name (one before 1904) as its text.
bool bookDate1904(const Sheets& sheets) {
  if (sheets.isEmpty() || !sheets.first().date1904) return false;
  double serial = 0;
  for (const Sheet& sheet : sheets)
    for (qint64 i = 0; i < sheet.cells.size(); ++i) {
      const CellKind kind = sheet.cells.kindAt(i);
      if ((kind != CellKind::Date && kind != CellKind::Time) || sheet.cells.isNumberAt(i)) continue;
      const QString text = sheet.cells.valueAt(i).text;
      if (!workbook::markedSerial(text, kind, true, &serial) && workbook::markedSerial(text, kind, false, &serial))
        return false;
    }
  return true;
}

void writeInlineText(QXmlStreamWriter& w, const QString& text) {
  w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
  w.writeStartElement(QStringLiteral("is"));
  w.writeStartElement(QStringLiteral("t"));
  if (text.trimmed() != text) w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
  workbook::writeCellText(w, text);
  w.writeEndElement();
  w.writeEndElement();
}

// A date's or time's serial day number in the written book's date system; false when the cell
// is none or its text no longer fits its mark.
bool serialIn(const CellValue& v, bool sheet1904, bool book1904, double* serial) {
  if (v.kind != CellKind::Date && v.kind != CellKind::Time && v.kind != CellKind::Elapsed) return false;
  if (!v.isNumber) return workbook::markedSerial(v.text, v.kind, book1904, serial);
  *serial = v.number;
  // A time of day alone and a length of time count from no day.
  if (sheet1904 == book1904 || v.kind == CellKind::Elapsed || (v.number >= 0 && v.number < 1)) return true;
  return workbook::isoToSerial(workbook::serialToIso(v.number, sheet1904), book1904, serial);
}

// One cell's attributes and value: its mark decides while its value still fits it.
void writeCellValue(QXmlStreamWriter& w, const CellValue& v, int ownStyle, bool sheet1904, bool book1904) {
  const QString text = v.isNumber ? QString() : v.text;
  if (v.kind == CellKind::Text) return writeInlineText(w, v.isNumber ? numberText(v.number) : text);
  if (v.kind == CellKind::Boolean) {
    const bool yes = v.isNumber ? v.number != 0 : text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    if (v.isNumber || yes || text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
      w.writeAttribute(QStringLiteral("t"), QStringLiteral("b"));
      w.writeTextElement(QStringLiteral("v"), yes ? QStringLiteral("1") : QStringLiteral("0"));
      return;
    }
  }
  if (v.kind == CellKind::Error && !v.isNumber && workbook::isErrorText(text)) {
    w.writeAttribute(QStringLiteral("t"), QStringLiteral("e"));
    w.writeTextElement(QStringLiteral("v"), text);
    return;
  }
  double serial = 0;
  if (serialIn(v, sheet1904, book1904, &serial)) {
    // A cell keeps the format it came with; one without (typed in, or from an old workbook) gets
    // the plain form of its kind.
    const int style = ownStyle ? ownStyle
                      : v.kind == CellKind::Time ? kTimeStyle
                      : v.kind == CellKind::Elapsed ? kElapsedStyle
                      : v.isNumber ? (serial < 1 && serial >= 0 ? kTimeStyle
                                      : serial != std::floor(serial) ? kDateTimeStyle : kDateStyle)
                      : text.size() >= 8 && text[2] == QLatin1Char(':') ? kTimeStyle
                      : text.size() > 10 ? kDateTimeStyle : kDateStyle;
    w.writeAttribute(QStringLiteral("s"), QString::number(style));
    w.writeTextElement(QStringLiteral("v"), numberText(serial));
    return;
  }
  if (v.isNumber) {
    w.writeTextElement(QStringLiteral("v"), numberText(v.number));
    return;
  }
  if (workbook::readsAsNumber(text)) {
    w.writeTextElement(QStringLiteral("v"), text);
    return;
  }
  writeInlineText(w, text);
}

// *tooLong names the first cell whose text is longer than a cell holds (nothing is written then:
// the readers, ours too, refuse such a workbook).
QByteArray sheetXml(const Sheet& sheet, const DateStyles& styles, int position, bool date1904, QString* tooLong) {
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
  const SheetCells& cells = sheet.cells;
  int lastRow = -1;
  for (qint64 i = 0; i < cells.size(); ++i) {
    const CellValue value = cells.valueAt(i);
    if (value.isEmpty()) continue;
    const int row = cells.rowAt(i);
    if (value.text.size() > Sheet::kMaxCellCharacters) {
      *tooLong = cellRef(row, cells.columnAt(i));
      return {};
    }
    if (row != lastRow) {
      if (lastRow >= 0) w.writeEndElement();
      startRow(row);
      lastRow = row;
    }
    w.writeStartElement(QStringLiteral("c"));
    w.writeAttribute(QStringLiteral("r"), cellRef(row, cells.columnAt(i)));
    writeCellValue(w, value, styles.style(position, cells.formatAt(i)), sheet.date1904, date1904);
    w.writeEndElement();
  }
  if (lastRow >= 0) w.writeEndElement();
  const int last = sheet.rowCount - 1;
  if (last >= 0 && last != lastRow) {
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
  const bool date1904 = bookDate1904(out);
  QString types, workbook, rels;
  for (int i = 0; i < out.size(); ++i) {
    const QString n = QString::number(i + 1);
    types += QStringLiteral("<Override PartName=\"/xl/worksheets/sheet%1.xml\" ContentType=\"application/"
                            "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>").arg(n);
    workbook += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(names[i].toHtmlEscaped(), n);
    rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                           "2006/relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"/>").arg(n);
  }
  rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                         "2006/relationships/styles\" Target=\"styles.xml\"/>").arg(out.size() + 1);
  const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
  // The zip is made in memory, a fraction of the sheets it holds, and goes to the disk in one
  // checked write: a full disk or a failed rename leaves the old file whole and is named.
  QByteArray bytes;
  // The copy of an ".xls" says so in its own properties (see WorkbookMark.h).
  const QString markType = copyOf.isEmpty() ? QString() : copyMarkContentType();
  const QString markRelation = copyOf.isEmpty() ? QString() : copyMarkRelation();
  bool ok = true;
  {
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    ok = zip.open(QuaZip::mdCreate);
    ok = ok && addEntry(zip, QStringLiteral("[Content_Types].xml"), (head +
        QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>") + types + markType +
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
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">") +
        (date1904 ? QStringLiteral("<workbookPr date1904=\"1\"/>") : QString()) + QStringLiteral("<sheets>") +
        workbook + QStringLiteral("</sheets></workbook>")).toUtf8());
    ok = ok && addEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), (head +
        QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">") +
        rels + QStringLiteral("</Relationships>")).toUtf8());
    const DateStyles styles(out);
    ok = ok && addEntry(zip, QStringLiteral("xl/styles.xml"), head.toUtf8() + styles.xml());
    for (int i = 0; ok && i < out.size(); ++i) {
      QString tooLong;
      const QByteArray xml = sheetXml(out[i], styles, i, date1904, &tooLong);
      if (!tooLong.isEmpty()) {
        *error = workbook::tr("\"%1\" cannot be written: the cell \"%2\" of the sheet \"%3\" holds more than %4 "
                              "characters, more than a workbook cell holds.")
                     .arg(path, tooLong, names[i], cellLimitText());
        return false;
      }
      ok = addEntry(zip, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), xml);
    }
    zip.close();
    ok = ok && zip.getZipError() == 0;
  }
  if (!ok) {
    *error = workbook::tr("\"%1\" cannot be written: the workbook could not be put together.").arg(path);
    return false;
  }
  if (!safefile::replaceContents(path, bytes, error)) return false;
  if (written) *written = names;
  return true;
}

}  // namespace db

namespace db {

namespace {

// By cell format position: whether the format is kept by a save, being no format or a date's
// (dates are written back as dates). Fonts, fills, borders, alignment and number formats are not.
QVector<bool> keptFormats(QuaZip& zip) {
  QVector<bool> kept;
  workbook::PartReader part(zip, workbook::kMaxPartBytes);
  if (!part.openPart(QStringLiteral("xl/styles.xml"))) return kept;
  QXmlStreamReader r(&part);
  QHash<int, QString> custom;
  bool inXfs = false;
  while (!r.atEnd()) {
    workbook::readNextPlain(r);
    if (r.isStartElement()) {
      const auto attrs = r.attributes();
      if (workbook::isMain(r, "numFmt")) {
        custom.insert(attrs.value(QLatin1String("numFmtId")).toInt(), attrs.value(QLatin1String("formatCode")).toString());
      } else if (workbook::isMain(r, "cellXfs")) {
        inXfs = true;
      } else if (inXfs && workbook::isMain(r, "xf")) {
        const int id = attrs.value(QLatin1String("numFmtId")).toInt();
        bool plain = id == 0 || workbook::isDateFormat(id, custom.value(id));
        for (const char* other : {"fontId", "fillId", "borderId"}) {
          const QStringView v = attrs.value(QLatin1String(other));
          plain = plain && (v.isEmpty() || v == QLatin1String("0"));
        }
        kept.append(plain);
      } else if (inXfs && !kept.isEmpty()) {
        kept.last() = false;  // alignment, protection
      }
    } else if (r.isEndElement() && workbook::isMain(r, "cellXfs")) {
      inXfs = false;
    }
  }
  return kept;
}

// Looks through the worksheets for what only a full spreadsheet program keeps.
void scanSheetsForLoss(QuaZip& zip, bool* formulas, bool* formatting) {
  const QVector<bool> kept = keptFormats(zip);
  workbook::PartReader part(zip, workbook::kMaxPartBytes);
  const QStringList names = zip.getFileNameList();
  for (const QString& name : names) {
    if (!name.startsWith(QLatin1String("xl/worksheets/")) || !name.endsWith(QLatin1String(".xml"))) continue;
    if (!part.openPart(name)) continue;
    QXmlStreamReader r(&part);
    while (!r.atEnd() && !(*formulas && *formatting)) {
      if (workbook::readNextPlain(r) != QXmlStreamReader::StartElement) continue;
      if (workbook::isMain(r, "f")) {
        *formulas = true;
      } else if (workbook::isMain(r, "c") || workbook::isMain(r, "row")) {
        const QStringView s = r.attributes().value(QLatin1String("s"));
        const int style = s.toInt();
        if (!s.isEmpty() && s != QLatin1String("0") && !(style > 0 && style < kept.size() && kept[style]))
          *formatting = true;
      } else if (workbook::isMain(r, "cols") || workbook::isMain(r, "mergeCells") ||
                 workbook::isMain(r, "conditionalFormatting")) {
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
