// JPEG XR (hdp, jxr, wdp) through libjxr's glue layer, decoded from memory.
#include <QByteArray>
#include <QImage>
#include <vector>

extern "C" {
#include <JXRGlue.h>
}
#undef min
#undef max

#include "platform/picture/Codecs.h"
#include "platform/picture/Picture.h"

namespace picture::codecs {
namespace {

struct Glue {
  PKFactory* factory = nullptr;
  PKCodecFactory* codecs = nullptr;
  PKImageDecode* decoder = nullptr;
  ~Glue() {
    if (decoder) decoder->Release(&decoder);
    if (codecs) codecs->Release(&codecs);
    if (factory) factory->Release(&factory);
  }
};

}  // namespace

bool isJxr(const QByteArray& b) { return b.startsWith(QByteArray("II\xbc", 3)); }

QImage decodeJxr(const QByteArray& bytes, QString* error) {
  auto fail = [&](const char* text) {
    if (error) *error = QString::fromLatin1(text);
    return QImage();
  };
  if (!isJxr(bytes)) return fail("Not a JPEG XR picture");
  QByteArray data = bytes;  // the stream reads from memory it may not own
  Glue g;
  struct WMPStream* stream = nullptr;
  if (PKCreateFactory(&g.factory, PK_SDK_VERSION) < 0 || PKCreateCodecFactory(&g.codecs, WMP_SDK_VERSION) < 0 ||
      PKImageDecode_Create_WMP(&g.decoder) < 0 ||
      g.factory->CreateStreamFromMemory(&stream, data.data(), size_t(data.size())) < 0)
    return fail("The JPEG XR reader cannot start");
  if (g.decoder->Initialize(g.decoder, stream) < 0) {
    stream->Close(&stream);
    return fail("The JPEG XR header cannot be read");
  }
  g.decoder->fStreamOwner = 1;
  I32 w = 0, h = 0;
  g.decoder->GetSize(g.decoder, &w, &h);
  if (!sizeAllowed(w, h)) return fail("The JPEG XR picture is empty or too large");
  struct Target {
    const PKPixelFormatGUID* format;
    QImage::Format qt;
    int bytes;
  };
  // With alpha when the picture has it, otherwise plain colour; ".tif" asks for RGB order.
  const Target targets[] = {{&GUID_PKPixelFormat32bppRGBA, QImage::Format_RGBA8888, 4},
                            {&GUID_PKPixelFormat24bppRGB, QImage::Format_RGB888, 3}};
  char ext[] = ".tif";
  for (const Target& t : targets) {
    PKFormatConverter* conv = nullptr;
    if (g.codecs->CreateFormatConverter(&conv) < 0) break;
    if (conv->Initialize(conv, g.decoder, ext, *t.format) >= 0) {
      QImage out(w, h, t.qt);
      std::vector<U8> buf(size_t(w) * h * t.bytes);
      PKRect rect = {0, 0, w, h};
      if (conv->Copy(conv, &rect, buf.data(), U32(w * t.bytes)) >= 0) {
        for (int y = 0; y < h; ++y)
          memcpy(out.scanLine(y), buf.data() + size_t(y) * w * t.bytes, size_t(w) * t.bytes);
        conv->Release(&conv);
        return out;
      }
    }
    conv->Release(&conv);
  }
  return fail("This kind of JPEG XR picture cannot be shown");
}

}  // namespace picture::codecs
