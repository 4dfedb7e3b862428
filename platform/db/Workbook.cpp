#include "platform/db/Workbook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>
#include <algorithm>
#include <freexl.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include "platform/db/WorkbookParts.h"

namespace db {

namespace workbook {

PartReader::PartReader(QuaZip& zip, qint64 limit) : zip_(zip), limit_(limit) {}
PartReader::~PartReader() = default;

bool PartReader::openPart(const QString& name) {
  if (isOpen()) close();
  file_.reset();
  done_ = 0;
  tooLarge_ = false;
  if (!zip_.setCurrentFile(name)) return false;
  QuaZipFileInfo64 info;
  if (!zip_.getCurrentFileInfo(&info)) return false;
  // The directory's size may lie; it only refuses early what would be refused anyway.
  if (info.uncompressedSize > quint64(limit_)) {
    tooLarge_ = true;
    return false;
  }
  file_ = std::make_unique<QuaZipFile>(&zip_);
  if (!file_->open(QIODevice::ReadOnly)) return false;
  return open(QIODevice::ReadOnly);
}

qint64 PartReader::readData(char* data, qint64 maxSize) {
  if (!file_ || tooLarge_) return -1;
  // One byte past the limit tells a part of exactly the limit from a larger one.
  const qint64 want = std::min(maxSize, limit_ + 1 - done_);
  const qint64 got = file_->read(data, want);
  if (got <= 0) return got == 0 ? -1 : got;
  done_ += got;
  if (done_ > limit_) {
    tooLarge_ = true;
    return -1;
  }
  return got;
}

bool PartReader::readAllBounded(QByteArray* out) {
  out->clear();
  char piece[64 * 1024];
  for (;;) {
    const qint64 got = read(piece, sizeof piece);
    if (got <= 0) break;
    out->append(piece, got);
  }
  if (tooLarge_) out->clear();
  return !tooLarge_;
}

}  // namespace workbook


namespace {

// "B12" → column 1 (0-based); -1 when there is no column part, -2 past the format's last
// column (and for more letters than the format's three, before they can overflow).
int columnOfRef(QStringView ref) {
  int col = 0, n = 0;
  for (QChar ch : ref) {
    const char16_t u = ch.toUpper().unicode();
    if (u < u'A' || u > u'Z') break;
    if (++n > 3) return -2;
    col = col * 26 + (u - u'A' + 1);
  }
  if (!n) return -1;
  return col > Sheet::kMaxColumns ? -2 : col - 1;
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
  // Outside the years a workbook can hold the number stays as written.
  if (!(serial > -700000.0 && serial < 3000000.0)) return QString::number(serial, 'g', 15);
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

void readShared(QXmlStreamReader& r, QStringList* shared) {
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

void readStyles(QXmlStreamReader& r, QVector<bool>* dateStyles) {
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

// Reads the cells of one sheet; a message in *error when the sheet goes past the format's
// limits or this program's bound on cells (nothing is kept then).
bool readSheetXml(QXmlStreamReader& r, const XlsxParts& parts, Sheet* sheet, QString* error) {
  QMap<int, QString>* row = nullptr;
  int rowIndex = -1, lastColumn = -1;
  qint64 cells = 0;
  auto refuse = [&](const QString& why) {
    *error = why;
    sheet->cells.clear();
    sheet->rowCount = sheet->columnCount = 0;
    return false;
  };
  while (!r.atEnd()) {
    r.readNext();
    if (!r.isStartElement()) continue;
    if (r.name() == QLatin1String("row")) {
      const QStringView number = r.attributes().value(QLatin1String("r"));
      bool ok = false;
      const qint64 n = number.toLongLong(&ok);
      // Digits too many to count are as far out as any other row past the last.
      const bool far = ok ? n > Sheet::kMaxRows
                          : !number.isEmpty() && std::all_of(number.begin(), number.end(),
                                                             [](QChar ch) { return ch.isDigit(); });
      const qint64 next = ok && n > 0 ? n - 1 : qint64(rowIndex) + 1;
      if (far || next >= Sheet::kMaxRows)
        return refuse(workbook::tr("The sheet \"%1\" is damaged: it names row %2, and a sheet has %3 rows at most.")
                          .arg(sheet->name, far ? number.left(40).toString() : QString::number(next + 1),
                               QLocale(QLocale::English, QLocale::UnitedStates).toString(Sheet::kMaxRows)));
      rowIndex = int(next);
      lastColumn = -1;
      sheet->rowCount = std::max(sheet->rowCount, rowIndex + 1);
      row = &sheet->cells[rowIndex];
    } else if (r.name() == QLatin1String("c") && row) {
      const auto attrs = r.attributes();
      const QStringView ref = attrs.value(QLatin1String("r"));
      int col = columnOfRef(ref);
      if (col == -2)
        return refuse(workbook::tr("The sheet \"%1\" is damaged: its cell \"%2\" lies past the last column (XFD).")
                          .arg(sheet->name, ref.left(40).toString()));
      if (col < 0) col = lastColumn + 1;
      if (col >= Sheet::kMaxColumns)
        return refuse(workbook::tr("The sheet \"%1\" is damaged: a row holds more than %2 cells.")
                          .arg(sheet->name, QLocale(QLocale::English, QLocale::UnitedStates).toString(Sheet::kMaxColumns)));
      lastColumn = col;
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
      if (++cells > Sheet::kMaxCells)
        return refuse(workbook::tr("The sheet \"%1\" holds more than %2 cells, more than this program opens.")
                          .arg(sheet->name, QLocale(QLocale::English, QLocale::UnitedStates).toString(Sheet::kMaxCells)));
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
      (*row)[col] = value;
      sheet->columnCount = std::max(sheet->columnCount, col + 1);
    }
  }
  // Rows named but left without cells cost nothing.
  for (auto it = sheet->cells.begin(); it != sheet->cells.end();)
    it = it->isEmpty() ? sheet->cells.erase(it) : std::next(it);
  return true;
}

QString resolveTarget(const QString& target) {
  if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
  QString t = QStringLiteral("xl/") + target;
  return QDir::cleanPath(t);
}

QString tooLargeMessage(const QString& path, const QString& part) {
  return workbook::tr("\"%1\" cannot be opened: its part \"%2\" unpacks to more than %3 MB, more than this "
            "program opens.")
      .arg(path, part, QString::number(workbook::kMaxPartBytes >> 20));
}

bool readXlsx(const QString& path, Sheets* sheets, bool namesOnly, QString* error) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdUnzip)) {
    *error = workbook::tr("\"%1\" cannot be read as a workbook.").arg(path);
    return false;
  }
  workbook::PartReader index(zip, workbook::kMaxIndexBytes);
  QByteArray workbook, rels;
  if (!index.openPart(QStringLiteral("xl/workbook.xml")) || !index.readAllBounded(&workbook)) {
    *error = index.tooLarge() ? tooLargeMessage(path, QStringLiteral("xl/workbook.xml"))
                              : workbook::tr("\"%1\" holds no workbook.").arg(path);
    return false;
  }
  if (index.openPart(QStringLiteral("xl/_rels/workbook.xml.rels"))) index.readAllBounded(&rels);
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
  workbook::PartReader part(zip, workbook::kMaxPartBytes);
  if (!namesOnly) {
    // Without strings or styles a sheet still reads; only a part that is too large stops it.
    const QString sharedName = QStringLiteral("xl/sharedStrings.xml");
    if (part.openPart(sharedName)) {
      QXmlStreamReader r(&part);
      readShared(r, &parts.shared);
    }
    if (part.tooLarge()) {
      *error = tooLargeMessage(path, sharedName);
      return false;
    }
    const QString stylesName = QStringLiteral("xl/styles.xml");
    if (part.openPart(stylesName)) {
      QXmlStreamReader r(&part);
      readStyles(r, &parts.dateStyles);
    }
    if (part.tooLarge()) {
      *error = tooLargeMessage(path, stylesName);
      return false;
    }
  }
  for (const auto& [name, partName] : order) {
    Sheet sheet;
    sheet.name = name;
    if (!namesOnly) {
      // A sheet whose part is missing reads as empty, as before.
      if (part.openPart(partName)) {
        QXmlStreamReader r(&part);
        if (!readSheetXml(r, parts, &sheet, error)) {
          *error = workbook::tr("\"%1\" cannot be opened. %2").arg(path, *error);
          return false;
        }
      }
      if (part.tooLarge()) {
        *error = tooLargeMessage(path, partName);
        return false;
      }
    }
    sheets->append(std::move(sheet));
  }
  error->clear();
  return true;
}

bool readXls(const QString& path, Sheets* sheets, bool namesOnly, QString* error) {
  const void* handle = nullptr;
  if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
    if (handle) freexl_close(handle);
    *error = workbook::tr("\"%1\" cannot be read as a workbook.").arg(path);
    return false;
  }
  unsigned int count = 0;
  freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
  for (unsigned short s = 0; s < count; ++s) {
    Sheet sheet;
    const char* name = nullptr;
    if (freexl_get_worksheet_name(handle, s, &name) == FREEXL_OK && name)
      sheet.name = QString::fromUtf8(name);
    if (!namesOnly && freexl_select_active_worksheet(handle, s) == FREEXL_OK) {
      unsigned int rows = 0;
      unsigned short cols = 0;
      freexl_worksheet_dimensions(handle, &rows, &cols);
      // The older format's own limits: 65,536 rows of 256 columns.
      if (rows > 65536 || cols > 256) {
        freexl_close(handle);
        *error = workbook::tr("\"%1\" cannot be opened: its sheet \"%2\" is damaged or larger than this program opens.")
                     .arg(path, sheet.name);
        return false;
      }
      sheet.rowCount = int(rows);
      qint64 filled = 0;
      for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
          FreeXL_CellValue v;
          QString text;
          if (freexl_get_cell_value(handle, r, c, &v) == FREEXL_OK) {
            switch (v.type) {
              case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
              case FREEXL_CELL_DOUBLE: text = QString::number(v.value.double_value, 'g', 15); break;
              case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT: case FREEXL_CELL_DATE:
              case FREEXL_CELL_TIME:
                text = QString::fromUtf8(v.value.text_value);
                break;
              case FREEXL_CELL_DATETIME:
                text = QString::fromUtf8(v.value.text_value).replace(QLatin1Char(' '), QLatin1Char('T'));
                break;
              default: break;
            }
          }
          if (text.isEmpty()) continue;
          if (++filled > Sheet::kMaxCells) {
            freexl_close(handle);
            *error = workbook::tr("\"%1\" cannot be opened: its sheet \"%2\" holds more than %3 cells, more than this "
                        "program opens.").arg(path, sheet.name, QLocale(QLocale::English, QLocale::UnitedStates).toString(Sheet::kMaxCells));
            return false;
          }
          sheet.setCell(int(r), c, text);
        }
      }
    }
    sheets->append(std::move(sheet));
  }
  freexl_close(handle);
  return true;
}

bool isZip(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

bool readAny(const QString& path, Sheets* sheets, bool namesOnly, QString* error) {
  sheets->clear();
  if (!QFileInfo(path).isFile()) {
    *error = workbook::tr("The file \"%1\" does not exist.").arg(path);
    return false;
  }
  const bool ok = isZip(path) ? readXlsx(path, sheets, namesOnly, error)
                              : readXls(path, sheets, namesOnly, error);
  if (!ok) sheets->clear();
  return ok;
}

}  // namespace

void Sheet::setCell(int row, int column, const QString& text) {
  if (row < 0 || column < 0 || row >= kMaxRows || column >= kMaxColumns) return;
  rowCount = std::max(rowCount, row + 1);
  if (text.isEmpty()) {
    auto it = cells.find(row);
    if (it != cells.end()) {
      it->remove(column);
      if (it->isEmpty()) cells.erase(it);
    }
    return;
  }
  cells[row][column] = text;
  columnCount = std::max(columnCount, column + 1);
}

QStringList Sheet::row(int r) const {
  QStringList texts;
  const QMap<int, QString> filled = cells.value(r);
  for (auto it = filled.cbegin(); it != filled.cend(); ++it) {
    while (texts.size() < it.key()) texts.append(QString());
    texts.append(it.value());
  }
  return texts;
}

void Sheet::appendRow(const QStringList& texts) {
  const int r = rowCount;
  rowCount = r + 1;
  for (int c = 0; c < texts.size(); ++c) setCell(r, c, texts[c]);
}

qint64 Sheet::cellCount() const {
  qint64 n = 0;
  for (const auto& row : cells) n += row.size();
  return n;
}

Sheet Sheet::fromRows(const QString& name, const QList<QStringList>& rows) {
  Sheet s;
  s.name = name;
  for (const QStringList& row : rows) s.appendRow(row);
  return s;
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

}  // namespace db
