/*
 * Stateless conversions between the media window's units and the player's, plus the track number
 * of a CD file, the choice of CD device and the colours of one cycle step. The numeric helpers
 * clamp or return a fallback instead of failing, so callers can pass positions and durations
 * before a file is ready.
 */
#include "vardex/viewers/media/MediaRules.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "vardex/app/Globals.h"

namespace vardex::mediarules {

double gainFromVolume(int volume) {
  if (volume <= -10000) return 0.0;
  // 2000 units are a factor of ten in gain: -2000 gives 0.1. Positive volumes count as 0, so the
  // gain stays at or below 1.
  return std::pow(10.0, std::min(volume, 0) / 2000.0);
}

int volumeFromGain(double gain) {
  // Written as a negation so that NaN also ends here; log10 of 0 would be minus infinity, which
  // has no int value.
  if (!(gain > 0)) return -10000;
  return std::clamp(int(std::lround(2000.0 * std::log10(std::min(gain, 1.0)))), -10000, 0);
}

int trackingPosition(double seconds, double duration) {
  if (!(duration > 0) || !std::isfinite(duration) || !std::isfinite(seconds)) return 0;
  // 30 s of 120 s gives 2500; a position past the end is held at 10000.
  return std::clamp(int(std::lround(seconds / duration * 10000.0)), 0, 10000);
}

double secondsAtTracking(int tracking, double duration) {
  if (!(duration > 0) || !std::isfinite(duration)) return 0.0;
  return std::clamp(tracking, 0, 10000) / 10000.0 * duration;
}

int timerInterval(int slideInterval) { return int(std::lround(slideInterval * 1.5)); }

int cdaTrackNumber(const QByteArray& header) {
  if (header.size() < 44 || !header.startsWith("RIFF") || header.mid(8, 4) != "CDDA") return 0;
  // The quint8 casts keep bytes above 127 from being sign-extended where char is signed.
  const int track = quint8(header[22]) | (quint8(header[23]) << 8);
  return track >= 1 && track <= 99 ? track : 0;
}

int cdaTrackOfFile(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return 0;
  return cdaTrackNumber(file.read(44));
}

QString cdDevice() {
  const QString chosen = qEnvironmentVariable("VARDEX_CDROM");
  if (!chosen.isEmpty()) return chosen;
  if (QFileInfo::exists(QStringLiteral("/dev/cdrom"))) return QStringLiteral("/dev/cdrom");
  return QStringLiteral("/dev/sr0");
}

ShaderColours shaderStep(const TGlobals& g, int step) {
  // The second addition and remainder bring negative steps into range: -1 becomes 8, the default
  // case.
  switch (((step % kShaderSteps) + kShaderSteps) % kShaderSteps) {
    case 0: return {g.SELECTWIN_CLR, g.SELECTWINEND_CLR, g.SELECTWINTXT_CLR};
    case 1: return {g.MAINWIN_CLR, g.MAINWINEND_CLR, g.MAINWINTXT_CLR};
    case 2: return {g.TOOLBAR_CLR, g.TOOLBAREND_CLR, g.TOOLBARTXT_CLR};
    case 3: return {g.QUIKTIPS_CLR, g.QUIKTIPSEND_CLR, g.QUIKTIPSTXT_CLR};
    case 4: return {g.BUTTON_CLR, g.BUTTONEND_CLR, g.BUTTONTXT_CLR};
    case 5: return {g.PICTURE_CLR, g.PICTUREEND_CLR, g.HOTKEYTXT_CLR};
    case 6: return {g.HOTKEY_CLR, g.HOTKEYEND_CLR, g.HOTKEYTXT_CLR};
    case 7: return {g.SELECTWIN_CLR, g.SELECTWINEND_CLR, g.SELECTWINTXT_CLR};
    default: return {g.THUMBSEL_CLR, g.TOOLBAREND_CLR, g.THUMBSELTXT_CLR};
  }
}

}  // namespace vardex::mediarules
