#pragma once
#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vardex::thumbnails {

// The patterns of a ";"-separated filter: the text between separators, blanks around it
// trimmed. An empty filter gives no pattern.
QStringList filterPatterns(const QString& filter);

// The full paths of the pictures a folder window shows: the regular files directly in the
// folder (no sub-folders), in name order ignoring case, whose name matches one of the patterns
// ignoring case (no pattern lets every file through), leaving out names without an extension
// and ".ZIP" files.
QStringList folderFiles(const QString& folder, const QString& filter);

// The picture box of a thumbnail size in centimetres: 40 pixels a centimetre, rounded.
QSize pictureBox(double heightCm, double widthCm);

// A thumbnail as shown with that many bits per sample: 8 or more (or none given) is full
// colour; 1 to 7 keeps that many bits of each channel, spread over the whole range.
QImage withBitsPerSample(const QImage& picture, int bits);

// The number of columns the first paint sets: the grid's width over the cell's, rounded, less
// one, and at least one.
int firstColumns(int gridWidth, int cellWidth);

// The caption of a thumbnail: the path after its last "/".
QString captionOf(const QString& path);

}  // namespace vardex::thumbnails

namespace vardex::thumbnails {
// The caption of a thumbnail window of an organizer or catalog list: "Organizer List - " and
// the moment in the locale's short date and long time.
QString organizerListCaption(const QDateTime& when);
}  // namespace vardex::thumbnails
