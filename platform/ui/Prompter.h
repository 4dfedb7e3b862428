#pragma once
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace ui {

// Everything that would block on the user or leave the program goes through one Prompter, so
// tests put a scripted one in its place and never wait on a modal dialog.
class Prompter {
 public:
  virtual ~Prompter() = default;

  virtual QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon,
                                              const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) = 0;
  // A question whose buttons say what they do ("Add", "Replace…", "Cancel"): returns the index
  // of the button pressed in buttons; escapeIndex when the box was closed any other way.
  virtual int choice(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                     const QString& text, const QStringList& buttons, int defaultIndex,
                     int escapeIndex) {
    (void)parent, (void)icon, (void)title, (void)text, (void)buttons, (void)defaultIndex;
    return escapeIndex;
  }
  virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                               const QString& filter) = 0;
  virtual QStringList openFileNames(QWidget* parent, const QString& caption,
                                    const QString& folder, const QString& filter) = 0;
  virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& path,
                               const QString& filter, QString* selectedFilter) = 0;
  // An open dialog that starts with one entry of its filter chosen.
  virtual QString openFileNameWith(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter, const QString& selectedFilter) {
    (void)selectedFilter;
    return openFileName(parent, caption, folder, filter);
  }
  // A name for a file that will not replace what is there (a move, a rename): the dialog does
  // not ask "replace?" since the caller refuses a name that is taken.
  virtual QString newFileName(QWidget* parent, const QString& caption, const QString& path,
                              const QString& filter) {
    return saveFileName(parent, caption, path, filter, nullptr);
  }
  // A name for a file whose replacement the caller asks about itself, in its own words (or
  // refuses): the dialog does not ask as well.
  virtual QString replacingFileName(QWidget* parent, const QString& caption, const QString& path,
                                    const QString& filter, QString* selectedFilter) {
    return saveFileName(parent, caption, path, filter, selectedFilter);
  }
  // A name that may hold "*" or "?" (a pattern for numbered names): what the user typed comes
  // back as typed, where a file dialog would take it for a filter of its view.
  virtual QString patternFileName(QWidget* parent, const QString& caption, const QString& path,
                                  const QString& filter) {
    return newFileName(parent, caption, path, filter);
  }
  virtual QString existingFolder(QWidget* parent, const QString& caption,
                                 const QString& folder) = 0;
  // Runs one of our own dialogs modally and returns its result code.
  virtual int exec(QDialog* dialog) = 0;
  // A line of text in a small box starting from text; nullopt when cancelled.
  virtual std::optional<QString> textInput(QWidget* parent, const QString& caption,
                                           const QString& prompt, const QString& text) = 0;
  // Hands a file or web address to the desktop ("open with" the associated program).
  virtual bool openUrl(const QUrl& url) = 0;
  // Lets the user choose where a print goes (a printer, or a PDF file) and sets up printer;
  // false when cancelled.
  virtual bool choosePrinter(QWidget* parent, QPrinter* printer) {
    (void)parent;
    (void)printer;
    return false;
  }
};

// The real thing: Qt's dialogs and QDesktopServices.
class DesktopPrompter : public Prompter {
 public:
  QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon,
                                      const QString& title, const QString& text,
                                      QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton) override;
  int choice(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
             const QStringList& buttons, int defaultIndex, int escapeIndex) override;
  QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) override;
  QStringList openFileNames(QWidget* parent, const QString& caption, const QString& folder,
                            const QString& filter) override;
  QString saveFileName(QWidget* parent, const QString& caption, const QString& path,
                       const QString& filter, QString* selectedFilter) override;
  QString newFileName(QWidget* parent, const QString& caption, const QString& path,
                      const QString& filter) override;
  QString replacingFileName(QWidget* parent, const QString& caption, const QString& path,
                            const QString& filter, QString* selectedFilter) override;
  QString openFileNameWith(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter, const QString& selectedFilter) override;
  QString patternFileName(QWidget* parent, const QString& caption, const QString& path,
                          const QString& filter) override;
  QString existingFolder(QWidget* parent, const QString& caption, const QString& folder) override;
  int exec(QDialog* dialog) override;
  std::optional<QString> textInput(QWidget* parent, const QString& caption, const QString& prompt,
                                   const QString& text) override;
  bool openUrl(const QUrl& url) override;
  bool choosePrinter(QWidget* parent, QPrinter* printer) override;
};

// Qt's print dialog comes from Qt's printing library, which a program that never prints does not
// load: DesktopPrompter::choosePrinter shows the dialog installed here (platform_ui_print's
// installPrintDialog does it), and without one it answers as if the user had cancelled.
using PrinterChooser = bool (*)(QWidget* parent, QPrinter* printer);
void setPrinterChooser(PrinterChooser chooser);

// The prompter in use; a DesktopPrompter unless a test installed another.
Prompter& prompter();
// Installs p (not owned; nullptr puts the desktop one back).
void setPrompter(Prompter* p);

// Shorthands for the common message boxes.
void information(QWidget* parent, const QString& title, const QString& text);
void warning(QWidget* parent, const QString& title, const QString& text);
void critical(QWidget* parent, const QString& title, const QString& text);
// Yes/No question; returns the button pressed.
QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons =
                                         QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

}  // namespace ui
