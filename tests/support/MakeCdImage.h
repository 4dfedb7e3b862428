#pragma once
// An audio CD image as a BIN/CUE pair written from the format: 44.1 kHz 16-bit stereo little-endian
// samples, 2352-byte sectors, one sine tone per track, and the cue sheet naming each track's start.
#include <QFile>
#include <QString>
#include <QVector>
#include <cmath>

namespace testing_support {

// Writes <folder>/disc.bin and <folder>/disc.cue; returns the cue sheet's path. Each track
// lasts `seconds` (a whole number of sectors: 75 to a second).
inline QString makeCdImage(const QString& folder, const QVector<double>& tones, int seconds = 2) {
  const int rate = 44100;
  QByteArray bin;
  QString cue = QStringLiteral("FILE \"disc.bin\" BINARY\n");
  for (int t = 0; t < tones.size(); ++t) {
    const int startSeconds = t * seconds;
    cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:00\n")
               .arg(t + 1, 2, 10, QChar('0'))
               .arg(startSeconds / 60, 2, 10, QChar('0'))
               .arg(startSeconds % 60, 2, 10, QChar('0'));
    for (int i = 0; i < rate * seconds; ++i) {
      const auto v = qint16(std::lround(12000 * std::sin(2 * M_PI * tones[t] * i / rate)));
      for (int c = 0; c < 2; ++c) {
        bin.append(char(v & 0xff));
        bin.append(char((v >> 8) & 0xff));
      }
    }
  }
  QFile b(folder + QStringLiteral("/disc.bin"));
  b.open(QIODevice::WriteOnly);
  b.write(bin);
  QFile c(folder + QStringLiteral("/disc.cue"));
  c.open(QIODevice::WriteOnly);
  c.write(cue.toLatin1());
  return c.fileName();
}

// Sign changes per second of the first channel of interleaved stereo samples: twice the pitch.
inline double crossingsPerSecond(const std::vector<float>& samples, int rate) {
  int crossings = 0;
  for (size_t i = 2; i < samples.size(); i += 2)
    if ((samples[i - 2] < 0) != (samples[i] < 0)) ++crossings;
  return crossings / (double(samples.size() / 2) / rate);
}

}  // namespace testing_support
