#pragma once
// Icon files hold one picture in several sizes and depths; Qt's readers give the first entry,
// which is often a small one kept for old screens. Viewers show the best entry instead.
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>

namespace picture::icons {

// An icon's entries that are decoded before the icon is given up. Entries are tried best first,
// one of each size and depth (a real icon has no two alike), and no more than this many: the
// largest icons programs write hold ten sizes in three depths, so every entry of a real icon
// is tried, while a file of thousands of damaged entries costs no more than a real icon does.
inline constexpr int kMostEntriesTried = 32;

struct BestEntry {
  bool isIcon = false;  // false: not an icon file; the picture is read as usual
  QImage image;         // the best entry that decodes; null when none does
  QString error;        // why none could be shown, in plain words
  int tried = 0;        // how many entries were decoded (or found damaged on the way)
};

// When the reader holds an icon file (".ico" of any number of entries, ".icns" of more than
// one, or of entries Qt's reader cannot decode): reads its largest entry, the deepest of those as
// large; an entry that does not decode gives way to the next best. An ICO entry of 32 bits and an
// ICNS entry of colours and mask keep their colours as stored, beside their alpha (Qt's readers
// multiply them by the alpha, losing what faint pixels hold).
BestEntry readBestEntry(QImageReader& reader);

// The entries of the ICNS file the device holds that Qt's reader cannot decode (JPEG 2000) or
// decodes with its colours multiplied by the alpha (the run-length colours with an 8-bit mask),
// decoded with their colours as stored; the device is left where it stood.
QList<QImage> icnsEntriesQtMisreads(QIODevice* device, QString* error);

// Whether a PNG holds everything a decoder needs, checked without a decoder: its chunks within
// the bytes with their checksums, a sound header, and image data that inflates to the rows the
// header promises. libpng prints a line for every damaged file it is given; damaged entries are
// found here instead.
bool pngIsWhole(const QByteArray& png);

}  // namespace picture::icons
