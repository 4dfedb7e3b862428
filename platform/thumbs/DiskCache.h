#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

namespace thumbs {

// The freedesktop thumbnail cache, shared with the desktop's other programs: one PNG a file,
// named after the md5 of the file's URI, in normal/ (pictures up to 128 pixels) or large/ (up to
// 256), carrying the file's URI and modification second so that a stale entry is known. Files
// that cannot be read get an entry under fail/<program>/ and are not tried again until they
// change. Entries are written to a temporary file beside their place and renamed; files are
// 0600 and folders 0700. Every call is safe on several threads at once.
class DiskCache {
 public:
  // root: the cache folder (normally defaultRoot()); program: the folder under fail/;
  // software: the text of the Software key.
  DiskCache(const QString& root, const QString& program, const QString& software);

  // $XDG_CACHE_HOME/thumbnails.
  static QString defaultRoot();
  // file:// URI of the file's absolute, cleaned path, percent-encoded.
  static QByteArray uriOf(const QString& path);
  // The side of the entry that serves a box: 128, 256, or 0 when the box is larger still.
  static int sideFor(const QSize& box);

  QString root() const { return root_; }
  QString entryPath(const QString& path, int side) const;
  QString failurePath(const QString& path) const;
  // Whether path lies inside the cache folder (such files are never thumbnailed).
  bool holds(const QString& path) const;

  // The entry for the file when it is current (its URI and modification second match); null
  // otherwise, whoever wrote it.
  QImage lookup(const QString& path, qint64 modifiedSecs, int side) const;
  // Whether a current failure entry says the file cannot be read.
  bool failedBefore(const QString& path, qint64 modifiedSecs) const;

  // Writes an entry; false when it could not be written (the caller goes on without it).
  // original: the picture's own size, written when valid.
  bool store(const QString& path, qint64 modifiedSecs, qint64 size, const QImage& picture, int side,
             const QSize& original) const;
  bool storeFailure(const QString& path, qint64 modifiedSecs) const;

 private:
  bool writeEntry(const QString& target, const QImage& image) const;
  QImage readEntry(const QString& entry, const QString& path, qint64 modifiedSecs) const;

  QString root_;
  QString realRoot_;
  QString program_;
  QString software_;
};

}  // namespace thumbs
