#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace picture {

// Reads a picture. The content decides the format when it is recognisable (so a file whose
// name says one format and whose bytes hold another still reads); otherwise the extension.
// A null image and an error text when it cannot be read.
// *warning, when given, says so when only part of the picture could be read (a file cut off):
// the picture then holds what was read.
QImage read(const QString& path, QString* error = nullptr, QString* warning = nullptr);
QImage decode(const QByteArray& bytes, const QString& extension, QString* error = nullptr,
              QString* warning = nullptr);

// Encodes the picture in a format named by an extension ("jpg", "png", "wmf", ...) or by
// "os2bmp" for the OS/2 bitmap. quality (0..100) is used by jpg, and by png as the inverse of
// its compression effort; -1 takes the default.
QByteArray encode(const QImage& image, const QString& format, QString* error = nullptr,
                  int quality = -1);

// Writes the picture in the format its extension names (or `format` when given) through a
// temporary file renamed into place, so an existing file is replaced only once the new one
// is complete. Returns false with an error text on failure.
bool write(const QImage& image, const QString& path, QString* error = nullptr,
           const QString& format = {}, int quality = -1);

// What saving the picture in `format` (empty: the one the path's extension names) over the
// existing file at path loses of the samples and colours that file holds, in words that follow the
// file's name ("its floating-point samples (32 bits each) will be lost: ..."); empty when nothing
// is lost. A TIFF of floating-point or signed samples keeps them while the picture still shows what
// was read from it; 16-bit samples are kept while the picture holds them and the format can.
QString lostBySaving(const QImage& image, const QString& path, const QString& format = {});
// That loss as the sentence a question before the save begins with, naming the file: "elev.tif is
// replaced by the picture shown, and its floating-point samples ... will be lost: ...". Empty
// when nothing is lost.
QString replacedLosing(const QString& path, const QString& lost);
// Everything a save over the file at path loses, as the sentences a question before the save
// begins with: the file's other frames, pages or pictures (one picture is written) and what
// lostBySaving names. Empty when nothing is lost (or no file is there).
QString replacingLoses(const QImage& image, const QString& path, const QString& format = {});

// The extensions (lower case, no dot) read and written.
QStringList readableExtensions();
QStringList writableFormats();
bool canRead(const QString& extension);
bool canWrite(const QString& format);

// Our own decoders refuse pictures larger than Qt's image allocation limit, checked from
// the header before anything is allocated: at most largestPictureBytes() at four bytes a
// pixel, a million pixels a side. The helper that decodes JPEG XR is given the same bound.
bool sizeAllowed(qint64 width, qint64 height);
// Why a picture of this size is refused, in plain words; empty when it is allowed.
QString sizeRefusal(qint64 width, qint64 height);
qint64 largestPictureBytes();

}  // namespace picture
