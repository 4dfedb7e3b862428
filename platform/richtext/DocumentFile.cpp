#include "platform/richtext/DocumentFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <QTextDocument>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/textfile.h"
#include "platform/richtext/RtfReader.h"

namespace richtext {

namespace {

// Opens path for reading without blocking and checks the open descriptor, so a FIFO put in the
// file's place between a check and the open cannot hang the reader. Returns -1 with the error set.
int openRegular(const QString& path, struct stat* st, QString* error) {
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *error = QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
    return -1;
  }
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    ::close(fd);
    *error = QStringLiteral("%1 is not a regular file").arg(path);
    return -1;
  }
  return fd;
}

// Reads at most limit bytes from an open descriptor (taken over).
bool readUpTo(int fd, qint64 limit, QByteArray* bytes, bool* more, QString* error) {
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    *error = file.errorString();
    return false;
  }
  // One byte past the limit tells whether the file goes on, whatever its size said (files of
  // the kernel's own report a size of 0). Read in steps, so memory grows with what is there.
  constexpr qint64 kStep = 1024 * 1024;
  while (bytes->size() <= limit) {
    const QByteArray step = file.read(std::min(kStep, limit + 1 - bytes->size()));
    if (step.isEmpty()) break;
    bytes->append(step);
  }
  if (file.error() != QFileDevice::NoError) {
    bytes->clear();
    *error = file.errorString();
    return false;
  }
  *more = bytes->size() > limit;
  if (*more) bytes->truncate(limit);
  return true;
}

}  // namespace

bool readRegularFile(const QString& path, QByteArray* bytes, QString* error, qint64 maxBytes) {
  bytes->clear();
  QString why;
  struct stat st {};
  const int fd = openRegular(path, &st, &why);
  bool more = false;
  if (fd >= 0 && st.st_size > maxBytes) {
    ::close(fd);
    why = QStringLiteral("%1 is too large to show").arg(path);
  } else if (fd >= 0 && readUpTo(fd, maxBytes, bytes, &more, &why)) {
    if (!more) return true;
    bytes->clear();
    why = QStringLiteral("%1 is too large to show").arg(path);
  }
  if (error) *error = why;
  return false;
}

bool readRegularFileHead(const QString& path, qint64 limit, QByteArray* bytes, bool* truncated,
                         QString* error) {
  bytes->clear();
  *truncated = false;
  QString why;
  struct stat st {};
  const int fd = openRegular(path, &st, &why);
  if (fd >= 0 && readUpTo(fd, limit, bytes, truncated, &why)) return true;
  if (error) *error = why;
  return false;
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
