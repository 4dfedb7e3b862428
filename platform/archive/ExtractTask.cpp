#include "platform/archive/ExtractTask.h"

#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>

namespace archive {

ExtractTask::ExtractTask(QWidget* parent, const QString& title, const QString& label, Work work)
    : QObject(parent), work_(std::move(work)) {
  dialog_ = new QProgressDialog(label, QStringLiteral("Stop"), 0, 1000, parent);
  dialog_->setObjectName(QStringLiteral("ExtractProgress"));
  dialog_->setWindowTitle(title);
  dialog_->setWindowModality(Qt::NonModal);
  dialog_->setMinimumDuration(700);
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  dialog_->reset();  // no showing before start()
  connect(dialog_, &QProgressDialog::canceled, this, &ExtractTask::stop);
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, &ExtractTask::update);
  connect(&watcher_, &QFutureWatcherBase::finished, this, [this] {
    timer_.stop();
    // Gone before the result is told: a box shown from `finished` runs its own event loop, in
    // which a deferred delete never happens, and the dialog's own timer would show it over the
    // box when the work ended before the dialog's delay.
    delete dialog_.data();
    emit finished(watcher_.result());
  });
}

ExtractTask::~ExtractTask() {
  progress_->stop = true;
  watcher_.waitForFinished();
}

void ExtractTask::start() {
  dialog_->setValue(0);  // starts the dialog's own clock for its minimum duration
  timer_.start();
  // The worker shares only the progress block and its own copy of the work.
  watcher_.setFuture(QtConcurrent::run([work = work_, progress = progress_] { return work(*progress); }));
}

void ExtractTask::stop() { progress_->stop = true; }

void ExtractTask::update() {
  if (!dialog_ || progress_->stop.load()) return;
  const qint64 total = progress_->total.load();
  const qint64 done = progress_->done.load();
  // Setting the lowest value again would restart the dialog's clock, so it would never show.
  const int value = total > 0 ? int(qMin<qint64>(999, done * 1000 / total)) : 0;
  if (value > dialog_->value()) dialog_->setValue(value);
}

}  // namespace archive
