#include "platform/print/PrintRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QThread>

#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/print/PrintJob.h"
#include "platform/safefile/Replace.h"

namespace print {

namespace {

// The PDF engine does not tell when its writes fail (a full disk, a size limit): a document is
// complete only when its end marker reached the file.
bool pdfWrittenWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  if (!file.seek(std::max<qint64>(0, size - 1024))) return false;
  return file.readAll().contains("%%EOF");
}

// Why a PDF came out cut off, as far as can be told afterwards: the engine keeps the system's
// reason to itself.
QString cutOffMessage(const QString& target) {
  struct statvfs disk {};
  const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
  if (::statvfs(folder.constData(), &disk) == 0 && disk.f_bavail == 0)
    return safefile::couldNotWrite(target, ENOSPC);
  return QStringLiteral("%1 could not be written: the PDF could not be finished (the disk may be "
                        "full or the file too large).").arg(target);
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
    // A name of our own beside the target: renaming it into place replaces atomically. Without
    // one nothing is printed, so the target is never written in place.
    part_ = std::make_unique<safefile::StagedFile>(finalPath_);
    if (part_->isValid()) {
      printer_->setOutputFileName(part_->path());
    } else {
      notStaged_ = part_->failure();
      part_.reset();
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
  if (!notStaged_.isEmpty()) {
    outcome_ = {Outcome::Status::Failed, notStaged_};
    return;
  }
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
  if (!part_) return;
  if (outcome_.status == Outcome::Status::Printed && !pdfWrittenWhole(part_->path())) {
    outcome_ = {Outcome::Status::Failed, cutOffMessage(finalPath_), outcome_.pages};
    part_->cancel();
  } else if (outcome_.status == Outcome::Status::Printed) {
    // Synced, given the old file's mode (a new one the user's usual mode), renamed into place.
    if (!part_->commit()) outcome_ = {Outcome::Status::Failed, part_->failure(), outcome_.pages};
  } else {
    part_->cancel();
  }
  part_.reset();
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
