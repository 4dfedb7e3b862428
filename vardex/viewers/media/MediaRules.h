#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace vardex {

struct TGlobals;

namespace mediarules {

// The window's volume is in hundredths of a decibel, −10000 (silence) to 0 (full); the player's
// is a gain of 0 to 1.
double gainFromVolume(int volume);
int volumeFromGain(double gain);

// The position bar runs 0..10000 over the whole file.
int trackingPosition(double seconds, double duration);
double secondsAtTracking(int tracking, double duration);

// The timer of the music panel and the slide show: one and a half slide intervals.
int timerInterval(int slideInterval);

// The track a ".cda" file names: its 44-byte RIFF "CDDA" header carries the number in bytes
// 22-23, little endian. 0 when the bytes are not such a header or the number is not 1 to 99.
int cdaTrackNumber(const QByteArray& header);
int cdaTrackOfFile(const QString& path);

// The CD drive or disc image: VARDEX_CDROM when set, else /dev/cdrom when there is one, else
// /dev/sr0.
QString cdDevice();

// One step of the music panel's colour cycle: the gradient's start and end and the text colour.
struct ShaderColours {
  qint32 start = 0;
  qint32 end = 0;
  qint32 text = 0;
};
inline constexpr int kShaderSteps = 9;
ShaderColours shaderStep(const TGlobals& g, int step);

}  // namespace mediarules
}  // namespace vardex
