#include "platform/db/Workbook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>
#include <QDataStream>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include "platform/db/WorkbookParts.h"
#include "platform/db/WorkbookValues.h"
#include "platform/foreign/Formats.h"
#include "platform/foreign/Reader.h"
#include "platform/foreign/TempFolder.h"

namespace db {

namespace workbook {

PartReader::PartReader(QuaZip& zip, qint64 limit) : zip_(zip), limit_(limit) {}
PartReader::~PartReader() = default;

bool PartReader::openPart(const QString& name) {
  if (isOpen()) close();
  file_.reset();
  done_ = 0;
  declared_ = 0;
  tooLarge_ = false;
  broken_ = false;
  if (!zip_.setCurrentFile(name)) return false;
  QuaZipFileInfo64 info;
  if (!zip_.getCurrentFileInfo(&info)) return false;
  // The directory's size may lie; it only refuses early what would be refused anyway.
  if (info.uncompressedSize > quint64(limit_)) {
    tooLarge_ = true;
    return false;
  }
  declared_ = info.uncompressedSize;
  file_ = std::make_unique<QuaZipFile>(&zip_);
  if (!file_->open(QIODevice::ReadOnly)) return false;
  return open(QIODevice::ReadOnly);
}

qint64 PartReader::readData(char* data, qint64 maxSize) {
  if (!file_ || tooLarge_) return -1;
  // One byte past the limit tells a part of exactly the limit from a larger one.
  const qint64 want = std::min(maxSize, limit_ + 1 - done_);
  const qint64 got = file_->read(data, want);
  if (got < 0) broken_ = true;
  if (got <= 0) return -1;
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

bool PartReader::wholeAndSound() {
  if (!file_ || tooLarge_) return false;
  char piece[64 * 1024];
  while (read(piece, sizeof piece) > 0) {
  }
  if (tooLarge_ || broken_ || quint64(done_) != declared_) return false;
  // The unpacker checks the checksum only once it has handed out the size the directory
  // gives: a directory that understates a part cuts it there, and only the checksum tells.
  file_->close();
  return file_->getZipError() == 0;
}

namespace {
const QLatin1String kMain("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QLatin1String kMainStrict("http://purl.oclc.org/ooxml/spreadsheetml/main");
const QLatin1String kRelations("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QLatin1String kRelationsStrict("http://purl.oclc.org/ooxml/officeDocument/relationships");
const QLatin1String kPackageRelations("http://schemas.openxmlformats.org/package/2006/relationships");
const QLatin1String kCompatibility("http://schemas.openxmlformats.org/markup-compatibility/2006");
}  // namespace

bool isMain(const QXmlStreamReader& r, const char* name) {
  const QStringView ns = r.namespaceUri();
  return r.name() == QLatin1String(name) && (ns == kMain || ns == kMainStrict);
}

bool isRelationship(const QXmlStreamReader& r) {
  return r.name() == QLatin1String("Relationship") && r.namespaceUri() == kPackageRelations;
}

QString relationOf(const QXmlStreamReader& r) {
  const auto attrs = r.attributes();
  const QStringView id = attrs.value(kRelations, QLatin1String("id"));
  return (id.isEmpty() ? attrs.value(kRelationsStrict, QLatin1String("id")) : id).toString();
}

QXmlStreamReader::TokenType readNextPlain(QXmlStreamReader& r) {
  for (;;) {
    const QXmlStreamReader::TokenType token = r.readNext();
    if (token == QXmlStreamReader::StartElement && r.namespaceUri() == kCompatibility &&
        r.name() == QLatin1String("Choice")) {
      r.skipCurrentElement();
      continue;
    }
    return token;
  }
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

// What a workbook's cells expand to, in bytes of text as the programs hold them: a shared
// text is counted for every cell that names it.
struct TextBudget {
  qint64 sheet = 0;
  qint64 book = 0;
  // False once the sheet or the workbook is past its bound; *why then says which.
  bool add(qsizetype characters, const QString& sheetName, QString* why) {
    sheet += 2 * qint64(characters);
    book += 2 * qint64(characters);
    if (sheet > foreign::kMaxSheetTextBytes) {
      *why = workbook::tr("its sheet \"%1\" holds more than %2 MB of text.")
                 .arg(sheetName).arg(foreign::kMaxSheetTextBytes >> 20);
      return false;
    }
    if (book > foreign::kMaxWorkbookTextBytes) {
      *why = workbook::tr("its sheets hold more than %1 MB of text.").arg(foreign::kMaxWorkbookTextBytes >> 20);
      return false;
    }
    return true;
  }
};

// "B12" for row 11, column 1 (both 0-based).
QString cellName(int row, int column) {
  QString letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters + QString::number(row + 1);
}

QString tooLargeToRead(const QString& path, const QString& why) {
  return workbook::tr("\"%1\" is too large to read here: %2").arg(path, why);
}

struct XlsxParts {
  TextPool sharedTexts;
  QVector<TextPool::Handle> shared;  // by shared string position
  QVector<NumberFormat> formats;     // by cellXfs position
  QVector<workbook::Shown> shows;    // what each cellXfs position shows numbers as
  bool date1904 = false;
};

// Cells held across the workbook's sheets: the programs hold every sheet at once.
struct CellBudget {
  qint64 book = 0;
  bool add() { return ++book <= Sheet::kMaxWorkbookCells; }
};

QString tooManyCells() {
  return workbook::tr("it holds more than %1 cells in all, more than this program opens.")
      .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(Sheet::kMaxWorkbookCells));
}

// False with *why when a text is longer than a cell may hold, or the table holds more text
// than a workbook may (*why empty when stopped).
bool readShared(QXmlStreamReader& r, XlsxParts* parts, QString* why, bool* tooLarge) {
  QString current;
  bool inSi = false;
  int inRph = 0;
  qint64 bytes = 0;
  for (qint64 n = 0; !r.atEnd(); ++n) {
    if ((n & 4095) == 0 && foreign::stopRequested()) return false;
    workbook::readNextPlain(r);
    if (r.isStartElement()) {
      if (workbook::isMain(r, "si")) {
        inSi = true;
        current.clear();
      } else if (workbook::isMain(r, "rPh")) {
        ++inRph;  // phonetic runs are not part of the text
      } else if (inSi && !inRph && workbook::isMain(r, "t")) {
        current += workbook::decodeCellText(r.readElementText());
        if (current.size() > Sheet::kMaxCellCharacters) {
          *why = workbook::tr("it holds a text of more than %1 characters, more than a cell holds.").arg(cellLimitText());
          return false;
        }
      }
    } else if (r.isEndElement()) {
      if (workbook::isMain(r, "si") && inSi) {
        // The table is held once, whatever names it: within what a workbook's cells may hold.
        bytes += 2 * qint64(current.size() + 2) + qint64(sizeof(TextPool::Handle));
        if (bytes > foreign::kMaxWorkbookTextBytes) {
          *tooLarge = true;
          *why = workbook::tr("its sheets hold more than %1 MB of text.").arg(foreign::kMaxWorkbookTextBytes >> 20);
          return false;
        }
        parts->shared.append(parts->sharedTexts.add(current));
        inSi = false;
      } else if (workbook::isMain(r, "rPh") && inRph) {
        --inRph;
      }
    }
  }
  parts->sharedTexts.seal();
  return true;
}

void readStyles(QXmlStreamReader& r, XlsxParts* parts) {
  QHash<int, QString> custom;
  bool inXfs = false;
  while (!r.atEnd()) {
    workbook::readNextPlain(r);
    if (r.isStartElement()) {
      if (workbook::isMain(r, "numFmt"))
        custom.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                      r.attributes().value(QLatin1String("formatCode")).toString());
      else if (workbook::isMain(r, "cellXfs"))
        inXfs = true;
      else if (inXfs && workbook::isMain(r, "xf")) {
        const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
        parts->formats.append(NumberFormat{id, custom.value(id)});
        parts->shows.append(workbook::formatShows(id, custom.value(id)));
      }
    } else if (r.isEndElement() && workbook::isMain(r, "cellXfs")) {
      inXfs = false;
    }
  }
}


// Reads the cells of one sheet; a message in *error when the sheet goes past the format's
// limits or this program's bound on cells, *tooLarge when past the bounds on text (nothing is
// kept then; *error empty when the user stopped the read).
bool readSheetXml(QXmlStreamReader& r, const XlsxParts& parts, Sheet* sheet, TextBudget* budget,
                  CellBudget* bookCells, QString* error, bool* tooLarge) {
  bool inRow = false;
  int rowIndex = -1, lastColumn = -1;
  qint64 cells = 0;
  budget->sheet = 0;
  auto refuse = [&](const QString& why) {
    *error = why;
    sheet->cells = SheetCells();
    sheet->rowCount = sheet->columnCount = 0;
    return false;
  };
  // Texts of the shared table are held once, by the table, whatever names them.
  sheet->cells.adoptTexts(parts.sharedTexts);
  for (qint64 n = 0; !r.atEnd(); ++n) {
    if ((n & 4095) == 0 && foreign::stopRequested()) return refuse(QString());
    workbook::readNextPlain(r);
    if (!r.isStartElement()) continue;
    if (workbook::isMain(r, "row")) {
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
      inRow = true;
    } else if (workbook::isMain(r, "c") && inRow) {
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
      bool hasValue = false, formula = false;
      int inRph = 0;
      while (!(r.isEndElement() && workbook::isMain(r, "c")) && !r.atEnd()) {
        workbook::readNextPlain(r);
        if (r.isStartElement() && workbook::isMain(r, "f")) {
          formula = true;
        } else if (r.isStartElement() && workbook::isMain(r, "v")) {
          value = r.readElementText();
          hasValue = true;
        } else if (r.isStartElement() && workbook::isMain(r, "rPh")) {
          ++inRph;  // phonetic runs are not part of the text
        } else if (r.isEndElement() && workbook::isMain(r, "rPh") && inRph) {
          --inRph;
        } else if (r.isStartElement() && !inRph && workbook::isMain(r, "t")) {
          value += workbook::decodeCellText(r.readElementText());  // inline string runs
          hasValue = true;
        }
      }
      // A formula whose file keeps no result for it (an empty text result says "str").
      if (formula && (!hasValue || (value.isEmpty() && type != QLatin1String("str"))))
        sheet->formulasWithoutValue << cellName(rowIndex, col);
      if (!hasValue) continue;
      // A formula's text result is escaped as any other text.
      if (type == QLatin1String("str")) value = workbook::decodeCellText(value);
      if (++cells > Sheet::kMaxCells)
        return refuse(workbook::tr("The sheet \"%1\" holds more than %2 cells, more than this program opens.")
                          .arg(sheet->name, QLocale(QLocale::English, QLocale::UnitedStates).toString(Sheet::kMaxCells)));
      if (!bookCells->add()) {
        *tooLarge = true;
        return refuse(tooManyCells());
      }
      // What the cell is, where its text alone would be written back as something else.
      CellValue cell;
      qsizetype characters = value.size();
      if (type == QLatin1String("s")) {
        const int i = value.toInt();
        if (i < 0 || i >= parts.shared.size()) {
          sheet->cells.add(rowIndex, col, cell);  // names no text: an empty cell
          sheet->columnCount = std::max(sheet->columnCount, col + 1);
          continue;
        }
        const QStringView text = parts.sharedTexts.view(parts.shared[i]);
        QString why;
        if (!budget->add(text.size(), sheet->name, &why)) {
          *tooLarge = true;
          return refuse(why);
        }
        sheet->cells.addShared(rowIndex, col, workbook::readsAsNumber(text) ? CellKind::Text : CellKind::Plain,
                               parts.shared[i], NumberFormat{});
        sheet->columnCount = std::max(sheet->columnCount, col + 1);
        continue;
      } else if (type == QLatin1String("b")) {
        cell.text = value == QLatin1String("1") || value == QLatin1String("true") ? QStringLiteral("TRUE")
                                                                                  : QStringLiteral("FALSE");
        cell.kind = CellKind::Boolean;
      } else if (type == QLatin1String("e")) {
        cell.text = value;
        cell.kind = CellKind::Error;
      } else if (type.isEmpty() || type == QLatin1String("n")) {
        bool ok = false;
        cell.number = value.toDouble(&ok);
        cell.isNumber = ok;
        if (!ok) cell.text = value;
        if (ok && style >= 0 && style < parts.shows.size()) {
          // A date, time or length of time keeps its number and the format it came with.
          const CellKind kind = workbook::shownKind(cell.number, parts.shows[style]);
          if (kind != CellKind::Plain) {
            cell.kind = kind;
            cell.format = parts.formats[style];
          }
        }
      } else {
        cell.text = value;
        if (workbook::readsAsNumber(value)) cell.kind = CellKind::Text;  // inline texts, formulas' texts
      }
      if (value.size() > Sheet::kMaxCellCharacters)
        return refuse(workbook::tr("The sheet \"%1\" is damaged: its cell \"%2\" holds more than %3 characters.")
                          .arg(sheet->name, cellName(rowIndex, col), cellLimitText()));
      QString why;
      if (!budget->add(characters, sheet->name, &why)) {
        *tooLarge = true;
        return refuse(why);
      }
      sheet->cells.add(rowIndex, col, cell);
      sheet->columnCount = std::max(sheet->columnCount, col + 1);
    }
  }
  sheet->cells.settle();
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

QString damagedPartMessage(const QString& path, const QString& part) {
  return workbook::tr("\"%1\" cannot be opened: its part \"%2\" is damaged or cut short.").arg(path, part);
}

// After a part was read through r: the message when it was too large, not whole or not sound.
QString partTrouble(const QString& path, const QString& part, workbook::PartReader& reader, const QXmlStreamReader& r) {
  if (reader.tooLarge()) return tooLargeMessage(path, part);
  if (r.hasError() || !reader.wholeAndSound()) return damagedPartMessage(path, part);
  return {};
}

bool readXlsx(const QString& path, Sheets* sheets, bool namesOnly, QString* error) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdUnzip)) {
    *error = workbook::tr("\"%1\" cannot be read as a workbook.").arg(path);
    return false;
  }
  workbook::PartReader index(zip, workbook::kMaxIndexBytes);
  QByteArray workbook, rels;
  const QString bookName = QStringLiteral("xl/workbook.xml");
  if (!index.openPart(bookName) || !index.readAllBounded(&workbook)) {
    *error = index.tooLarge() ? tooLargeMessage(path, bookName) : workbook::tr("\"%1\" holds no workbook.").arg(path);
    return false;
  }
  if (!index.wholeAndSound()) {
    *error = damagedPartMessage(path, bookName);
    return false;
  }
  const QString relsName = QStringLiteral("xl/_rels/workbook.xml.rels");
  if (index.openPart(relsName)) {
    if (!index.readAllBounded(&rels) || !index.wholeAndSound()) {
      *error = index.tooLarge() ? tooLargeMessage(path, relsName) : damagedPartMessage(path, relsName);
      return false;
    }
  }
  QHash<QString, QString> targets;
  {
    QXmlStreamReader r(rels);
    while (!r.atEnd())
      if (workbook::readNextPlain(r) == QXmlStreamReader::StartElement && workbook::isRelationship(r))
        targets.insert(r.attributes().value(QLatin1String("Id")).toString(),
                       resolveTarget(r.attributes().value(QLatin1String("Target")).toString()));
  }
  QList<QPair<QString, QString>> order;  // name, part
  XlsxParts parts;
  {
    QXmlStreamReader r(workbook);
    while (!r.atEnd()) {
      if (workbook::readNextPlain(r) != QXmlStreamReader::StartElement) continue;
      // Extensions carry elements of the same local names (x14:workbookPr): only the
      // spreadsheet's own say how its dates count and which sheets it holds.
      if (workbook::isMain(r, "workbookPr")) {
        const QStringView system = r.attributes().value(QLatin1String("date1904"));
        parts.date1904 = system == QLatin1String("1") || system == QLatin1String("true");
      } else if (workbook::isMain(r, "sheet")) {
        const QString id = workbook::relationOf(r);
        order.append({r.attributes().value(QLatin1String("name")).toString(), targets.value(id)});
      }
    }
    if (r.hasError()) {
      *error = damagedPartMessage(path, bookName);
      return false;
    }
  }
  workbook::PartReader part(zip, workbook::kMaxPartBytes);
  if (!namesOnly) {
    // Without strings or styles a sheet still reads; a part that is too large, cut short or
    // lying about its size stops it.
    const QString sharedName = QStringLiteral("xl/sharedStrings.xml");
    if (part.openPart(sharedName)) {
      QXmlStreamReader r(&part);
      QString why;
      bool tooLarge = false;
      if (!readShared(r, &parts, &why, &tooLarge)) {
        *error = why.isEmpty() ? foreign::stoppedMessage(path)
                 : tooLarge    ? tooLargeToRead(path, why)
                               : workbook::tr("\"%1\" cannot be opened: its part \"%2\" is damaged: %3").arg(path, sharedName, why);
        return false;
      }
      *error = partTrouble(path, sharedName, part, r);
      if (!error->isEmpty()) return false;
    } else if (part.tooLarge()) {
      *error = tooLargeMessage(path, sharedName);
      return false;
    }
    const QString stylesName = QStringLiteral("xl/styles.xml");
    if (part.openPart(stylesName)) {
      QXmlStreamReader r(&part);
      readStyles(r, &parts);
      *error = partTrouble(path, stylesName, part, r);
      if (!error->isEmpty()) return false;
    } else if (part.tooLarge()) {
      *error = tooLargeMessage(path, stylesName);
      return false;
    }
  }
  TextBudget budget;
  CellBudget bookCells;
  for (const auto& [name, partName] : order) {
    Sheet sheet;
    sheet.name = name;
    sheet.date1904 = parts.date1904;
    if (!namesOnly) {
      // A sheet whose part is missing reads as empty, as before.
      if (part.openPart(partName)) {
        QXmlStreamReader r(&part);
        bool tooLarge = false;
        if (!readSheetXml(r, parts, &sheet, &budget, &bookCells, error, &tooLarge)) {
          if (error->isEmpty()) *error = foreign::stoppedMessage(path);
          else if (tooLarge) *error = tooLargeToRead(path, *error);
          else *error = workbook::tr("\"%1\" cannot be opened. %2").arg(path, *error);
          return false;
        }
        *error = partTrouble(path, partName, part, r);
        if (!error->isEmpty()) return false;
      } else if (part.tooLarge()) {
        *error = tooLargeMessage(path, partName);
        return false;
      }
    }
    sheets->append(std::move(sheet));
  }
  error->clear();
  return true;
}

// Old workbooks are read by the helper program "foreignread" (FreeXL never runs in a program
// with windows), which hands the sheets back as a stream of cell texts within the bounds on
// text; what arrives is held to the same bounds.
bool readXls(const QString& path, Sheets* sheets, bool namesOnly, QString* error, QString* note) {
  foreign::TempFolder dir;
  const QString out = dir.filePath(QStringLiteral("sheets.bin"));
  foreign::Job job;
  job.arguments = {QStringLiteral("xls"), path, out};
  if (namesOnly) job.arguments << QStringLiteral("names");
  job.waitText = workbook::tr("Reading \"%1\"...").arg(path);
  const foreign::Outcome outcome = dir.isValid() ? foreign::run(job) : foreign::Outcome{};
  const QString kind = workbook::tr("a workbook");
  QFile file(out);
  if (!outcome.ok() || !file.open(QIODevice::ReadOnly)) {
    *error = foreign::failureMessage(outcome.ok() ? foreign::Outcome{} : outcome, path, kind);
    return false;
  }
  // Names, counts and a few bytes a row on top of the text.
  if (file.size() > foreign::kMaxWorkbookTextBytes + (qint64(16) << 20)) {
    *error = tooLargeToRead(path, workbook::tr("its sheets hold more than %1 MB of text.")
                                      .arg(foreign::kMaxWorkbookTextBytes >> 20));
    return false;
  }
  const QString damaged = foreign::failureMessage(foreign::Outcome{}, path, kind);
  QDataStream stream(&file);
  stream.setVersion(QDataStream::Qt_6_4);
  quint32 count = 0;
  stream >> count;
  TextBudget budget;
  CellBudget bookCells;
  for (quint32 s = 0; s < count && stream.status() == QDataStream::Ok; ++s) {
    Sheet sheet;
    quint32 rows = 0;
    stream >> sheet.name >> rows >> sheet.date1904;
    if (rows > quint32(Sheet::kMaxRows)) {
      *error = damaged;
      return false;
    }
    budget.sheet = 0;
    qint64 filled = 0;
    // The rows that hold cells, each after its place, in order, up to the sheet's end.
    qint64 previous = -1;
    for (qint64 n = 0; stream.status() == QDataStream::Ok; ++n) {
      if ((n & 1023) == 0 && foreign::stopRequested()) {
        *error = foreign::stoppedMessage(path);
        return false;
      }
      quint32 place = 0;
      stream >> place;
      if (stream.status() != QDataStream::Ok || place == foreign::kWorkbookSheetEnd) break;
      if (place >= rows || qint64(place) <= previous) {
        *error = damaged;
        return false;
      }
      previous = place;
      const int r = int(place);
      QStringList row;
      QByteArray kinds;  // a CellKind a cell, or nothing when none is marked
      QList<QPair<qint32, QString>> formats;  // a date's or time's own format, or nothing
      QList<double> numbers;  // a date's or time's whole number (NaN for none), or nothing
      stream >> row >> kinds >> formats >> numbers;
      for (int c = 0; c < row.size() && c < Sheet::kMaxColumns; ++c) {
        if (row[c].isEmpty()) {
          if (c < kinds.size() && kinds[c] == foreign::kFormulaWithoutValue)
            sheet.formulasWithoutValue << cellName(r, c);
          continue;
        }
        QString why;
        if (row[c].size() > Sheet::kMaxCellCharacters || !budget.add(row[c].size(), sheet.name, &why)) {
          *error = why.isEmpty() ? damaged : tooLargeToRead(path, why);
          return false;
        }
        if (++filled > Sheet::kMaxCells) {
          *error = workbook::tr("\"%1\" cannot be opened: its sheet \"%2\" holds more than %3 cells, more than this "
                                "program opens.").arg(path, sheet.name, QLocale(QLocale::English, QLocale::UnitedStates).toString(Sheet::kMaxCells));
          return false;
        }
        if (!bookCells.add()) {
          *error = tooLargeToRead(path, tooManyCells());
          return false;
        }
        const quint8 kind = c < kinds.size() ? quint8(kinds[c]) : 0;
        CellValue cell;
        cell.text = row[c];
        cell.kind = kind <= quint8(kLastCellKind) ? CellKind(kind) : CellKind::Plain;
        if (c < formats.size() && cell.kind != CellKind::Plain)
          cell.format = NumberFormat{formats[c].first, formats[c].second.left(255)};
        // A date or time keeps its number, as an ".xlsx" cell does: the text shows it to the
        // second, a save writes it whole.
        if (c < numbers.size() && !std::isnan(numbers[c]) &&
            (cell.kind == CellKind::Date || cell.kind == CellKind::Time || cell.kind == CellKind::Elapsed)) {
          cell.isNumber = true;
          cell.number = numbers[c];
          cell.text.clear();
        }
        sheet.cells.add(r, c, cell);
        sheet.columnCount = std::max(sheet.columnCount, c + 1);
        sheet.rowCount = std::max(sheet.rowCount, r + 1);
      }
    }
    sheet.cells.settle();
    if (!namesOnly) sheet.rowCount = std::max(sheet.rowCount, int(rows));
    sheets->append(std::move(sheet));
  }
  if (stream.status() != QDataStream::Ok) {
    *error = damaged;
    return false;
  }
  // A book read though damaged: what the helper says of it, for the user to hear.
  if (note && !outcome.reason.isEmpty())
    *note = workbook::tr("%1: %2").arg(QFileInfo(path).fileName(), outcome.reason);
  return true;
}

bool isZip(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

bool readAny(const QString& path, Sheets* sheets, bool namesOnly, QString* error, QString* note = nullptr) {
  sheets->clear();
  if (note) note->clear();
  if (!QFileInfo(path).isFile()) {
    *error = workbook::tr("The file \"%1\" does not exist.").arg(path);
    return false;
  }
  // A workbook may take long to read and unpack: never as plain work on the windows' thread.
  bool ok = false;
  const bool ran = foreign::runAside(workbook::tr("Reading \"%1\"...").arg(path), [&] {
    ok = isZip(path) ? readXlsx(path, sheets, namesOnly, error) : readXls(path, sheets, namesOnly, error, note);
  });
  if (!ran) {
    ok = false;
    *error = foreign::stoppedMessage(path);
  }
  if (!ok) {
    sheets->clear();
    if (note) note->clear();
  }
  return ok;
}

}  // namespace

QString cellLimitText() { return QLocale(QLocale::English, QLocale::UnitedStates).toString(Sheet::kMaxCellCharacters); }

QString cellTextRefusal(const QString& text) {
  if (text.size() <= Sheet::kMaxCellCharacters) return QString();
  return workbook::tr("A workbook cell holds at most %1 characters; this text has %2.")
      .arg(cellLimitText(), QLocale(QLocale::English, QLocale::UnitedStates).toString(text.size()));
}

bool readWorkbook(const QString& path, Sheets* sheets, QString* error, QString* note) {
  return readAny(path, sheets, false, error, note);
}

bool readSheetNames(const QString& path, QStringList* names, QString* error) {
  Sheets sheets;
  if (!readAny(path, &sheets, true, error)) return false;
  names->clear();
  for (const Sheet& s : sheets) names->append(s.name);
  return true;
}

}  // namespace db
