#pragma once
#include <QList>
#include <QStringList>
#include <functional>

#include "platform/ui/Prompter.h"

namespace testing_support {

// A prompter for tests: records every message, answers from queues, never blocks.
// Installed for its lifetime.
class ScriptedPrompter : public ui::Prompter {
 public:
  struct Message {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QStringList buttons;  // the captions of a choice's buttons; empty for a plain message
  };

  ScriptedPrompter();
  ~ScriptedPrompter() override;

  // Answers, taken in order; when a queue is empty: the default button (or Ok / Yes),
  // an empty path, QDialog::Rejected.
  QList<QMessageBox::StandardButton> answers;
  // The captions pressed in choices, in order; when none is left, the default button.
  QStringList choices;
  QStringList files;         // openFileName, saveFileName, existingFolder
  QList<QStringList> fileLists;  // openFileNames
  QStringList selectedFilters;   // the offered filter each save dialog ends on, by its start
  struct SaveDialog {
    QString caption, filter, offeredFilter;
    QString path;  // the name the dialog starts with
    bool asksReplace = true;  // false: the caller asks about a file already there
  };
  QList<SaveDialog> saveDialogs;  // every save dialog shown, as it was offered
  // Called for each of our own modal dialogs; returns its result code. Default: Rejected.
  std::function<int(QDialog*)> onExec;

  QList<Message> messages;
  // Called for each message as it is shown, to look at the windows around it at that moment.
  std::function<void(const Message&)> onMessage;
  QList<QUrl> openedUrls;
  QStringList dialogsShown;  // object names of dialogs run through exec()
  bool openUrlResult = true;

  QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon icon, const QString& title,
                                      const QString& text, QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton) override;
  int choice(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
             const QStringList& buttons, int defaultIndex, int escapeIndex) override;
  QString openFileName(QWidget*, const QString&, const QString&, const QString&) override;
  QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override;
  QString saveFileName(QWidget*, const QString& caption, const QString&, const QString& filter,
                       QString* selectedFilter) override;
  QString newFileName(QWidget* parent, const QString& caption, const QString& path,
                      const QString& filter) override {
    newFileNames << path;
    return saveFileName(parent, caption, path, filter, nullptr);
  }
  QString replacingFileName(QWidget* parent, const QString& caption, const QString& path,
                            const QString& filter, QString* selectedFilter) override {
    // A test's own saveFileName may keep no record of the dialog.
    const qsizetype before = saveDialogs.size();
    const QString chosen = saveFileName(parent, caption, path, filter, selectedFilter);
    if (saveDialogs.size() > before) saveDialogs.last().asksReplace = false;
    return chosen;
  }
  QString openFileNameWith(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter, const QString& selectedFilter) override {
    lastSelectedFilter = selectedFilter;
    return openFileName(parent, caption, folder, filter);
  }
  QString lastSelectedFilter;
  QStringList newFileNames;  // the start paths of names asked that must not replace a file
  // The folder and filter of the last openFileName.
  QString lastOpenFolder, lastOpenFilter;
  QString existingFolder(QWidget*, const QString&, const QString&) override;
  int exec(QDialog* dialog) override;
  // Answers of textInput in order (nullopt: Cancel); when empty, Cancel. Each box asked is
  // recorded as caption, prompt and starting text.
  QList<std::optional<QString>> textAnswers;
  QList<QStringList> textBoxes;
  std::optional<QString> textInput(QWidget*, const QString& caption, const QString& prompt,
                                   const QString& text) override {
    textBoxes << QStringList{caption, prompt, text};
    return textAnswers.isEmpty() ? std::nullopt : textAnswers.takeFirst();
  }
  bool openUrl(const QUrl& url) override;
  // Each print goes to the next PDF path (on a page of printerPageSize, no margins); with
  // none left the choice is cancelled.
  QStringList printFiles;
  QString printerPageSize = QStringLiteral("A4");
  int printersChosen = 0;
  bool choosePrinter(QWidget* parent, QPrinter* printer) override;

  // The texts of all messages so far.
  QStringList texts() const;
};

}  // namespace testing_support
