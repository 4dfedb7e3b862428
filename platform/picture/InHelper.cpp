// Pictures decoded by the helper program "foreignread", whose libraries never run in a program
// with windows: the bytes go to a temporary file, the helper writes the raw picture back.
#include "platform/picture/InHelper.h"

#include <QFile>
#include <cstring>

#include "platform/foreign/Formats.h"
#include "platform/foreign/Reader.h"
#include "platform/foreign/TempFolder.h"
#include "platform/picture/Picture.h"

namespace picture::codecs {
namespace {

// Reads the helper's raw picture, checking that its header and size agree.
QImage readRawPicture(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  foreign::PictureHeader head{};
  if (file.read(reinterpret_cast<char*>(&head), sizeof head) != qint64(sizeof head) ||
      std::memcmp(head.magic, foreign::kPictureMagic, 4) != 0)
    return {};
  const auto format = QImage::Format(head.format);
  if ((format != QImage::Format_RGBA8888 && format != QImage::Format_RGB888) ||
      !sizeAllowed(head.width, head.height))
    return {};
  QImage image(head.width, head.height, format);
  if (image.isNull() || image.bytesPerLine() != head.bytesPerLine ||
      file.size() - qint64(sizeof head) != qint64(image.sizeInBytes()))
    return {};
  if (file.read(reinterpret_cast<char*>(image.bits()), qint64(image.sizeInBytes())) != qint64(image.sizeInBytes()))
    return {};
  return image;
}

}  // namespace

QImage decodeInHelper(const QByteArray& bytes, const HelperDecode& how, QString* error) {
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return QImage();
  };
  foreign::TempFolder dir;
  const QString in = dir.filePath(QStringLiteral("picture.") + how.extension);
  const QString out = dir.filePath(QStringLiteral("picture.raw"));
  QFile input(in);
  if (!dir.isValid() || !input.open(QIODevice::WriteOnly) || input.write(bytes) != bytes.size() || !input.flush())
    return fail(QStringLiteral("No temporary folder can be made"));
  input.close();
  foreign::Job job;
  job.arguments = {how.command, in, out, QString::number(largestPictureBytes())};
  job.seconds = 60;
  job.waitText = QStringLiteral("Reading a %1...").arg(how.kind);
  const foreign::Outcome outcome = foreign::run(job);
  const QString damaged = QStringLiteral("The %1 is damaged or of a kind that cannot be shown").arg(how.kind);
  switch (outcome.status) {
    case foreign::Outcome::Done: break;
    case foreign::Outcome::Stopped: return fail(QStringLiteral("Reading the picture was stopped"));
    case foreign::Outcome::TimedOut: return fail(QStringLiteral("The %1 took too long to read").arg(how.kind));
    case foreign::Outcome::TooLarge: {
      // The helper names the picture's size ("8192 x 8000") when that is what is too large.
      const QStringList size = outcome.reason.split(QStringLiteral(" x "));
      if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0)
        return fail(QStringLiteral("The %1 is too large to show (%2 × %3 pixels)").arg(how.kind, size[0], size[1]));
      return fail(QStringLiteral("The %1 is too large to read here").arg(how.kind));
    }
    case foreign::Outcome::Missing:
      return fail(QStringLiteral("The program \"foreignread\" that reads %1s is missing").arg(how.kind));
    case foreign::Outcome::Refused:
      // The helper's reason is ours ("floating-point TIFF pictures stored in tiles cannot be shown.").
      if (how.tellsReason && !outcome.reason.isEmpty())
        return fail(QStringLiteral("The %1 cannot be shown: %2").arg(how.kind, outcome.reason.trimmed()));
      return fail(damaged);
    case foreign::Outcome::NotWritten: return fail(outcome.reason);
    default: return fail(damaged);
  }
  QImage image = readRawPicture(out);
  if (image.isNull()) return fail(damaged);
  return image;
}

}  // namespace picture::codecs
