/*
 * Runs queued jobs one at a time on a worker thread, against the one Transfer that run() owns.
 * enqueue() adds a job under the mutex and wakes the worker; complete() posts the outcome back to
 * the Session's own thread. stop() empties the queue and raises the generation, which the running
 * job's stop check compares with its own.
 */
#include "platform/curl/Session.h"

#include <QMetaObject>
#include <QPointer>
#include <pthread.h>

namespace net {

Session::Session(const QString& threadName, QObject* parent)
    : QObject(parent), threadName_(threadName) {
  worker_ = std::thread([this] {
    // Linux keeps 15 characters of a thread's name.
    pthread_setname_np(pthread_self(), threadName_.left(15).toUtf8().constData());
    run();
  });
}

Session::~Session() {
  stop();
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void Session::setTls(const TlsSettings& tls) {
  std::lock_guard lock(mutex_);
  tls_ = tls;
}

TlsSettings Session::tls() const {
  std::lock_guard lock(mutex_);
  return tls_;
}

quint64 Session::enqueue(Work work, Done done) {
  quint64 id;
  {
    std::lock_guard lock(mutex_);
    id = nextId_++;
    // The TLS settings are copied here, so a later setTls() leaves jobs already queued as they
    // are.
    queue_.push_back(Job{id, generation_.load(), tls_, std::move(work), std::move(done)});
    ++pending_;
  }
  wake_.notify_one();
  return id;
}

quint64 Session::closeConnections(Done done) {
  return enqueue([](Transfer& t) { t.close(); }, std::move(done));
}

void Session::stop() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    ++generation_;
    dropped.swap(queue_);
  }
  for (const Job& job : dropped) complete(job, Outcome{false, true, QStringLiteral("Stopped.")});
}

void Session::complete(const Job& job, const Outcome& outcome) {
  // Always delivered through the event loop, so a completion never runs inside stop() or
  // enqueue() of its caller.
  QPointer<Session> self(this);
  Done done = job.done;
  QMetaObject::invokeMethod(
      this,
      [self, done, outcome] {
        if (!self) return;
        if (done) done(outcome);
        // Counted down after the callback: one that enqueues another job takes the count from 1 to
        // 2 and back to 1, so idle waits for that job.
        if (--self->pending_ == 0) emit self->idle();
      },
      Qt::QueuedConnection);
}

void Session::run() {
  Transfer transfer;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
      if (quit_ && queue_.empty()) break;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    Outcome outcome;
    // A stop() after the pop no longer finds this job in the queue; the changed generation catches
    // it.
    if (job.generation != generation_.load()) {
      outcome = Outcome{false, true, QStringLiteral("Stopped.")};
    } else {
      transfer.setTls(job.tls);
      const quint64 generation = job.generation;
      transfer.setStopCheck([this, generation] { return generation_.load() != generation; });
      qint64 lastPercent = -1;
      const quint64 id = job.id;
      transfer.setProgress([this, id, &lastPercent](qint64 done, qint64 total) {
        // An unknown total gives -1, the starting value, so nothing is emitted; 50 and 51 of 200
        // both give 25, so the second is skipped.
        const qint64 percent = total > 0 ? done * 100 / total : -1;
        if (percent == lastPercent) return;
        lastPercent = percent;
        emit progress(id, done, total);
      });
      try {
        job.work(transfer);
      } catch (const Error& e) {
        outcome = Outcome{false, e.stopped(), e.message()};
        // After a failure the connection's state is unknown; the next job starts afresh.
        if (e.stopped()) transfer.close();
      } catch (const std::exception& e) {
        outcome = Outcome{false, false, QString::fromLocal8Bit(e.what())};
      }
      // The callback refers to lastPercent, which ends with this pass of the loop.
      transfer.setProgress({});
    }
    complete(job, outcome);
  }
  transfer.close();
}

}  // namespace net
