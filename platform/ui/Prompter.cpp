/*
 * Routes message boxes, file dialogs, text prompts and desktop hand-overs through one replaceable
 * object. The free functions call prompter() afresh each time, which returns the object last given
 * to setPrompter or, when that is null, a DesktopPrompter built on first use. DesktopPrompter
 * answers with modal Qt dialogs or QDesktopServices; printing goes through a function pointer that
 * setPrinterChooser must have set first. Both pointers live in function-local statics and are read
 * and written without a lock.
 */
#include "platform/ui/Prompter.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

QMessageBox::StandardButton DesktopPrompter::message(QWidget* parent, QMessageBox::Icon icon,
                                                     const QString& title, const QString& text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, title, text, buttons, parent);
  // NoButton leaves the choice of default to Qt.
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  // exec() returns the value of the button pressed. Escape counts as a press of Qt's escape
  // button, so a box with Ok alone answers Ok either way.
  return QMessageBox::StandardButton(box.exec());
}

int DesktopPrompter::choice(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                            const QString& text, const QStringList& buttons, int defaultIndex,
                            int escapeIndex) {
  QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
  QList<QPushButton*> pushed;
  // Qt may lay the buttons out by role in the platform's order, so the result is looked up in this
  // list, not by position on screen.
  for (int i = 0; i < buttons.size(); ++i)
    pushed << box.addButton(buttons[i], i == escapeIndex ? QMessageBox::RejectRole
                                                         : QMessageBox::AcceptRole);
  // An index outside the list, such as -1, sets no default.
  if (defaultIndex >= 0 && defaultIndex < pushed.size()) box.setDefaultButton(pushed[defaultIndex]);
  if (escapeIndex >= 0 && escapeIndex < pushed.size()) box.setEscapeButton(pushed[escapeIndex]);
  box.exec();
  // The clicked button is null, or not in the list, when none of ours was pressed; indexOf then
  // gives -1 and escapeIndex is returned. With "Add", "Replace…", "Cancel" and escapeIndex 2,
  // "Replace…" gives 1 and Escape gives 2.
  const int index = int(pushed.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
  return index >= 0 ? index : escapeIndex;
}

QString DesktopPrompter::openFileName(QWidget* parent, const QString& caption,
                                      const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString DesktopPrompter::openFileNameWith(QWidget* parent, const QString& caption,
                                          const QString& folder, const QString& filter,
                                          const QString& selectedFilter) {
  // Qt reads the starting filter from this variable and writes the user's pick back into it; the
  // copy keeps that from the caller, who gets only the file name.
  QString chosen = selectedFilter;
  return QFileDialog::getOpenFileName(parent, caption, folder, filter, &chosen);
}

QStringList DesktopPrompter::openFileNames(QWidget* parent, const QString& caption,
                                           const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

QString DesktopPrompter::newFileName(QWidget* parent, const QString& caption, const QString& path,
                                     const QString& filter) {
  // The name returned may belong to an existing file, so the caller has to check before writing.
  return QFileDialog::getSaveFileName(parent, caption, path, filter, nullptr,
                                      QFileDialog::DontConfirmOverwrite);
}

QString DesktopPrompter::replacingFileName(QWidget* parent, const QString& caption,
                                           const QString& path, const QString& filter,
                                           QString* selectedFilter) {
  // Unlike newFileName, this also hands back the filter the user picked.
  return QFileDialog::getSaveFileName(parent, caption, path, filter, selectedFilter,
                                      QFileDialog::DontConfirmOverwrite);
}

QString DesktopPrompter::saveFileName(QWidget* parent, const QString& caption, const QString& path,
                                      const QString& filter, QString* selectedFilter) {
  // With default options the dialog itself asks before it returns a name that is taken.
  return QFileDialog::getSaveFileName(parent, caption, path, filter, selectedFilter);
}

namespace {

// A save dialog that hands back a typed name holding wildcards instead of filtering its view
// with it.
class PatternDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  // Stays empty unless accept() met a wildcard, which is how patternFileName tells the two ways of
  // accepting apart.
  QString typed;

  void accept() override {
    // This is the name of the line edit in Qt's own dialog; a native dialog has none. When it is
    // not found the text is empty and the normal accept runs.
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = edit ? edit->text() : QString();
    if (text.contains(u'*') || text.contains(u'?')) {
      // A relative pattern is resolved against the folder on view: "scan*.png" in /home/pics
      // becomes "/home/pics/scan*.png".
      typed = QFileInfo(text).isAbsolute() ? text : directory().absoluteFilePath(text);
      // Closes the dialog past QFileDialog::accept(), which would use the pattern as a filter and
      // stay open.
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
  }
};

}  // namespace

QString DesktopPrompter::patternFileName(QWidget* parent, const QString& caption,
                                         const QString& path, const QString& filter) {
  PatternDialog dialog(parent, caption, QString(), filter);
  // Has to come before the other settings, and without the non-native option PatternDialog::accept
  // could not read the typed name.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QFileInfo start(path);
  // An existing folder opens with no name proposed; any other path is split, so "/a/b/c.png" opens
  // /a/b and proposes "c.png". An empty path leaves the start to Qt.
  if (!path.isEmpty() && start.isDir()) {
    dialog.setDirectory(path);
  } else if (!path.isEmpty()) {
    dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return QString();
  // Checked before selectedFiles(), since a pattern skipped the dialog's normal handling of the
  // name.
  if (!dialog.typed.isEmpty()) return dialog.typed;
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

QString DesktopPrompter::existingFolder(QWidget* parent, const QString& caption,
                                        const QString& folder) {
  return QFileDialog::getExistingDirectory(parent, caption, folder);
}

int DesktopPrompter::exec(QDialog* dialog) { return dialog->exec(); }

std::optional<QString> DesktopPrompter::textInput(QWidget* parent, const QString& caption,
                                                  const QString& prompt, const QString& text) {
  bool ok = false;
  const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
  // The flag tells cancelling from confirming an empty box: the latter returns an empty string,
  // not nullopt.
  if (!ok) return std::nullopt;
  return answer;
}

bool DesktopPrompter::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

namespace {
// Being local to the function, the pointer is ready even when another file's static initialiser
// sets it before main().
PrinterChooser& printerChooser() {
  static PrinterChooser chooser = nullptr;
  return chooser;
}
}  // namespace

void setPrinterChooser(PrinterChooser chooser) { printerChooser() = chooser; }

bool DesktopPrompter::choosePrinter(QWidget* parent, QPrinter* printer) {
  // With no chooser installed this returns false and shows nothing.
  const PrinterChooser chooser = printerChooser();
  return chooser && chooser(parent, printer);
}

namespace {
// Returns a reference to the pointer, so prompter() reads and setPrompter() writes the same
// variable.
Prompter*& installed() {
  static Prompter* p = nullptr;
  return p;
}
}  // namespace

Prompter& prompter() {
  static DesktopPrompter desktop;
  Prompter* p = installed();
  // The installed object is not owned and is used as long as the pointer is set, so it must
  // outlive that time or be replaced with nullptr first.
  return p ? *p : desktop;
}

void setPrompter(Prompter* p) { installed() = p; }

void information(QWidget* parent, const QString& title, const QString& text) {
  prompter().message(parent, QMessageBox::Information, title, text, QMessageBox::Ok,
                     QMessageBox::Ok);
}

void warning(QWidget* parent, const QString& title, const QString& text) {
  prompter().message(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void critical(QWidget* parent, const QString& title, const QString& text) {
  prompter().message(parent, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

// With the default Yes and No, closing the box answers No, because Qt takes a sole No button as
// the one for Escape.
QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton) {
  return prompter().message(parent, QMessageBox::Question, title, text, buttons, defaultButton);
}

}  // namespace ui
