// JPEG XR (hdp, jxr, wdp) through libjxr's glue layer, decoded from memory into the raw
// picture file the caller reads back.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <JXRGlue.h>
}
#undef min
#undef max

#include "platform/foreign/Formats.h"
#include "platform/foreignread/Commands.h"
#include "platform/foreignread/StagedOut.h"

namespace foreignread {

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

// The largest picture handed back is what the caller's picture layer accepts (maxBytes at four
// bytes a pixel), never more than 256 MiB, so the address-space limit holds with the decoder's
// own buffers.
bool sizeFits(I32 w, I32 h, qint64 maxBytes) {
  const qint64 bound = maxBytes > 0 ? std::min(maxBytes, qint64(256) << 20) : qint64(256) << 20;
  return w <= 1'000'000 && h <= 1'000'000 && qint64(w) * h * 4 <= bound;
}

}  // namespace

int decodeJxr(const QString& file, const QString& out, qint64 maxBytes) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly) || in.size() > (qint64(512) << 20)) return 1;
  QByteArray data = in.readAll();
  if (!data.startsWith(QByteArray("II\xbc", 3))) return refuse();
  Glue g;
  struct WMPStream* stream = nullptr;
  if (PKCreateFactory(&g.factory, PK_SDK_VERSION) < 0 || PKCreateCodecFactory(&g.codecs, WMP_SDK_VERSION) < 0 ||
      PKImageDecode_Create_WMP(&g.decoder) < 0 ||
      g.factory->CreateStreamFromMemory(&stream, data.data(), size_t(data.size())) < 0)
    return 1;
  if (g.decoder->Initialize(g.decoder, stream) < 0) {
    stream->Close(&stream);
    return refuse();
  }
  g.decoder->fStreamOwner = 1;
  I32 w = 0, h = 0;
  g.decoder->GetSize(g.decoder, &w, &h);
  if (w <= 0 || h <= 0) return refuse("the picture is empty.");
  if (!sizeFits(w, h, maxBytes)) {
    // Told before a pixel is decoded; the caller names the size.
    std::printf("%d x %d", int(w), int(h));
    return foreign::kExitTooLarge;
  }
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
      QImage image(w, h, t.qt);
      if (image.isNull()) {
        conv->Release(&conv);
        return 1;
      }
      std::vector<U8> buf(size_t(w) * h * t.bytes);
      PKRect rect = {0, 0, w, h};
      if (conv->Copy(conv, &rect, buf.data(), U32(w * t.bytes)) >= 0) {
        for (int y = 0; y < h; ++y)
          memcpy(image.scanLine(y), buf.data() + size_t(y) * w * t.bytes, size_t(w) * t.bytes);
        conv->Release(&conv);
        buf = {};
        return writePicture(out, image);
      }
    }
    conv->Release(&conv);
  }
  return refuse("this kind of JPEG XR picture cannot be shown.");
}

}  // namespace foreignread
