#pragma once
// Icon files hold one picture in several sizes and depths; Qt's readers give the first entry,
// which is often a small one kept for old screens. Viewers show the best entry instead.
#include <QImage>
#include <QImageReader>

namespace picture::icons {

// When the reader holds an icon file (".ico", ".icns") of more than one entry: reads its
// largest entry, the deepest of those as large, into *image (null when it cannot be read) and
// returns true. Returns false for every other picture, which is then read as usual.
bool readBestEntry(QImageReader& reader, QImage* image);

}  // namespace picture::icons
