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
#include <freexl.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <xlsxwriter.h>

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

bool readXls(const QString& path, Sheets* sheets, bool namesOnly, QString* error) {
  const void* handle = nullptr;
  if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
    if (handle) freexl_close(handle);
    *error = tr("\"%1\" cannot be read as a workbook.").arg(path);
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
      sheet.rows.resize(rows);
      for (unsigned int r = 0; r < rows; ++r) {
        QStringList& row = sheet.rows[r];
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
          row.append(text);
        }
        while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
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

bool writeWorkbook(const QString& path, const Sheets& sheets, QString* error,
                   QStringList* written) {
  const QFileInfo info(path);
  QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                      QStringLiteral(".XXXXXX"));
  temp.setAutoRemove(true);
  if (!temp.open()) {
    *error = tr("The folder of \"%1\" cannot be written.").arg(path);
    return false;
  }
  const QByteArray tempName = QFile::encodeName(temp.fileName());
  temp.close();
  lxw_workbook* wb = workbook_new(tempName.constData());
  if (!wb) {
    *error = tr("\"%1\" cannot be written.").arg(path);
    return false;
  }
  QSet<QString> used;
  QStringList names;
  int position = 0;
  for (const Sheet& sheet : sheets) {
    ++position;
    QString name = sheet.name;
    lxw_worksheet* ws = nullptr;
    if (!name.isEmpty() && !used.contains(name.toLower()))
      ws = workbook_add_worksheet(wb, name.toUtf8().constData());
    for (int n = position; !ws; ++n) {
      name = QStringLiteral("Sheet%1").arg(n);
      if (!used.contains(name.toLower())) ws = workbook_add_worksheet(wb, name.toUtf8().constData());
    }
    used.insert(name.toLower());
    names << name;
    for (int r = 0; r < sheet.rows.size(); ++r)
      for (int c = 0; c < sheet.rows[r].size(); ++c) {
        const QString& text = sheet.rows[r][c];
        if (text.isEmpty()) continue;
        bool number = false;
        const double d = text.toDouble(&number);
        if (number && text.trimmed() == text)
          worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), d, nullptr);
        else
          worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr);
      }
  }
  if (sheets.isEmpty()) workbook_add_worksheet(wb, nullptr);
  const lxw_error rc = workbook_close(wb);
  if (rc != LXW_NO_ERROR) {
    QFile::remove(temp.fileName());
    *error = tr("\"%1\" cannot be written: %2").arg(path, QString::fromUtf8(lxw_strerror(rc)));
    return false;
  }
  QFile::setPermissions(temp.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                             QFile::ReadOther);
  if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(temp.fileName());
    *error = tr("\"%1\" cannot be replaced.").arg(path);
    return false;
  }
  if (written) *written = names;
  return true;
}

}  // namespace db
