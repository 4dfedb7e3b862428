#include "brontel/print/PrintStart.h"

#include <QPrinter>
#include <QWidget>

#include "platform/ui/Prompter.h"

namespace brontel {

print::PrintRun* startPrint(QWidget* owner, print::Body body) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!ui::prompter().choosePrinter(owner, printer.get())) return nullptr;
  auto* run = new print::PrintRun(std::move(printer), std::move(body), owner);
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

}  // namespace brontel
