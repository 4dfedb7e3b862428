#pragma once
// Our own codecs behind picture::read and picture::write.
#include <QByteArray>
#include <QColorSpace>
#include <QIODevice>
#include <QImage>
#include <QString>

namespace picture::codecs {

// JPEG 2000 through OpenJPEG: jp2 boxes or a bare code stream.
bool isJpeg2000(const QByteArray& bytes, bool* codeStream = nullptr);
QImage decodeJpeg2000(const QByteArray& bytes, QString* error);
// Decodes only the resolution levels needed to cover box (the whole picture when box is empty).
QImage decodeJpeg2000Reduced(const QByteArray& bytes, const QSize& box, QString* error);
QByteArray encodeJpeg2000(const QImage& image, bool codeStream, QString* error);

// Windows metafile: we write one bitmap record and read the first bitmap record back.
bool isWmf(const QByteArray& bytes);
QImage decodeWmf(const QByteArray& bytes, QString* error);
QByteArray encodeWmf(const QImage& image, QString* error);

// PCX (24-bit, 8-bit with palette, 1-bit) and DCX, the multi-page PCX (first page read).
bool isDcx(const QByteArray& bytes);
bool isPcx(const QByteArray& bytes);
QImage decodePcx(const QByteArray& bytes, QString* error);
QImage decodeDcx(const QByteArray& bytes, QString* error);
QByteArray encodePcx(const QImage& image);
QByteArray encodeDcx(const QImage& image);

// JPEG XR (hdp, jxr, wdp, wmp): read only.
bool isJxr(const QByteArray& bytes);
QImage decodeJxr(const QByteArray& bytes, QString* error);

// TIFF of floating-point samples, which Qt's reader refuses in some kinds: decoded by the
// helper program and scaled to 8 bits a channel for showing.
bool isFloatTiff(const QByteArray& bytes);
QImage decodeFloatTiff(const QByteArray& bytes, QString* error);
// The picture shown of a floating-point TIFF, holding the file it was read from; and that file
// when the picture still shows what was read (an empty array once it was edited, or when the
// file was too large to keep).
QImage keepingFloatFile(QImage shown, const QByteArray& file);
QByteArray keptFloatFile(const QImage& image);
// Bits a sample of the floating-point TIFF at path; 0 for every other file.
int floatSampleBits(const QString& path);

// PNG of 16-bit RGB samples with a transparent colour, which Qt's reader garbles: read with libpng
// as 16-bit RGBA, the transparent colour's pixels clear. The first needs only the file's head.
bool isSixteenBitRgbPng(const QByteArray& head);
bool isSixteenBitRgbWithTransparentColour(const QByteArray& bytes);
QImage decodeSixteenBitRgbWithTransparentColour(const QByteArray& bytes, QString* error);

// A grey picture's gamma, which Qt's PNG writer drops (it writes colour spaces as RGB profiles only):
// the picture is written without its colour space, and the PNG then given the gAMA (or sRGB)
// chunk that says it.
bool isGrey(const QImage& image);
QByteArray withGreyColourSpace(const QByteArray& png, const QColorSpace& space);

// Photoshop: the flattened picture; read only.
bool isPsd(const QByteArray& bytes);
QImage decodePsd(const QByteArray& bytes, QString* error);

// GIF 89a, one frame, up to 256 colours (transparency kept when the palette has room).
QByteArray encodeGif(const QImage& image);

// Targa: every standard kind read (colour-mapped, true-colour, grey; raw or run-length; 8 to
// 32 bits, from any corner); written as uncompressed true colour. And the OS/2 (core header)
// bitmap, written only.
QByteArray encodeTga(const QImage& image);
QImage decodeTga(const QByteArray& bytes, QString* error);
QByteArray encodeOs2Bmp(const QImage& image, QString* error);

// A bitmap under a header of version 3 (56 bytes, the bit masks inside it), which Qt's reader
// refuses, given as the same bitmap under a version 4 header (108 bytes); an empty array for
// every other file.
QByteArray withVersion4BitmapHeader(const QByteArray& bytes);

// A 32-bit bitmap with alpha, under a version 4 (108) or version 5 (124) header; Qt writes
// every bitmap without alpha.
QByteArray encodeBmpWithAlpha(const QImage& image, int headerSize);

// Grey TIFF of signed 16-bit samples: read by Qt as unsigned and shifted here to keep their
// order (-32768 is black), and written back signed.
bool isSignedGreyTiff(const QByteArray& bytes);
bool isSignedGreyTiff(QIODevice* device);
QImage fromSignedSamples(const QImage& read);
bool holdsSignedSamples(const QImage& image);
QByteArray encodeSignedTiff(const QImage& image);

// TIFF of 8-bit samples with unassociated (straight) alpha, and the same file with its alpha
// marked as of no stated kind, which Qt's reader hands over as stored; an empty array for every
// other file.
bool hasUnassociatedAlpha(QIODevice* device);
QByteArray withAlphaAsStored(const QByteArray& bytes);

// What a picture read from a file keeps of the file's own form, so that saving it unedited in
// the same format gives that form back. Held in the picture's texts under these keys, which no
// writer puts into a file.
inline constexpr char kSignedSamplesMark[] = "picture/signed-samples";
inline constexpr char kBmpHeaderMark[] = "picture/bitmap-header";
inline constexpr char kFloatFileMark[] = "picture/float-file";
inline constexpr char kFloatShownMark[] = "picture/float-shown";
// Every key of ours begins so.
inline constexpr char kMarkPrefix[] = "picture/";

}  // namespace picture::codecs
