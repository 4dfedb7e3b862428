/*
 * Holds the steps that prints share: choosing a printer and wrapping the body in a run, reporting
 * the outcome, and switching a dialog's controls between printing and idle. The caller makes its
 * connections and then calls start on the run itself.
 */
#include "brontel/print/PrintStart.h"

#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>

#include "platform/ui/Prompter.h"

namespace brontel {

print::PrintRun* startPrint(QWidget* owner, print::Body body) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!ui::prompter().choosePrinter(owner, printer.get())) return nullptr;
  auto* run = new print::PrintRun(std::move(printer), std::move(body), owner);
  // The run frees itself once finished, so callers hold it in a QPointer and never delete it.
  QObject::connect(run, &print::PrintRun::finished, run, &QObject::deleteLater);
  return run;
}

QString reportOutcome(QWidget* owner, const QString& title, const print::Outcome& outcome) {
  const QString text = print::describe(outcome);
  if (outcome.status == print::Outcome::Status::Failed)
    ui::warning(owner, title, text.isEmpty() ? QStringLiteral("The print failed.") : text);
  else if (outcome.status == print::Outcome::Status::Empty)
    ui::information(owner, title, text);
  return text;
}

void RunControls::showRunning(print::PrintRun* run) const {
  ok->setEnabled(false);
  cancel->setText(QStringLiteral("Stop"));
  dialog->setCursor(Qt::WaitCursor);
  progress->setText(QStringLiteral("Printing..."));
  QObject::connect(run, &print::PrintRun::progress, progress, &QLabel::setText);
}

// The progress text is left as it is, for the caller to replace with the outcome.
void RunControls::showIdle() const {
  ok->setEnabled(true);
  cancel->setText(QStringLiteral("Cancel"));
  dialog->unsetCursor();
}

}  // namespace brontel
