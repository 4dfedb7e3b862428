#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "vardex/browse/KindImages.h"

namespace vardex::history {

// One line of "History.Ini": a date node ("## " + its text) or anything else, kept as it is.
struct Line {
  bool date = false;
  QString text;
  bool operator==(const Line&) const = default;
};

// The file's name inside the data folder.
inline constexpr char kFileName[] = "History.Ini";
// The tree may hold this many nodes at close without the question.
inline constexpr int kNodeLimit = 1100;

// Image positions of the history nodes in the main window's image list (kindimages). The
// history knows fewer kinds than that list: all multimedia is kVideo, documents are kText.
inline constexpr int kImageOther = kindimages::kOtherEntry, kImagePicture = kindimages::kPicture,
                     kImageMedia = kindimages::kVideo, kImageText = kindimages::kText,
                     kImageDatabase = kindimages::kDatabase, kImageDate = kindimages::kDate;

// The lines of the file as nodes: "## " at the start makes a date (a bare "##" does not).
QList<Line> parse(const QStringList& lines);
// Back to lines. A date node gets its "## "; every other node is written as its text alone, so
// lines read before the first date line load the same way again.
QStringList format(const QList<Line>& nodes);

// The entry text of a file opened at a moment, in the locale's short date and long time.
QString entryText(const QString& path, const QDateTime& when);
// Today's date node text.
QString dateText(const QDate& date);
// The file path of an entry: the text before its last " - " (the date and time after it never
// hold one, the path may), or the whole text when there is none.
QString entryPath(const QString& text);
// The image of an entry by the kind of its file.
int imageForEntry(const QString& text);

// Reads and writes the file; UTF-8 with CR LF, written through a temporary file.
bool readFile(const QString& path, QList<Line>* nodes);
bool writeFile(const QString& path, const QList<Line>& nodes, QString* error = nullptr);

}  // namespace vardex::history
