#pragma once
#include <QString>

#include "platform/print/PrintRun.h"

class QLabel;
class QPushButton;
class QWidget;

namespace brontel {

// Asks (through the dialog seam) where the print goes, then starts body on a run owned by
// owner. Null when the user cancelled the choice: nothing was started.
print::PrintRun* startPrint(QWidget* owner, print::Body body);

// Tells the user how a run ended: a failure as a warning, an empty job as information; a
// printed job only in the returned status text.
QString reportOutcome(QWidget* owner, const QString& title, const print::Outcome& outcome);

// What a print dialog shows while a run goes: OK off, Cancel reading "Stop", the wait cursor and
// the run's progress in the label; and how it comes back when the run ends.
struct RunControls {
  QWidget* dialog;
  QPushButton* ok;
  QPushButton* cancel;
  QLabel* progress;
  void showRunning(print::PrintRun* run) const;
  void showIdle() const;
};

}  // namespace brontel
