#pragma once
// Messages and files for the e-mail tests: a photo-like file, a zip, and MIME messages that carry
// them the way mail programs send them.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include "tests/support/Waits.h"

namespace mail_fixtures {

inline QByteArray photoBytes() {
  QByteArray b("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11);
  for (int i = 0; i < 3000; ++i) b += char(i * 7);
  return b;
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
}

inline QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A zip whose entries are the given (name, content) pairs, names taken as they stand (even
// "../evil"), made by Python's zipfile.
inline QByteArray zipOf(const QList<QPair<QString, QByteArray>>& entries) {
  QString script = "import sys, zipfile, io\nb = io.BytesIO()\nz = zipfile.ZipFile(b, 'w')\n";
  for (const auto& [name, data] : entries)
    script += QString("z.writestr(%1, bytes.fromhex('%2'))\n")
                  .arg("'" + name + "'", QString::fromLatin1(data.toHex()));
  script += "z.close()\nsys.stdout.buffer.write(b.getvalue())\n";
  QProcess p;
  p.start("python3", {"-c", script});
  p.waitForFinished(testing_support::kPatientMs);
  return p.readAllStandardOutput();
}

// A multipart message: a text part, then each attachment base64-encoded under its name.
inline QByteArray messageWith(const QString& subject, const QByteArray& text,
                              const QList<QPair<QString, QByteArray>>& attachments,
                              const QByteArray& from = "Sender <sender@example.org>") {
  QByteArray m = "From: " + from + "\nTo: Me <me@example.org>, other@example.org\nSubject: " +
                 subject.toUtf8() +
                 "\nDate: Tue, 2 Jan 2024 10:11:12 +0000\nMIME-Version: 1.0\n"
                 "Content-Type: multipart/mixed; boundary=\"XYZ\"\n\n"
                 "--XYZ\nContent-Type: text/plain; charset=utf-8\n\n" + text + "\n";
  for (const auto& [name, data] : attachments) {
    m += "--XYZ\nContent-Type: application/octet-stream; name=\"" + name.toUtf8() +
         "\"\nContent-Transfer-Encoding: base64\nContent-Disposition: attachment; filename=\"" +
         name.toUtf8() + "\"\n\n";
    const QByteArray b64 = data.toBase64();
    for (int i = 0; i < b64.size(); i += 76) m += b64.mid(i, 76) + "\n";
  }
  m += "--XYZ--\n";
  return m;
}

}  // namespace mail_fixtures
