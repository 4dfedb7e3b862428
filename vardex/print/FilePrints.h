#pragma once
#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "platform/print/PageHeaders.h"
#include "platform/print/PrintRun.h"

namespace vardex::printfile {

// The picture page as the preview lays it out, copied for the worker: the picture is read again
// at the size it prints.
struct TextLook {
  bool bold = false, italic = false;
  QColor color = Qt::black;
};
struct PicturePrint {
  QString path;
  QRectF picture;          // inches on the page
  QString title;           // Label1's caption, trimmed
  double titlePoints = 8;  // Text1's font size
  TextLook headerLook;     // the style of the dialog's labels; black
  TextLook titleLook;      // Label1's style and colour
  QString description;     // Label2's caption (its lines with their breaks), trimmed
  double descriptionPoints = 8;
  TextLook descriptionLook;  // Label2's style and colour
  double descriptionTop = 0;  // inches
  print::HeaderClock clock;
};
// The picture at (about) the size it prints at this resolution, never more than the file holds.
print::Outcome printPicturePage(print::PrintJob& job, print::RunContext& context, const PicturePrint& request);

// A text shown as lines, printed as the document view shows it: 10 points, lines wrapped at
// the page's width, 58 to a page.
struct TextPrint {
  QString title;  // PRINT_PATH
  QStringList lines;
};
inline constexpr double kTextLeft = 0.5, kTextTop = 0.5, kTextWidth = 7.0, kTextStep = 0.17;
inline constexpr int kTextLinesPerPage = 58;
print::Outcome printTextLines(print::PrintJob& job, print::RunContext& context, const TextPrint& request);

// Splits a line into pieces no wider than width (by the measure given): at the last blank that
// fits, else at the last character that fits; every piece holds at least one character.
QStringList wrapLine(const QString& line, double width, const std::function<double(const QString&)>& measure);

}  // namespace vardex::printfile
