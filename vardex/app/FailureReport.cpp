/*
 * Reports a failure in both the status bar and a message box, and words the sentence for failures
 * about a file.
 */
#include "vardex/app/FailureReport.h"

#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/FrameHost.h"

namespace vardex {

void showFailure(FrameHost& host, QWidget* parent, const QString& status, const QString& message) {
  host.setStatusPanel(0, status);
  ui::warning(parent ? parent : host.frameWidget(), applicationTitle(), message);
}

// reason is taken by value so it can be trimmed here: "Disk full..." ends as "Disk full", and a
// reason of dots alone becomes empty and gets the short form.
QString failureText(const QString& path, const QString& what, QString reason) {
  while (reason.endsWith(u'.')) reason.chop(1);
  if (reason.isEmpty()) return QStringLiteral("%1 could not be %2.").arg(path, what);
  // One arg call with all three values keeps a "%2" inside a path from being replaced.
  return QStringLiteral("%1 could not be %2: %3.").arg(path, what, reason);
}

}  // namespace vardex
