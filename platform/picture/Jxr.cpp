// JPEG XR (hdp, jxr, wdp), decoded by the helper program "foreignread": jxrlib crashes on some
// damaged files and never runs in a program with windows.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <cstring>

#include "platform/foreign/Formats.h"
#include "platform/foreign/Reader.h"
#include "platform/foreign/TempFolder.h"
#include "platform/picture/Codecs.h"
#include "platform/picture/Picture.h"

namespace picture::codecs {

namespace {

// Reads the helper's raw picture, checking that its header and size agree.
QImage readRawPicture(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  foreign::PictureHeader head{};
  // A file shorter than the header counts as no picture, just like one with the wrong magic.
  if (file.read(reinterpret_cast<char*>(&head), sizeof head) != qint64(sizeof head) ||
      std::memcmp(head.magic, foreign::kPictureMagic, 4) != 0)
    return {};
  const auto format = QImage::Format(head.format);
  // The format is a bare number cast to an enum, so it is limited to the two expected values
  // before an image is made with it.
  if ((format != QImage::Format_RGBA8888 && format != QImage::Format_RGB888) ||
      !sizeAllowed(head.width, head.height))
    return {};
  QImage image(head.width, head.height, format);
  // The pixels are read in one block, so the row lengths have to match, padding included: 10
  // pixels of RGB888 take 30 bytes but a row of 32, so 4 rows need exactly 128 bytes after the
  // header.
  if (image.isNull() || image.bytesPerLine() != head.bytesPerLine ||
      file.size() - qint64(sizeof head) != qint64(image.sizeInBytes()))
    return {};
  if (file.read(reinterpret_cast<char*>(image.bits()), qint64(image.sizeInBytes())) != qint64(image.sizeInBytes()))
    return {};
  return image;
}

}  // namespace

bool isJxr(const QByteArray& b) { return b.startsWith(QByteArray("II\xbc", 3)); }

// Writes the bytes to a temporary file, runs the helper on it and reads the raw picture back. Each
// failure returns a null image and, when `error` is given, a message for the user.
QImage decodeJxr(const QByteArray& bytes, QString* error) {
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return QImage();
  };
  if (!isJxr(bytes)) return fail(QStringLiteral("Not a JPEG XR picture"));
  // Has to stay in scope until readRawPicture is done, as both files lie in it.
  foreign::TempFolder dir;
  const QString in = dir.filePath(QStringLiteral("picture.jxr"));
  const QString out = dir.filePath(QStringLiteral("picture.raw"));
  QFile input(in);
  // The flush brings write errors such as a full disk to light here, rather than as a "damaged"
  // picture later.
  if (!dir.isValid() || !input.open(QIODevice::WriteOnly) || input.write(bytes) != bytes.size() || !input.flush())
    return fail(QStringLiteral("No temporary folder can be made"));
  // Closed before the helper starts, so that it can open the file.
  input.close();
  foreign::Job job;
  // The last argument hands the helper this program's own limit on picture bytes.
  job.arguments = {QStringLiteral("jxr"), in, out, QString::number(largestPictureBytes())};
  job.seconds = 60;
  job.waitText = QStringLiteral("Reading a JPEG XR picture...");
  const foreign::Outcome outcome = foreign::run(job);
  switch (outcome.status) {
    case foreign::Outcome::Done: break;
    case foreign::Outcome::Stopped: return fail(QStringLiteral("Reading the picture was stopped"));
    case foreign::Outcome::TimedOut: return fail(QStringLiteral("The JPEG XR picture took too long to read"));
    case foreign::Outcome::TooLarge: {
      // The helper names the picture's size ("8192 x 8000") when that is what is too large.
      const QStringList size = outcome.reason.split(QStringLiteral(" x "));
      // toInt gives 0 for text that is no number, so any other reason falls through to the general
      // message.
      if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0)
        return fail(QStringLiteral("The JPEG XR picture is too large to show (%1 × %2 pixels)").arg(size[0], size[1]));
      return fail(QStringLiteral("The JPEG XR picture is too large to read here"));
    }
    case foreign::Outcome::Missing:
      return fail(QStringLiteral("The program \"foreignread\" that reads JPEG XR pictures is missing"));
    case foreign::Outcome::NotWritten: return fail(outcome.reason);
    default: return fail(QStringLiteral("The JPEG XR picture is damaged or of a kind that cannot be shown"));
  }
  // A finished run is not enough: the output still has to pass the checks on header and size.
  QImage image = readRawPicture(out);
  if (image.isNull()) return fail(QStringLiteral("The JPEG XR picture is damaged or of a kind that cannot be shown"));
  return image;
}

}  // namespace picture::codecs
