/*
 * Stands in for the user in tests: each dialog request is answered at once from queues the test
 * fills beforehand, and most requests are recorded for later checks. Answers leave a queue from
 * the front, so they must be queued in the order the program asks. Open, save and folder requests
 * draw on the same queue of paths. An empty queue gives a default answer or a cancel, so nothing
 * waits.
 */
#include "tests/support/ScriptedPrompter.h"

#include <QDialog>
#include <QPageSize>
#include <QPrinter>

namespace testing_support {

ScriptedPrompter::ScriptedPrompter() { ui::setPrompter(this); }

// Null is installed here, not whichever prompter was set before this one.
ScriptedPrompter::~ScriptedPrompter() { ui::setPrompter(nullptr); }

QMessageBox::StandardButton ScriptedPrompter::message(QWidget*, QMessageBox::Icon icon,
                                                      const QString& title, const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton) {
  messages.append({icon, title, text, {}});
  // Runs after the message is recorded but before the queue is read, so the callback can still add
  // the answer to this very message.
  if (onMessage) onMessage(messages.last());
  if (!answers.isEmpty()) return answers.takeFirst();
  if (defaultButton != QMessageBox::NoButton) return defaultButton;
  if (buttons & QMessageBox::Ok) return QMessageBox::Ok;
  if (buttons & QMessageBox::Yes) return QMessageBox::Yes;
  return QMessageBox::NoButton;
}

int ScriptedPrompter::choice(QWidget*, QMessageBox::Icon icon, const QString& title,
                             const QString& text, const QStringList& buttons, int defaultIndex,
                             int escapeIndex) {
  messages.append({icon, title, text, buttons});
  if (choices.isEmpty()) return defaultIndex;
  // The caption must match exactly: with buttons Save, Discard, Cancel, a queued "Discard" gives
  // 1.
  const qsizetype pressed = buttons.indexOf(choices.takeFirst());
  // A caption the box does not offer is a test that expected another question: it cancels.
  return pressed >= 0 ? int(pressed) : escapeIndex;
}

QString ScriptedPrompter::openFileName(QWidget*, const QString&, const QString& folder,
                                      const QString& filter) {
  lastOpenFolder = folder;
  lastOpenFilter = filter;
  return files.isEmpty() ? QString() : files.takeFirst();
}

QStringList ScriptedPrompter::openFileNames(QWidget*, const QString&, const QString&,
                                            const QString&) {
  return fileLists.isEmpty() ? QStringList() : fileLists.takeFirst();
}

QString ScriptedPrompter::saveFileName(QWidget*, const QString& caption, const QString& path,
                                       const QString& filter, QString* selectedFilter) {
  // Recorded before the filter is changed below, so the entry keeps the one first offered.
  saveDialogs.append({caption, filter, selectedFilter ? *selectedFilter : QString(), path});
  // A null selectedFilter, as newFileName passes, uses up no queued filter.
  if (selectedFilter && !selectedFilters.isEmpty()) {
    const QString wanted = selectedFilters.takeFirst();
    // From "PNG (*.png);;JPEG (*.jpg)", a queued "JPEG" picks "JPEG (*.jpg)"; without a match the
    // offered filter stays.
    for (const QString& offered : filter.split(QStringLiteral(";;")))
      if (offered.startsWith(wanted)) *selectedFilter = offered;
  }
  return files.isEmpty() ? QString() : files.takeFirst();
}

QString ScriptedPrompter::existingFolder(QWidget*, const QString&, const QString&) {
  return files.isEmpty() ? QString() : files.takeFirst();
}

int ScriptedPrompter::exec(QDialog* dialog) {
  dialogsShown << dialog->objectName();
  return onExec ? onExec(dialog) : int(QDialog::Rejected);
}

bool ScriptedPrompter::openUrl(const QUrl& url) {
  openedUrls << url;
  return openUrlResult;
}

QStringList ScriptedPrompter::texts() const {
  QStringList out;
  for (const Message& m : messages) out << m.text;
  return out;
}

bool ScriptedPrompter::choosePrinter(QWidget*, QPrinter* printer) {
  ++printersChosen;
  // A cancelled choice is counted too, but leaves the printer untouched.
  if (printFiles.isEmpty()) return false;
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(printFiles.takeFirst());
  printer->setPageSize(printerPageSize == QLatin1String("Letter") ? QPageSize(QPageSize::Letter)
                                                                  : QPageSize(QPageSize::A4));
  printer->setFullPage(true);
  return true;
}

}  // namespace testing_support
