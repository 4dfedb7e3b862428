#pragma once
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "brontel/print/PrintCommands.h"
#include "brontel/print/TPrintFle1.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/PdfProbe.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

namespace brontel_tests {

// A started main window whose prints go to PDF files in its data root.
struct PrintWindow : StartedWindow {
  brontel::TPrintFle1* dialog() const { return window->printing()->PrintFle1(); }
  QString pdf(const QString& name) const { return path(name); }

  // Presses OK of the Print Files dialog with the print going to pdfName, and waits for it.
  print::Outcome printTo(const QString& pdfName) {
    prompter.printFiles << pdf(pdfName);
    QSignalSpy done(dialog(), &brontel::TPrintFle1::printFinished);
    dialog()->findChild<QPushButton*>("OKBtn")->click();
    if (!done.wait(testing_support::kPatientMs)) return {print::Outcome::Status::Failed, "timed out"};
    return done.first().first().value<print::Outcome>();
  }
};

}  // namespace brontel_tests
