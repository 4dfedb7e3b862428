#pragma once
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace safefile {
class StagedFile;
}

class QPrinter;
class QThread;

namespace print {

class PrintJob;

// How a print job ended.
struct Outcome {
  enum class Status { Printed, Empty, Stopped, Failed };
  Status status = Status::Failed;
  QString message;  // why it failed, or what there was nothing of
  int pages = 0;
};

// What a job body gets besides its PrintJob: the stop flag to test between lines and a way to
// tell the window how far it is.
class RunContext {
 public:
  explicit RunContext(std::function<void(const QString&)> report) : report_(std::move(report)) {}
  bool stopped() const { return stop_.load(); }
  void requestStop() { stop_ = true; }
  void report(const QString& text) const {
    if (report_) report_(text);
  }
  const std::atomic<bool>& stopFlag() const { return stop_; }

 private:
  std::atomic<bool> stop_{false};
  std::function<void(const QString&)> report_;
};

// A job body: runs on the worker thread with copies of everything it reads. It begins the
// document only when it has something to print, and returns Empty (with a message) otherwise.
using Body = std::function<Outcome(PrintJob& job, RunContext& context)>;

// Runs one print job on a thread of its own. Whatever happens the document is ended (or
// dropped when stopped or failed) before finished() is sent. Output to a PDF file goes to a
// temporary name in the same folder and is renamed into place only when complete, so a stopped
// or failed job leaves no file and never replaces an older one.
class PrintRun : public QObject {
  Q_OBJECT
 public:
  PrintRun(std::unique_ptr<QPrinter> printer, Body body, QObject* parent = nullptr);
  // Stops a running job and waits for its thread.
  ~PrintRun() override;

  void start();
  // Asks the job to stop at its next line; the printer's job is dropped.
  void stop();
  bool isRunning() const;
  const Outcome& outcome() const { return outcome_; }
  QString outputFile() const { return finalPath_; }

 signals:
  // Sent on the window's thread.
  void progress(const QString& text);
  void finished(const print::Outcome& outcome);

 private:
  void run();
  void settleOutput();

  std::unique_ptr<QPrinter> printer_;
  Body body_;
  RunContext context_;
  QThread* thread_ = nullptr;
  Outcome outcome_;
  QString finalPath_;
  std::unique_ptr<safefile::StagedFile> part_;  // the PDF being written, beside finalPath_
  QString notStaged_;  // why no part file could be made: nothing is printed then
};

// A short text for an outcome ("Printed 3 pages", the failure, ...).
QString describe(const Outcome& outcome);

}  // namespace print

Q_DECLARE_METATYPE(print::Outcome)
