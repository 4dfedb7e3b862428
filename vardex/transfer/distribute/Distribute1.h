#pragma once
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

#include "platform/archive/ArchiveWrite.h"
#include "vardex/transfer/distribute/Batch.h"

class QThread;

namespace vardex::distribute {

// What a running job leaves for the window: log lines and progress, taken in batches on the
// user-interface thread.
class Feed {
 public:
  void line(const LogEntry& entry);
  void progress(int done, int total);
  struct Taken {
    QList<LogEntry> lines;
    int done = 0;
    int total = 0;
  };
  Taken take();

 private:
  QMutex mutex_;
  QList<LogEntry> lines_;
  int done_ = 0;
  int total_ = 0;
};

// The work of one run, made on the user-interface thread with copies of what it needs and run on
// the worker's thread. stop() may come from any thread.
class Job {
 public:
  virtual ~Job() = default;
  virtual void run(Feed& feed) = 0;
  virtual void stop() = 0;
};

// A copy, move, rename or delete run.
class BatchJob : public Job {
 public:
  explicit BatchJob(std::unique_ptr<Batch> batch) : batch_(std::move(batch)) {}
  void run(Feed& feed) override;
  void stop() override { batch_->stop(); }
  const BatchResult& result() const { return result_; }
  Batch& batch() { return *batch_; }

 private:
  std::unique_ptr<Batch> batch_;
  BatchResult result_;
};

// A zip or cabinet file made of the list.
class ArchiveJob : public Job {
 public:
  enum class Kind { Zip, Cab };
  ArchiveJob(Kind kind, QStringList files, QString target)
      : kind_(kind), files_(std::move(files)), target_(std::move(target)) {}
  void run(Feed& feed) override;
  void stop() override { stop_ = true; }
  const archive::ArchiveWriteResult& result() const { return result_; }
  Kind kind() const { return kind_; }
  const QString& target() const { return target_; }

 private:
  Kind kind_;
  QStringList files_;
  QString target_;
  std::atomic_bool stop_{false};
  archive::ArchiveWriteResult result_;
};

// Runs one job on its own thread named "Distribute1". finished() arrives on the thread the
// worker lives on once the job has returned; destroying the worker stops the job after the
// file it is on and waits for it.
class Distribute1 : public QObject {
  Q_OBJECT
 public:
  explicit Distribute1(std::unique_ptr<Job> job, QObject* parent = nullptr);
  ~Distribute1() override;

  void start();
  void stop();
  // Blocks until the job has returned.
  void wait();
  bool isRunning() const;
  Feed& feed() { return feed_; }
  Job& job() { return *job_; }

 signals:
  void finished();

 private:
  std::unique_ptr<Job> job_;
  Feed feed_;
  QThread* thread_ = nullptr;
};

}  // namespace vardex::distribute
