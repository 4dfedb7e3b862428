/*
 * Keeps thumbnails as PNG files named by the MD5 of the source file's URI, in folders by size,
 * with a separate folder per program for files that could not be pictured. Each entry carries the
 * URI and modification time of its source, and readEntry accepts it only when both match, so a
 * changed file simply misses. Lookups and failure checks share that reader, and both kinds of
 * store share writeEntry.
 */
#include "platform/thumbs/DiskCache.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>

namespace thumbs {
namespace {

const QString kUri = QStringLiteral("Thumb::URI");
const QString kMTime = QStringLiteral("Thumb::MTime");

// Creates each missing folder of the chain owner-only; existing folders are left as they are.
bool makeFolders(const QString& folder) {
  const QString clean = QDir::cleanPath(folder);
  if (QFileInfo(clean).isDir()) return true;
  const QString parent = QFileInfo(clean).path();
  // Works up to the first folder that exists, then creates downwards: with only /a present, /a/b/c
  // makes /a/b first. The final isDir() accepts a folder that another process created in the
  // meantime.
  if (parent != clean && !makeFolders(parent)) return false;
  return ::mkdir(QFile::encodeName(clean).constData(), 0700) == 0 || QFileInfo(clean).isDir();
}

QString md5Name(const QString& path) {
  return QString::fromLatin1(QCryptographicHash::hash(DiskCache::uriOf(path), QCryptographicHash::Md5).toHex()) +
         QStringLiteral(".png");
}

}  // namespace

DiskCache::DiskCache(const QString& root, const QString& program, const QString& software)
    : root_(QDir::cleanPath(QFileInfo(root).absoluteFilePath())), program_(program), software_(software) {
  // Files are compared by their real path, so the cache folder is too (as far as it exists).
  QString existing = root_, rest;
  // canonicalFilePath() is empty for a missing path, so the missing tail is set aside. If /home/u
  // exists but .cache does not, /home/u/.cache/thumbnails splits into /home/u and
  // .cache/thumbnails, which is put back after resolving.
  while (!QFileInfo::exists(existing) && existing != QStringLiteral("/")) {
    rest = QFileInfo(existing).fileName() + (rest.isEmpty() ? QString() : u'/' + rest);
    existing = QFileInfo(existing).path();
  }
  realRoot_ = QFileInfo(existing).canonicalFilePath();
  if (!rest.isEmpty()) realRoot_ = QDir::cleanPath(realRoot_ + u'/' + rest);
}

QString DiskCache::defaultRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails");
}

QByteArray DiskCache::uriOf(const QString& path) {
  return QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).toEncoded();
}

// The longer side decides: 200x90 gives 256, and 300x50 gives 0, for which lookup and store do
// nothing.
int DiskCache::sideFor(const QSize& box) {
  const int longest = std::max(box.width(), box.height());
  if (longest <= 128) return 128;
  if (longest <= 256) return 256;
  return 0;
}

QString DiskCache::entryPath(const QString& path, int side) const {
  return root_ + (side <= 128 ? QStringLiteral("/normal/") : QStringLiteral("/large/")) + md5Name(path);
}

QString DiskCache::failurePath(const QString& path) const {
  return root_ + QStringLiteral("/fail/") + program_ + u'/' + md5Name(path);
}

bool DiskCache::holds(const QString& path) const {
  QFileInfo info(path);
  // Only the folder is resolved, so a link lying in the cache counts as held wherever it points.
  // The slash added below keeps a sibling such as thumbnails2 from matching.
  const QString real = QFileInfo(info.absolutePath()).canonicalFilePath() + u'/' + info.fileName();
  return real.startsWith(realRoot_ + u'/');
}

QImage DiskCache::readEntry(const QString& entry, const QString& path, qint64 modifiedSecs) const {
  QImageReader reader(entry, "png");
  if (!reader.canRead()) return {};
  // Another program's entry may be anything: only a thumbnail-sized picture is taken.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > 512 || size.height() > 512) return {};
  QImage image = reader.read();
  if (image.isNull()) return {};
  if (image.text(kUri).toUtf8() != uriOf(path)) return {};
  bool ok = false;
  const qint64 stored = image.text(kMTime).trimmed().toLongLong(&ok);
  // Any difference counts, not just a newer time, so a file replaced by an older copy also misses.
  if (!ok || stored != modifiedSecs) return {};
  return image;
}

QImage DiskCache::lookup(const QString& path, qint64 modifiedSecs, int side) const {
  if (side <= 0) return {};
  return readEntry(entryPath(path, side), path, modifiedSecs);
}

bool DiskCache::failedBefore(const QString& path, qint64 modifiedSecs) const {
  // The mark holds only for this modification time; once the file changes, it may be tried again.
  return !readEntry(failurePath(path), path, modifiedSecs).isNull();
}

bool DiskCache::writeEntry(const QString& target, const QImage& image) const {
  const QString folder = QFileInfo(target).path();
  if (!makeFolders(folder)) return false;
  // Created in the target's own folder because rename() cannot cross file systems.
  QTemporaryFile temp(folder + QStringLiteral("/.thumb-XXXXXX.png"));  // created 0600
  if (!temp.open()) return false;
  QImageWriter writer(&temp, "png");
  if (!writer.write(image) || !temp.flush()) return false;
  temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // rename() replaces a stale entry in one step, so a reader sees the old or the new one.
  if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
    return false;
  // Earlier returns leave the temporary file to be removed automatically; after the rename its old
  // name is gone.
  temp.setAutoRemove(false);
  return true;
}

bool DiskCache::store(const QString& path, qint64 modifiedSecs, qint64 size, const QImage& picture, int side,
                      const QSize& original) const {
  if (side <= 0 || picture.isNull()) return false;
  // A copy, so the texts do not end up in the caller's picture. It is stored as given, without
  // scaling to side.
  QImage entry = picture;
  entry.setText(kUri, QString::fromUtf8(uriOf(path)));
  entry.setText(kMTime, QString::number(modifiedSecs));
  entry.setText(QStringLiteral("Thumb::Size"), QString::number(size));
  if (original.isValid()) {
    entry.setText(QStringLiteral("Thumb::Image::Width"), QString::number(original.width()));
    entry.setText(QStringLiteral("Thumb::Image::Height"), QString::number(original.height()));
  }
  if (!software_.isEmpty()) entry.setText(QStringLiteral("Software"), software_);
  return writeEntry(entryPath(path, side), entry);
}

bool DiskCache::storeFailure(const QString& path, qint64 modifiedSecs) const {
  // A picture has to exist for readEntry to return one, so a single transparent pixel carries the
  // texts.
  QImage mark(1, 1, QImage::Format_ARGB32);
  mark.fill(Qt::transparent);
  mark.setText(kUri, QString::fromUtf8(uriOf(path)));
  mark.setText(kMTime, QString::number(modifiedSecs));
  if (!software_.isEmpty()) mark.setText(QStringLiteral("Software"), software_);
  return writeEntry(failurePath(path), mark);
}

}  // namespace thumbs
