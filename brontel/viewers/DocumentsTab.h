#pragma once
#include <QFutureWatcher>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "platform/richtext/ViewLoad.h"

class QActionGroup;
class QAction;
class QComboBox;
class QFontComboBox;
class QPlainTextEdit;
class QPushButton;
class QTextCharFormat;
class QTextDocument;
class QTextEdit;
class QToolBar;

namespace brontel {

class HtmlHighlighter;
class TDocFind1;
struct SharedState;
class TabHost;

// The "Documents" tab: a rich editor for text files and a source memo (with HTML colouring) for
// documents and web pages, one of them visible at a time. Files are read and their documents
// built off the window's thread; the tab takes a finished document over in one step.
class DocumentsTab : public QWidget {
  Q_OBJECT
 public:
  explicit DocumentsTab(TabHost& host, QWidget* parent = nullptr);
  ~DocumentsTab() override;

  // What the dispatcher found the file to be.
  enum class Kind {
    Text,      // the rich editor, its tool bars shown, "Open" and "Save" hidden
    Document,  // the memo, the tool bars hidden, "Open" and "Save" shown
    Unknown,   // no known kind: shown like a text file
  };
  // Starts loading path; the tab shows it (and DOCFILE, PRINT_PATH and the status label change)
  // once it is read. A newer open supersedes one still loading. A file that cannot be read is
  // named in a message and leaves the tab as it was; one that is not text is not shown, the
  // desktop's program is offered instead.
  // Text typed in the shown editor is asked about first (see settleEdits): false when the user
  // kept it, and nothing is opened.
  bool openFile(const QString& path, Kind kind, bool ownFormat);
  bool isLoading() const { return loading_ != nullptr; }

  // The shown editor holds typed text that no save has written.
  bool isEdited() const;
  // Asks Yes/No/Cancel before typed text goes; when: "before opening ...", as the question ends.
  // True when the caller may go on: saved (Yes, and the save went through) or let go (No).
  bool settleEdits(const QString& when);

  // Start-up hides "Save" and "Open" until a document is shown.
  void hideFileButtons();

  // For local-network sharing: the visible editor's content (the rich editor's in the own
  // format, the memo's as its lines); empty when it holds no text.
  struct Sendable {
    QByteArray content;
    bool ownFormat = false;
  };
  Sendable textForSending() const;
  // Puts received text into the visible editor (own format or plain lines).
  void putReceivedText(const QByteArray& content, bool ownFormat);

  QTextEdit* RichEditor1() const { return RichEditor1_; }
  QPlainTextEdit* Memo1() const { return Memo1_; }
  TDocFind1* DocFind1() const { return DocFind1_; }

  // Writes the memo's lines to path (UTF-8 with a byte-order mark, CR LF). False, with the
  // reason in error, when it could not be written; an existing file then stays whole.
  bool SaveMemoText(const QString& path, QString* error = nullptr);
  // The 1-based search over the rich editor or the memo (see findFrom); true when found.
  bool FindInRichEditor(int start, const QString& text);
  bool FindInMemo(int start, const QString& text);

 signals:
  // Hand-overs to windows built elsewhere; while nothing listens, the status says so.
  void printRequested(const QString& path);
  void sendRequested();

 public slots:
  void DocFindBtnClick();
  void DocFindNxtBtnClick();
  void DOCOpenBtnClick();
  void DocSavBtnClick();
  void TMSFMXRichEditorEditToolBar1SaveFile();
  void DocViewBtnClick();
  void PrntTxtBtnClick();
  void SendTextBtnClick();

 private:
  struct Request {
    QString path;
    Kind kind = Kind::Text;
    bool switchEditors = false;  // "View": the file goes into the editor that is hidden
    bool intoMemo = false;
    richtext::ViewAs as = richtext::ViewAs::Rich;
  };
  bool startLoad(const Request& request);
  void forgetEdits();
  void loadFinished();
  void takeLoad(const Request& request, richtext::ViewLoad& load);
  void showRich(bool withToolBars);
  void showMemo(bool withToolBars);
  void setRichDocument(QTextDocument* doc, qsizetype longestLine);
  void setMemoDocument(QTextDocument* doc, qsizetype longestLine);
  void offerDesktopProgram(const QString& path);
  bool handedOver(const QMetaMethod& signal, const QString& missing);
  bool memoShown() const;

  // Saving (DocumentsSave.cpp).
  enum class SaveFormat { Rtf, OwnFormat, Html, Pdf, PlainText };
  // What a save writes, and what it cannot keep of the shown file were it written over it.
  struct Encoded {
    QByteArray bytes;
    QStringList notKept;  // sentences for the question
  };
  // True once the editor's text is written (false when cancelled or failed).
  bool saveEditor(bool memo);
  Encoded encode(bool memo, SaveFormat format, const QString& path, bool overShown);
  SaveFormat formatFor(const QString& path) const;
  std::unique_ptr<QTextDocument> memoAsDocument() const;
  bool memoHoldsSource(SaveFormat format);

  // The tool bars (DocumentsBars.cpp).
  void buildFormatBar();
  void buildEditBar();
  void mergeFormat(const QTextCharFormat& format);
  void showCharFormat(const QTextCharFormat& format);
  void chooseTextColour();

  TabHost& host_;

  SharedState& state_;
  QTextEdit* RichEditor1_;
  QPlainTextEdit* Memo1_;
  QToolBar* formatBar_;
  QToolBar* editBar_;
  QPushButton* DocSavBtn_;
  QPushButton* DocOpenBtn_;
  QPushButton* DocViewBtn_;
  TDocFind1* DocFind1_;
  HtmlHighlighter* highlighter_;
  QFontComboBox* fontBox_ = nullptr;
  QComboBox* sizeBox_ = nullptr;
  QAction* bold_ = nullptr;
  QAction* italic_ = nullptr;
  QAction* underline_ = nullptr;
  QActionGroup* alignment_ = nullptr;

  // Saving (DocumentsSave.cpp).
  QByteArray plainBytes(const QTextDocument& doc, bool* changedEncoding) const;

  // The file the editors show, as it was read: a save must not write a cut text over it, writes
  // its text back in its own form, and names what else it cannot keep.
  struct Shown {
    QString path;
    bool cut = false;
    bool rich = false;  // read as RTF or in the own format
    bool rtf = false;
    richtext::PlainForm form;
    QStringList notKeptAsRtf;
  };
  Shown shown_;

  QFutureWatcher<richtext::ViewLoad>* loading_ = nullptr;  // the load that counts, if any
  Request pending_;
  QString saveFilter_;  // the save filter chosen last
};

}  // namespace brontel
