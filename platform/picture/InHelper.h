#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

namespace picture::codecs {

struct HelperDecode {
  QString command;    // the helper's command ("jxr")
  QString extension;  // of the temporary copy the helper reads
  QString kind;       // what the messages call the picture ("JPEG XR picture")
  bool tellsReason = false;  // a refusal gives the helper's own reason rather than "damaged"
};

// Decodes a picture in the helper program under its limits; a null image and a plain reason
// naming the kind of picture when it cannot.
QImage decodeInHelper(const QByteArray& bytes, const HelperDecode& how, QString* error);

}  // namespace picture::codecs
