#include "platform/print/PrintRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/print/PrintJob.h"

namespace print {

namespace {

// The PDF engine does not tell when its writes fail (a full disk, a size limit): a document is
// complete only when its end marker reached the file and the file reached the disk.
bool pdfWrittenWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  if (!file.seek(std::max<qint64>(0, size - 1024))) return false;
  if (!file.readAll().contains("%%EOF")) return false;
  return ::fsync(file.handle()) == 0;
}

}  // namespace

PrintRun::PrintRun(std::unique_ptr<QPrinter> printer, Body body, QObject* parent)
    : QObject(parent),
      printer_(std::move(printer)),
      body_(std::move(body)),
      context_([this](const QString& text) { emit progress(text); }) {
  qRegisterMetaType<print::Outcome>();
}

PrintRun::~PrintRun() {
  if (thread_) {
    context_.requestStop();
    thread_->wait();
    delete thread_;
    // A run dropped before its end leaves no part file behind (a finished one has none left).
    settleOutput();
  }
}

void PrintRun::start() {
  if (thread_) return;
  if (printer_->outputFormat() == QPrinter::PdfFormat) {
    finalPath_ = printer_->outputFileName();
    // A name of our own beside the target: renaming it into place replaces atomically.
    QTemporaryFile part(QFileInfo(finalPath_).absolutePath() + QStringLiteral("/.printing-XXXXXX.pdf"));
    part.setAutoRemove(false);
    if (part.open()) {
      partPath_ = part.fileName();
      part.close();
      printer_->setOutputFileName(partPath_);
    }
  }
  thread_ = QThread::create([this] { run(); });
  connect(thread_, &QThread::finished, this, [this] {
    settleOutput();
    emit finished(outcome_);
  });
  thread_->start();
}

void PrintRun::stop() { context_.requestStop(); }

bool PrintRun::isRunning() const { return thread_ && !thread_->isFinished(); }

void PrintRun::run() {
  PrintJob job(printer_.get(), printer_.get());
  Outcome result;
  try {
    result = body_(job, context_);
  } catch (const std::exception& e) {
    result = {Outcome::Status::Failed, QString::fromUtf8(e.what())};
  } catch (...) {
    result = {Outcome::Status::Failed, QStringLiteral("The print job failed.")};
  }
  if (result.status == Outcome::Status::Printed && context_.stopped()) result.status = Outcome::Status::Stopped;
  result.pages = job.pages();
  if (result.status == Outcome::Status::Printed) {
    if (!job.end()) result = {Outcome::Status::Failed, job.errorString(), job.pages()};
  } else {
    job.abort();
  }
  outcome_ = result;
}

void PrintRun::settleOutput() {
  if (partPath_.isEmpty()) return;
  if (outcome_.status == Outcome::Status::Printed && !pdfWrittenWhole(partPath_)) {
    outcome_ = {Outcome::Status::Failed,
                QStringLiteral("The printed file %1 could not be written whole (is the disk full?).").arg(finalPath_),
                outcome_.pages};
    QFile::remove(partPath_);
  } else if (outcome_.status == Outcome::Status::Printed) {
    if (std::rename(QFile::encodeName(partPath_).constData(), QFile::encodeName(finalPath_).constData()) != 0) {
      outcome_ = {Outcome::Status::Failed,
                  QStringLiteral("The printed file could not be saved as %1.").arg(finalPath_), outcome_.pages};
      QFile::remove(partPath_);
    }
  } else {
    QFile::remove(partPath_);
  }
  partPath_.clear();
}

QString describe(const Outcome& outcome) {
  switch (outcome.status) {
    case Outcome::Status::Printed:
      return outcome.pages == 1 ? QStringLiteral("Printed 1 page") : QStringLiteral("Printed %1 pages").arg(outcome.pages);
    case Outcome::Status::Stopped:
      return QStringLiteral("Printing stopped; nothing was sent to the printer");
    case Outcome::Status::Empty:
    case Outcome::Status::Failed:
      return outcome.message;
  }
  return {};
}

}  // namespace print
