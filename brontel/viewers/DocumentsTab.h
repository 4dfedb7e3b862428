#pragma once
#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QToolBar;

namespace brontel {

class TTamsel1;

// The "Documents" tab: a rich editor for text files and a source memo for documents and web
// pages, one of them visible at a time.
class DocumentsTab : public QWidget {
  Q_OBJECT
 public:
  explicit DocumentsTab(TTamsel1& main, QWidget* parent = nullptr);

  // A text file: the rich editor shows it (".RTE" in the editor's own format), its tool bars
  // show, "Open" and "Save" hide. Throws std::runtime_error when the file cannot be read.
  void showTextFile(const QString& path, bool ownFormat);
  // A document or web page: the memo shows its lines, the editor's tool bars hide, "Open" and
  // "Save" show. Throws when the file cannot be read.
  void showDocumentFile(const QString& path);
  // A file of no known kind: the rich editor shows it as plain text; which editor is visible
  // stays as it was. Throws when the file cannot be read.
  void showPlainText(const QString& path);

  // Start-up hides "Save" and "Open" until a document is shown.
  void hideFileButtons();

  QString editorText() const;
  QString memoText() const;

 private:
  TTamsel1& main_;
  QTextEdit* RichEditor1_;
  QPlainTextEdit* Memo1_;
  QToolBar* formatBar_;
  QToolBar* editBar_;
  QPushButton* DocSavBtn_;
  QPushButton* DocOpenBtn_;
  QPushButton* DocViewBtn_;
};

// Reads a whole text file with the program's text rules (UTF-8, BOM, Windows-1252 lines).
// Throws std::runtime_error naming the file when it cannot be read.
QString readWholeText(const QString& path);

}  // namespace brontel
