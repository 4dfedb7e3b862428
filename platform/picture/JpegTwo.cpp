// JPEG 2000 through OpenJPEG, on memory streams.
#include <openjpeg.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/picture/Codecs.h"
#include "platform/picture/Picture.h"

namespace picture::codecs {
namespace {

// A byte array and the position in it, shared by the four stream callbacks below. Reading keeps
// the array as it is, writing lets it grow. The array is pointed to and not owned, so both it and
// this struct have to outlive the OpenJPEG stream made from them.
struct MemStream {
  QByteArray* data;
  qint64 pos = 0;
};

// OpenJPEG takes -1, not 0, as the end of the data. A request larger than what is left is answered
// with the shorter count.
OPJ_SIZE_T readFn(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* s = static_cast<MemStream*>(user);
  const qint64 left = s->data->size() - s->pos;
  if (left <= 0) return OPJ_SIZE_T(-1);
  const qint64 take = std::min<qint64>(left, qint64(n));
  std::memcpy(buffer, s->data->constData() + s->pos, size_t(take));
  s->pos += take;
  return OPJ_SIZE_T(take);
}

// Overwrites or extends: with 100 bytes held, writing 20 at position 90 resizes to 110, while
// writing 4 at position 0 changes bytes in place and keeps the size.
OPJ_SIZE_T writeFn(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* s = static_cast<MemStream*>(user);
  if (s->pos + qint64(n) > s->data->size()) s->data->resize(s->pos + qint64(n));
  std::memcpy(s->data->data() + s->pos, buffer, n);
  s->pos += qint64(n);
  return n;
}

// The position may pass the end here, as in seekFn; when reading, readFn then finds nothing left
// and reports the end.
OPJ_OFF_T skipFn(OPJ_OFF_T n, void* user) {
  auto* s = static_cast<MemStream*>(user);
  s->pos += n;
  return n;
}

OPJ_BOOL seekFn(OPJ_OFF_T to, void* user) {
  auto* s = static_cast<MemStream*>(user);
  if (to < 0) return OPJ_FALSE;
  s->pos = to;
  return OPJ_TRUE;
}

struct CodecDel {
  void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDel {
  void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDel {
  void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

void quiet(const char*, void*) {}

// The direction decides which callback is set, but skip and seek serve both. The null argument is
// the function that would free the user data: the stream never frees `ms`.
std::unique_ptr<opj_stream_t, StreamDel> memoryStream(MemStream* ms, bool input) {
  std::unique_ptr<opj_stream_t, StreamDel> s(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input));
  opj_stream_set_user_data(s.get(), ms, nullptr);
  if (input) {
    // OpenJPEG cannot ask a custom stream for its size, and needs it to tell how many bytes
    // remain.
    opj_stream_set_user_data_length(s.get(), OPJ_UINT64(ms->data->size()));
    opj_stream_set_read_function(s.get(), readFn);
  } else {
    opj_stream_set_write_function(s.get(), writeFn);
  }
  opj_stream_set_skip_function(s.get(), skipFn);
  opj_stream_set_seek_function(s.get(), seekFn);
  return s;
}

// Called right after a codec is made, so that header and setup messages are swallowed too.
// Failures are told by return values alone.
void silence(opj_codec_t* c) {
  opj_set_info_handler(c, quiet, nullptr);
  opj_set_warning_handler(c, quiet, nullptr);
  opj_set_error_handler(c, quiet, nullptr);
}

// A component value scaled to 0..255.
inline int to8(const opj_image_comp_t& c, int v) {
  // Signed samples are moved up to start at 0: at 8 bits, -128 becomes 0 and 127 becomes 255.
  if (c.sgnd) v += 1 << (c.prec - 1);
  // Deeper samples drop their low bits (12 bits: 4095 >> 4 = 255); shallower ones are stretched so
  // that their maximum becomes 255 (4 bits: 9 * 255 / 15 = 153).
  if (c.prec > 8) v >>= (c.prec - 8);
  else if (c.prec < 8) v = (v * 255) / ((1 << c.prec) - 1);
  return std::clamp(v, 0, 255);
}

}  // namespace

// Tells the boxed file from the bare code stream, which need different OpenJPEG codecs.
// `codeStream` may be null and is left untouched when neither start matches.
bool isJpeg2000(const QByteArray& b, bool* codeStream) {
  static const QByteArray jp2("\x00\x00\x00\x0cjP  \r\n\x87\n", 12);
  if (b.startsWith(jp2)) {
    if (codeStream) *codeStream = false;
    return true;
  }
  if (b.startsWith(QByteArray("\xff\x4f\xff\x51", 4))) {
    if (codeStream) *codeStream = true;
    return true;
  }
  return false;
}

// The default QSize is invalid, which switches the reduction off and gives the full size.
QImage decodeJpeg2000(const QByteArray& bytes, QString* error) { return decodeJpeg2000Reduced(bytes, {}, error); }

QImage decodeJpeg2000Reduced(const QByteArray& bytes, const QSize& box, QString* error) {
  bool codeStream = false;
  if (!isJpeg2000(bytes, &codeStream)) {
    if (error) *error = QStringLiteral("Not a JPEG 2000 picture");
    return {};
  }
  // MemStream wants a non-const array. This one shares its bytes with `bytes`, as reading never
  // detaches it, and is declared before the stream so that it is destroyed after it.
  QByteArray data = bytes;
  MemStream ms{&data};
  std::unique_ptr<opj_codec_t, CodecDel> codec(
      opj_create_decompress(codeStream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
  silence(codec.get());
  opj_dparameters_t params;
  opj_set_default_decoder_parameters(&params);
  auto stream = memoryStream(&ms, true);
  opj_image_t* raw = nullptr;
  if (!opj_setup_decoder(codec.get(), &params) || !opj_read_header(stream.get(), codec.get(), &raw)) {
    // A failed header read can still leave an image behind, and no smart pointer owns it yet.
    if (raw) opj_image_destroy(raw);
    if (error) *error = QStringLiteral("The JPEG 2000 header cannot be read");
    return {};
  }
  std::unique_ptr<opj_image_t, ImageDel> img(raw);
  // Widened before subtracting: the corners are unsigned 32-bit values, and a wrapped difference
  // would pass for a huge size.
  qint64 w = qint64(img->x1) - img->x0, h = qint64(img->y1) - img->y0;
  if (w <= 0 || h <= 0 || img->numcomps < 1) {
    if (error) *error = QStringLiteral("The JPEG 2000 picture is empty or too large");
    return {};
  }
  // Each resolution level halves both sides: decode only as many levels as the box needs.
  int reduce = 0;
  // A side may equal the box but not fall below it. With 4000 x 3000, a box of 500 x 500 and 6
  // resolutions, two halvings give 1000 x 750; a third would give a height of 375, so `reduce`
  // stays 2.
  if (box.isValid() && !box.isEmpty()) {
    // Without stream information only the full resolution is assumed, so nothing is reduced.
    int levels = 1;
    if (opj_codestream_info_v2_t* info = opj_get_cstr_info(codec.get())) {
      if (info->m_default_tile_info.tccp_info) levels = int(info->m_default_tile_info.tccp_info[0].numresolutions);
      opj_destroy_cstr_info(&info);
    }
    while (reduce + 1 < levels && (w >> (reduce + 1)) >= box.width() && (h >> (reduce + 1)) >= box.height()) ++reduce;
    // When the factor is refused the decoder works at full size, and the size computed next has to
    // agree.
    if (reduce > 0 && !opj_set_decoded_resolution_factor(codec.get(), OPJ_UINT32(reduce))) reduce = 0;
  }
  // Rounded up, as the decoder does: 1001 pixels reduced by 2 levels give (1001 + 3) >> 2 = 251.
  // The limit is checked on this size, before decoding, so a picture too large in full can still
  // be read reduced.
  const qint64 rw = (w + (qint64(1) << reduce) - 1) >> reduce, rh = (h + (qint64(1) << reduce) - 1) >> reduce;
  if (!sizeAllowed(rw, rh)) {
    if (error) *error = QStringLiteral("The JPEG 2000 picture is empty or too large");
    return {};
  }
  if (!opj_decode(codec.get(), stream.get(), img.get()) || !opj_end_decompress(codec.get(), stream.get())) {
    if (error) *error = QStringLiteral("The JPEG 2000 picture is damaged");
    return {};
  }
  const int n = int(img->numcomps);
  // Checked for every component before a sample is read: `value` divides by dx and dy and clamps
  // to w - 1 and h - 1, and to8 shifts by amounts taken from prec.
  for (int i = 0; i < n; ++i)
    if (!img->comps[i].data || img->comps[i].dx == 0 || img->comps[i].dy == 0 || img->comps[i].prec < 1 ||
        img->comps[i].prec > 31 || img->comps[i].w == 0 || img->comps[i].h == 0) {
      if (error) *error = QStringLiteral("The JPEG 2000 picture is damaged");
      return {};
    }
  // The decoded grid: the first component's, times its sampling step (the reduced size when reduced).
  const opj_image_comp_t& first = img->comps[0];
  // Subsampling can overshoot the edge: 51 samples at step 2 cover 102 columns of a picture 101
  // wide, so the smaller number counts.
  w = std::min<qint64>(rw, qint64(first.w) * first.dx);
  h = std::min<qint64>(rh, qint64(first.h) * first.dy);
  if (w <= 0 || h <= 0) {
    if (error) *error = QStringLiteral("The JPEG 2000 picture is damaged");
    return {};
  }
  // One component is grey, two are grey and alpha, three are colour, and from four on the fourth
  // is alpha; further ones are ignored.
  const bool colour = n >= 3;
  const bool alpha = n == 2 || n >= 4;
  QImage out(int(w), int(h), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (out.isNull()) {
    if (error) *error = QStringLiteral("Out of memory");
    return {};
  }
  // Maps a picture pixel to the component's own, perhaps coarser, grid by taking the nearest
  // sample at or before it: at step 2, x = 5 reads sample 2. The last column and row are repeated
  // where a component ends early.
  auto value = [&](int ci, int x, int y) {
    const opj_image_comp_t& c = img->comps[ci];
    const int cx = std::min<int>(x / int(c.dx), int(c.w) - 1), cy = std::min<int>(y / int(c.dy), int(c.h) - 1);
    return to8(c, c.data[size_t(cy) * c.w + cx]);
  };
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int r = value(0, x, y);
      const int g = colour ? value(1, x, y) : r, b = colour ? value(2, x, y) : r;
      const int a = alpha ? value(colour ? 3 : 1, x, y) : 255;
      row[x] = qRgba(r, g, b, a);
    }
  }
  return out;
}

QByteArray encodeJpeg2000(const QImage& image, bool codeStream, QString* error) {
  const bool alpha = image.hasAlphaChannel();
  const QImage src = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const int w = src.width(), h = src.height(), n = alpha ? 4 : 3;
  // Four are filled in, but opj_image_create reads only the first `n`.
  opj_image_cmptparm_t parm[4];
  std::memset(parm, 0, sizeof parm);
  for (auto& p : parm) {
    p.dx = p.dy = 1;
    p.w = OPJ_UINT32(w);
    p.h = OPJ_UINT32(h);
    p.prec = 8;
    p.sgnd = 0;
  }
  std::unique_ptr<opj_image_t, ImageDel> img(opj_image_create(OPJ_UINT32(n), parm, OPJ_CLRSPC_SRGB));
  if (!img) {
    if (error) *error = QStringLiteral("Out of memory");
    return {};
  }
  // opj_image_create sizes the components but leaves the picture's area unset, and the encoder
  // works from that area.
  img->x0 = img->y0 = 0;
  img->x1 = OPJ_UINT32(w);
  img->y1 = OPJ_UINT32(h);
  // Marks the fourth component as opacity for other readers; decodeJpeg2000Reduced goes by the
  // number of components alone.
  if (alpha) img->comps[3].alpha = 1;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      img->comps[0].data[i] = qRed(row[x]);
      img->comps[1].data[i] = qGreen(row[x]);
      img->comps[2].data[i] = qBlue(row[x]);
      if (alpha) img->comps[3].data[i] = qAlpha(row[x]);
    }
  }
  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  params.tcp_numlayers = 1;
  params.tcp_rates[0] = 0;  // lossless: one layer, reversible wavelet
  params.cp_disto_alloc = 1;
  // The code stream needs 2^(resolutions - 1) pixels on the shorter side.
  const int side = std::min(w, h);
  // A shorter side of 20 gives floor(4.32) + 1 = 5 resolutions, needing 16 pixels; 100 would give
  // 7 and is held to 6. The inner max keeps the logarithm defined for an empty picture.
  params.numresolution = std::clamp(int(std::floor(std::log2(std::max(side, 1)))) + 1, 1, 6);
  // The colour transform mixes the first three components, which are always present here; alpha
  // stays out of it.
  params.tcp_mct = 1;
  std::unique_ptr<opj_codec_t, CodecDel> codec(
      opj_create_compress(codeStream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
  silence(codec.get());
  QByteArray out;
  MemStream ms{&out};
  auto stream = memoryStream(&ms, false);
  // The steps have to run in this order, and the first that fails skips the rest, so a partly
  // written `out` is never returned.
  if (!opj_setup_encoder(codec.get(), &params, img.get()) ||
      !opj_start_compress(codec.get(), img.get(), stream.get()) ||
      !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get())) {
    if (error) *error = QStringLiteral("The picture cannot be encoded as JPEG 2000");
    return {};
  }
  stream.reset();  // flushes
  return out;
}

}  // namespace picture::codecs
