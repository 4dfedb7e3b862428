#pragma once
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/archive/ZipExtract.h"

class QWidget;

namespace archive {

// Runs one extraction on a worker thread so the window keeps answering. When it takes longer
// than a moment a progress window ("ExtractProgress") with a Stop button shows; Stop lets the
// worker remove the file it was writing and end. `finished` arrives on the window's thread.
class ExtractTask : public QObject {
  Q_OBJECT
 public:
  using Work = std::function<ExtractResult(ExtractProgress&)>;

  ExtractTask(QWidget* parent, const QString& title, const QString& label, Work work);
  // Stops the work and waits for the worker: it never outlives its window.
  ~ExtractTask() override;

  void start();
  void stop();
  bool isRunning() const { return watcher_.isRunning(); }
  QProgressDialog* progressWindow() const { return dialog_; }

 signals:
  void finished(const archive::ExtractResult& result);

 private:
  void update();

  Work work_;
  std::shared_ptr<ExtractProgress> progress_ = std::make_shared<ExtractProgress>();
  QFutureWatcher<ExtractResult> watcher_;
  QTimer timer_;
  QPointer<QProgressDialog> dialog_;
};

}  // namespace archive
