/*
 * Decodes bytes by a numeric code page, which codepageForCharset can supply from a font's charset,
 * using Qt's decoder for the matching codec name and Windows-1252 wherever that fails.
 */
#include "platform/richtext/Codepages.h"

#include <QStringDecoder>

#include "common/textfile.h"

namespace richtext {

namespace {

const char* codecName(int codepage) {
  switch (codepage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    // 1252 has no entry either: null sends it, like 0, straight to the Windows-1252 reading.
    default: return nullptr;
  }
}

}  // namespace

int codepageForCharset(int charset) {
  switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;
  }
}

QString decodeCodepage(const QByteArray& bytes, int codepage) {
  if (bytes.isEmpty()) return {};
  if (const char* name = codecName(codepage)) {
    QStringDecoder decoder(name, QStringDecoder::Flag::Stateless);
    if (decoder.isValid()) {
      QString text = decoder.decode(bytes);
      // One bad sequence discards the whole decoded text, not just that character. With 65001 the
      // bytes C3 A9 FF fail on FF, so C3 A9 is also read again as two Windows-1252 letters.
      if (!decoder.hasError()) return text;
    }
  }
  return common::decodeWindows1252(bytes);
}

}  // namespace richtext
