#pragma once
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/curl/Transfer.h"

namespace net {

// How a job ended, handed to its completion on the session's own thread.
struct Outcome {
  bool ok = true;
  bool stopped = false;
  QString error;  // the reason shown to the user when !ok
};

// A libcurl session on a named worker thread. Jobs run one after another in the order they
// were queued, all on the same handle (see Transfer); each job's completion runs on the thread
// that owns the session (the window's), so a window only ever touches its widgets there.
// Stop aborts the running job and drops the queued ones; they complete with stopped set.
class Session : public QObject {
  Q_OBJECT
 public:
  using Work = std::function<void(Transfer&)>;  // runs on the worker; throws Error on failure
  using Done = std::function<void(const Outcome&)>;

  explicit Session(const QString& threadName, QObject* parent = nullptr);
  ~Session() override;  // stops, ends the connections, joins the worker

  // Applies to jobs queued from now on.
  void setTls(const TlsSettings& tls);
  TlsSettings tls() const;

  // Queues work; done (may be empty) runs afterwards on this object's thread. Returns the
  // job's number, also carried by progress().
  quint64 enqueue(Work work, Done done = {});
  // Queues the end of every connection of the session (POP3 deletions take effect here).
  quint64 closeConnections(Done done = {});

  void stop();
  bool busy() const { return pending_.load() > 0; }

 signals:
  // Bytes moved by the running job (uploads count what was sent).
  void progress(quint64 job, qint64 done, qint64 total);
  // The queue ran empty.
  void idle();

 private:
  struct Job {
    quint64 id;
    quint64 generation;
    TlsSettings tls;
    Work work;
    Done done;
  };
  void run();
  void complete(const Job& job, const Outcome& outcome);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  TlsSettings tls_;
  bool quit_ = false;
  quint64 nextId_ = 1;
  std::atomic<quint64> generation_{0};
  std::atomic<int> pending_{0};
  QString threadName_;
  std::thread worker_;
};

}  // namespace net
