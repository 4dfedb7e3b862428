/*
 * Fetches a picture in two stages: Fetcher downloads it, and only a successful download goes on to
 * be decoded on a pool thread, so the owner's thread waits for neither. A failed or refused
 * download is passed on at once with a null image.
 */
#include "platform/webfetch/PictureFetch.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/picture/Picture.h"
#include "platform/webfetch/Address.h"

namespace webfetch {

QImage decodePicture(const QByteArray& bytes, const QString& address, QString* error, QString* warning) {
  if (bytes.isEmpty()) {
    if (error) *error = QStringLiteral("The server sent no content");
    return {};
  }
  return picture::decode(bytes, extensionOfAddress(address).mid(1), error, warning);
}

PictureFetch::PictureFetch(QObject* parent) : QObject(parent), fetcher_(new Fetcher(this)) {
  connect(fetcher_, &Fetcher::finished, this, [this](const Result& r) {
    if (silent_) return;
    PictureResult out;
    out.fetch = r;
    if (!r.ok) {
      emit finished(out);
      return;
    }
    decoding_ = true;
    // Captured here and compared when the decode ends. If abort() has raised the counter from 4 to
    // 5 meanwhile, the decode started as 4 is dropped without a signal.
    const quint64 generation = ++generation_;
    auto* watcher = new QFutureWatcher<PictureResult>(this);
    connect(watcher, &QFutureWatcher<PictureResult>::finished, this, [this, watcher, generation] {
      watcher->deleteLater();
      if (generation != generation_) return;
      decoding_ = false;
      emit finished(watcher->result());
    });
    // The job works on its own copy of the result and touches no member, so it needs no lock.
    watcher->setFuture(QtConcurrent::run([out] {
      PictureResult done = out;
      done.image = decodePicture(done.fetch.body, done.fetch.url.path(), &done.decodeError, &done.warning);
      return done;
    }));
  });
}

// A decode still running holds only its own copy of the bytes; its watcher goes with us and
// the result is dropped.
PictureFetch::~PictureFetch() { ++generation_; }

void PictureFetch::fetch(const QUrl& url) {
  if (decoding_) {
    PictureResult busy;
    busy.fetch.refused = true;
    busy.fetch.url = url;
    busy.fetch.error = QStringLiteral("Another address is being fetched");
    emit finished(busy);
    return;
  }
  fetcher_->get(url);
}

void PictureFetch::abort() {
  ++generation_;
  decoding_ = false;
  // Fetcher::abort() emits finished() before it returns; this flag makes the handler swallow it.
  silent_ = true;
  fetcher_->abort();
  silent_ = false;
}

}  // namespace webfetch
