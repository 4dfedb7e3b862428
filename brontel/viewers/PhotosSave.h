#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

#include "platform/picture/Count.h"

namespace brontel {

// The save dialog's filter entries, one per offered format in the documented order, then
// "All Files".
QStringList photoSaveFilters();
// The 1-based filter index for an extension (bmp 1 ... wmf 8), 0 when it is not offered.
int photoSaveFilterIndex(const QString& ext);
// The extension of a 1-based filter index ("" for "All Files").
QString photoSaveExtension(int index);
// The extension of a path without its dot, lower case, "" when there is none (GetPictureExt).
QString GetPictureExt(const QString& path);
// The chosen name with the default extension added when it has none.
QString withDefaultExtension(const QString& chosen, const QString& ext);
// How many pictures an existing file holds (the frames of an animation, the pages of a TIFF,
// the sizes of an icon), counted up to a bound so a file of very many pages does not hold up
// the window.
picture::PictureCount picturesInFile(const QString& path);
// The question before a file is replaced by the one picture shown, naming what goes: the other
// pictures of a file of several, samples of more bits or another kind than the picture written
// holds, CMYK colours. Empty when nothing is lost.
QString picturesLostQuestion(const QString& path, const QImage& shown);

}  // namespace brontel
