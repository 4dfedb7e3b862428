// JPEG XR (hdp, jxr, wdp), decoded by the helper program "foreignread": jxrlib crashes on some
// damaged files and never runs in a program with windows.
#include <QByteArray>
#include <QImage>

#include "platform/picture/Codecs.h"
#include "platform/picture/InHelper.h"

namespace picture::codecs {

bool isJxr(const QByteArray& b) { return b.startsWith(QByteArray("II\xbc", 3)); }

QImage decodeJxr(const QByteArray& bytes, QString* error) {
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return QImage();
  };
  if (!isJxr(bytes)) return fail(QStringLiteral("Not a JPEG XR picture"));
  return decodeInHelper(bytes, {QStringLiteral("jxr"), QStringLiteral("jxr"), QStringLiteral("JPEG XR picture")}, error);
}

}  // namespace picture::codecs
