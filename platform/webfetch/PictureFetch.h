#pragma once
#include <QImage>
#include <QObject>

#include "platform/webfetch/Fetcher.h"

namespace webfetch {

struct PictureResult {
  Result fetch;         // the GET; fetch.ok false: nothing arrived (refused, failed, stopped)
  QImage image;         // null when the content is no picture we can read
  QString decodeError;  // why, when fetch.ok and the image is null
  QString warning;      // only part of the picture could be read
};

// A picture from a web address: the GET, then the decode by content (the address's extension
// only as a hint) through platform/picture with its allocation limits, off the window's thread.
// One at a time; abort() ends a running fetch or decode without finished(), and so does
// destroying the object.
class PictureFetch : public QObject {
  Q_OBJECT
 public:
  explicit PictureFetch(QObject* parent = nullptr);
  ~PictureFetch() override;

  Fetcher& fetcher() { return *fetcher_; }
  // finished() follows, at once for a refused address.
  void fetch(const QUrl& url);
  void abort();
  bool busy() const { return fetcher_->busy() || decoding_; }

 signals:
  void finished(const webfetch::PictureResult& result);

 private:
  Fetcher* fetcher_;
  bool decoding_ = false;
  bool silent_ = false;
  quint64 generation_ = 0;  // a decode that finishes after abort() is dropped
};

// The decode itself, for callers that already hold the bytes.
QImage decodePicture(const QByteArray& bytes, const QString& address, QString* error,
                     QString* warning = nullptr);

}  // namespace webfetch

Q_DECLARE_METATYPE(webfetch::PictureResult)
