/*
 * Runs one job on a worker thread and passes its log lines and progress to another thread through
 * Feed. The job writes into the feed under a mutex, and a reader collects from it with take.
 * Distribute1 owns the job and the thread, and signals finished when the thread ends.
 */
#include "vardex/transfer/distribute/Distribute1.h"

#include <QThread>

#include "platform/archive/CabWrite.h"
#include "platform/archive/ZipWrite.h"

namespace vardex::distribute {

void Feed::line(const LogEntry& entry) {
  QMutexLocker lock(&mutex_);
  lines_.append(entry);
}

void Feed::progress(int done, int total) {
  QMutexLocker lock(&mutex_);
  done_ = done;
  total_ = total;
}

Feed::Taken Feed::take() {
  QMutexLocker lock(&mutex_);
  // Each log line is handed out once, while the progress figures stay and are returned again by
  // the next call.
  Taken out{std::move(lines_), done_, total_};
  lines_.clear();
  return out;
}

void BatchJob::run(Feed& feed) {
  // Publishes the total before the first file is done, so a reader can already show 0 of n.
  feed.progress(0, batch_->total());
  result_ = batch_->run({[&feed](const LogEntry& e) { feed.line(e); },
                         [&feed](int done, int total) { feed.progress(done, total); }});
}

void ArchiveJob::run(Feed& feed) {
  const auto progress = [&feed](int done, int total) { feed.progress(done, total); };
  feed.progress(0, static_cast<int>(files_.size()));
  result_ = kind_ == Kind::Zip ? archive::writeZip(files_, target_, progress, &stop_)
                               : archive::writeCab(files_, target_, progress, &stop_);
}

Distribute1::Distribute1(std::unique_ptr<Job> job, QObject* parent)
    : QObject(parent), job_(std::move(job)) {}

Distribute1::~Distribute1() {
  if (!thread_) return;
  // The thread's function uses job_ and feed_ through this, so it has to end before the members
  // are destroyed.
  stop();
  wait();
  delete thread_;
}

void Distribute1::start() {
  // thread_ is not reset after a run, so an object runs its job at most once.
  if (thread_) return;
  thread_ = QThread::create([this] {
    try {
      job_->run(feed_);
    } catch (const std::exception&) {
      // A job reports its failures in its result; nothing may leave the thread.
    }
  });
  thread_->setObjectName(QStringLiteral("Distribute1"));
  // The signal is raised on the worker thread; queuing it makes finished run in the thread this
  // object lives in.
  connect(thread_, &QThread::finished, this, &Distribute1::finished, Qt::QueuedConnection);
  thread_->start();
}

void Distribute1::stop() { job_->stop(); }

void Distribute1::wait() {
  if (thread_) thread_->wait();
}

bool Distribute1::isRunning() const { return thread_ && thread_->isRunning(); }

}  // namespace vardex::distribute
