#include "platform/richtext/DocumentFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <QTextDocument>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/textfile.h"
#include "platform/richtext/RtfReader.h"

namespace richtext {

bool readRegularFile(const QString& path, QByteArray* bytes, QString* error, qint64 maxBytes) {
  bytes->clear();
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  // Opened without blocking and checked on the open descriptor, so a FIFO put in the file's
  // place between a check and the open cannot hang the reader.
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(QStringLiteral("%1 is not a regular file").arg(path));
  }
  if (st.st_size > maxBytes) {
    ::close(fd);
    return fail(QStringLiteral("%1 is too large to show").arg(path));
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return fail(file.errorString());
  }
  *bytes = file.readAll();
  if (bytes->size() > maxBytes) {
    bytes->clear();
    return fail(QStringLiteral("%1 is too large to show").arg(path));
  }
  if (file.error() != QFileDevice::NoError) {
    bytes->clear();
    return fail(file.errorString());
  }
  return true;
}

QString decodePlainText(const QByteArray& bytes) {
  QString text = common::decodeText(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

LoadResult loadDocument(const QString& path, QTextDocument* doc) {
  LoadResult result;
  doc->clear();
  QByteArray bytes;
  if (!readRegularFile(path, &bytes, &result.error)) return result;
  if (looksLikeRtf(bytes)) {
    result.rich = true;
    result.ok = readRtf(bytes, doc);
  } else {
    doc->setPlainText(decodePlainText(bytes));
    result.ok = true;
  }
  return result;
}

}  // namespace richtext
