#pragma once
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "platform/print/PrintRun.h"

namespace print {
class PrintJob;
class UnitPage;
}  // namespace print

namespace brontel {

// The three prints of the Print Files dialog. Each takes copies of what it prints and runs on
// the print worker; none reads a window or a tab's dataset.

// The lines of a text file, 46 to a page under the text header.
struct TextPrint {
  QString title;  // "Print - " + the file's path
  QStringList lines;
  double factor = 4;  // font factor (MULTPLYFONT)
};
print::Outcome printTextLines(print::PrintJob& job, print::RunContext& context, const TextPrint& request);

// Fields of a table's records. The worker opens the file itself, read-only through platform/db.
struct TablePrint {
  QString title;  // "Print - " + the file's path
  QString path;
  QStringList params;     // how platform/db connects to it
  QString table;          // the table to print ("" for the source's first)
  QStringList fieldNames;  // every field, in the table's order (the column heads)
  QStringList chosen;      // the fields to print, in the order chosen
  double factor = 4;
};
print::Outcome printTableRecords(print::PrintJob& job, print::RunContext& context, const TablePrint& request);

// How wide, in page units, a table value is given: small fields and short values get fixed
// slots, a long value of a wide field is as wide as its text (textUnits), at most 40000.
double tableValueWidth(int fieldSize, const QString& text, double textUnits);
// A value as the table print shows it: at most its last 50 characters.
QString tableValueText(const QString& text);

// One picture page: the picture where the preview shows it, scaled to the page, the title as
// the page's title and the description under the picture.
struct PicturePrint {
  QString title;
  QString description;
  QImage picture;
  QRectF preview;   // the picture's rectangle in the preview panel
  QSizeF panel;     // the preview panel's size
  double factor = 3;
};
// The picture's rectangle in device pixels for a page of that many pixels: the preview's
// rectangle scaled (the left edge moved by 250 units' worth of pixels at 300 dpi), each side at
// least 1 pixel.
QRect pictureTarget(const PicturePrint& request, print::UnitPage& page);
print::Outcome printPicturePage(print::PrintJob& job, print::RunContext& context, const PicturePrint& request);

// A grid of cells printed under the table header: one line per row, the columns equally wide,
// each cell cut to its column.
struct GridPrint {
  QString title;
  QStringList columns;
  QList<QStringList> rows;
  double factor = 4;
};
print::Outcome printGrid(print::PrintJob& job, print::RunContext& context, const GridPrint& request);

// The text of an empty print.
QString nothingToPrint(const QString& what);

}  // namespace brontel
