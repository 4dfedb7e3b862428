/*
 * Shows files in one of two stacked editors, a rich one and a plain memo, and reads them on a
 * worker thread. A load goes from startLoad, which first settles unsaved edits, through a future
 * watcher to loadFinished and then takeLoad, where the finished document moves into an editor.
 * loading_ marks the load that counts, so the result of an older one is thrown away. Which editor
 * is hidden is itself the state that edit checks, viewing and sending go by. Searching, printing
 * and viewing in the browser pass paths, positions and flags through the shared state obtained
 * from the host.
 */
#include "brontel/viewers/DocumentsTab.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QMetaMethod>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtConcurrent>
#include <utility>

#include "brontel/app/Controls.h"
#include "brontel/app/ShellOpen.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/browse/OpenDialogSettings.h"
#include "brontel/viewers/HtmlHighlighter.h"
#include "brontel/viewers/TDocFind1.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/richtext/OwnFormat.h"
#include "platform/richtext/TextExport.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LaunchCheck.h"
#include "platform/ui/Prompter.h"
#include "platform/safefile/Replace.h"

namespace brontel {

namespace {

// Past this many characters in one paragraph, wrapping it would hold the window for seconds on
// every resize: such text is shown unwrapped, with a horizontal scroll bar.
constexpr qsizetype kLongestWrappedLine = 20000;
// Colouring runs over the whole source at once on the window's thread; past this size the
// source is shown uncoloured so it opens without a long pause.
constexpr int kLargestColouredSource = 1000000;

QFont memoFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  // The style hint is only a wish, so the font the system really resolved is checked; a
  // proportional substitute would break the column alignment of source text.
  if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  return font;
}

}  // namespace

DocumentsTab::DocumentsTab(TabHost& host, QWidget* parent) : QWidget(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TabDocs"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  // A plain row, not a QToolBar: its buttons are shown and hidden one by one.
  auto* toolBar8 = makeNamed<QWidget>(this, "ToolBar8");
  // The row may be cut on a narrow window rather than widen it.
  toolBar8->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(toolBar8);
  row->setContentsMargins(0, 0, 0, 0);
  column->addWidget(toolBar8);

  RichEditor1_ = makeNamed<QTextEdit>(this, "RichEditor1");
  // The editor is made the parent of this first document, which is the mark setRichDocument looks
  // for when it decides whether to free the old one.
  RichEditor1_->setDocument(new richtext::ClosedDocument(RichEditor1_));
  QFont font = RichEditor1_->font();
  font.setPointSize(14);
  RichEditor1_->setFont(font);
  Memo1_ = makeNamed<QPlainTextEdit>(this, "Memo1");
  Memo1_->setFont(memoFont());
  Memo1_->hide();
  highlighter_ = new HtmlHighlighter(this);
  highlighter_->setDocument(Memo1_->document());
  highlighter_->followBackgroundOf(Memo1_);

  auto* help = makeButton(this, "HelpBtn6", tr("Help"));
  auto* find = makeButton(this, "DocFindBtn", tr("Find"), QStringLiteral("Find Text in Document"));
  auto* findNext = makeButton(this, "DocFindNxtBtn", tr("Find Next"),
                              QStringLiteral("Find Next Occurrence of Text in Document"));
  auto* send = makeButton(this, "SendTextBtn", tr("Send"));
  formatBar_ = makeNamed<QToolBar>(this, "TMSFMXRichEditorFormatToolBar1");
  editBar_ = makeNamed<QToolBar>(this, "TMSFMXRichEditorEditToolBar1");
  buildFormatBar();
  buildEditBar();
  // These buttons are kept in members, unlike the local ones above, because later loads show, hide
  // or enable them.
  DocSavBtn_ = makeButton(this, "DocSavBtn", tr("Save"), QStringLiteral("Save Document"));
  DocOpenBtn_ = makeButton(this, "DocOpenBtn", tr("Open"), QStringLiteral("Open Text File"));
  auto* print = makeButton(this, "PrntTxtBtn", tr("Print"));
  DocViewBtn_ = makeButton(this, "DocViewBtn", tr("View"), QStringLiteral("View in Browser"));
  // The order of this list is the order of the buttons from left to right.
  for (QWidget* w : std::initializer_list<QWidget*>{help, find, findNext, send, formatBar_, editBar_,
                                                    DocSavBtn_, DocOpenBtn_, print, DocViewBtn_})
    row->addWidget(w);
  row->addStretch(1);
  // Both editors get the same stretch, and since one of them is hidden the other takes all the
  // height left under the button row.
  column->addWidget(RichEditor1_, 1);
  column->addWidget(Memo1_, 1);

  // A window of its own, as the other prompts: its Edit1 must not be taken for the Folders tab's.
  DocFind1_ = new TDocFind1(state_);

  connect(help, &QPushButton::clicked, this, [this] { host_.mnuHelpContClick(); });
  connect(find, &QPushButton::clicked, this, &DocumentsTab::DocFindBtnClick);
  connect(findNext, &QPushButton::clicked, this, &DocumentsTab::DocFindNxtBtnClick);
  connect(send, &QPushButton::clicked, this, &DocumentsTab::SendTextBtnClick);
  connect(DocSavBtn_, &QPushButton::clicked, this, &DocumentsTab::DocSavBtnClick);
  connect(DocOpenBtn_, &QPushButton::clicked, this, &DocumentsTab::DOCOpenBtnClick);
  connect(print, &QPushButton::clicked, this, &DocumentsTab::PrntTxtBtnClick);
  connect(DocViewBtn_, &QPushButton::clicked, this, &DocumentsTab::DocViewBtnClick);
}

DocumentsTab::~DocumentsTab() {
  delete DocFind1_;
  // Loads still running hand their documents to no one: wait for them and free the documents.
  for (auto* watcher : findChildren<QFutureWatcher<richtext::ViewLoad>*>()) {
    // Cuts the link to loadFinished, so a load that ends during the wait below does not call back
    // into a tab being destroyed.
    watcher->disconnect(this);
    watcher->waitForFinished();
    if (watcher->future().resultCount() > 0) delete watcher->result().doc;
  }
}

// ---- loading ---------------------------------------------------------------------------------

bool DocumentsTab::openFile(const QString& path, Kind kind, bool ownFormat) {
  // Turns the dispatcher's verdict into a request. Kind::Document goes into the memo as source,
  // whatever ownFormat says; Text and Unknown go into the rich editor, read as OwnFormat or Rich
  // depending on that flag.
  Request request;
  request.path = path;
  request.kind = kind;
  request.intoMemo = kind == Kind::Document;
  request.as = request.intoMemo ? richtext::ViewAs::Source
                                : (ownFormat ? richtext::ViewAs::OwnFormat : richtext::ViewAs::Rich);
  return startLoad(request);
}

bool DocumentsTab::startLoad(const Request& request) {
  // The file read replaces what the editors hold: typed text is asked about before.
  const QString when = request.switchEditors
                           ? QStringLiteral("before the file is read again into the other editor")
                           : QStringLiteral("before opening %1").arg(request.path);
  // Nothing has been changed yet at this point, so a Cancel leaves an earlier load that is still
  // running in force, with its own pending_ request.
  if (!settleEdits(when)) return false;
  pending_ = request;
  // The font and the window's thread are fetched here and captured by value, because the worker
  // must not touch widgets or members of the tab.
  const QFont font = request.intoMemo ? Memo1_->font() : RichEditor1_->font();
  QThread* const ui = thread();
  auto* watcher = new QFutureWatcher<richtext::ViewLoad>(this);
  // Replacing the pointer is all it takes to supersede an earlier load: that one is not stopped,
  // but loadFinished sees that its watcher is no longer loading_.
  loading_ = watcher;
  setCursor(Qt::BusyCursor);
  // Connected before setFuture, as a load that finishes at once could otherwise send its signal
  // with nobody listening.
  connect(watcher, &QFutureWatcherBase::finished, this, &DocumentsTab::loadFinished);
  watcher->setFuture(QtConcurrent::run([path = request.path, as = request.as, font, ui] {
    return richtext::loadForView(path, as, font, ui);
  }));
  return true;
}

bool DocumentsTab::isEdited() const {
  // The document's modified flag is the record of typing. Only the shown editor is asked; the
  // hidden one does not count.
  return (memoShown() ? Memo1_->document() : RichEditor1_->document())->isModified();
}

bool DocumentsTab::settleEdits(const QString& when) {
  if (!isEdited()) return true;
  const QString question =
      state_.DOCFILE.isEmpty()
          ? QStringLiteral("The text typed on the Documents tab is not saved.\n\nSave it %1?").arg(when)
          : QStringLiteral("The text of %1 has changes that are not saved.\n\nSave them %2?")
                .arg(state_.DOCFILE, when);
  // The user sees the text the question is about.
  host_.showTab(TabHost::Tab::Documents);
  const QMessageBox::StandardButton answer =
      ui::question(this, QStringLiteral("Brontel Express"), question,
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  // A question closed without an answer counts as Cancel, so typed text is never dropped by
  // default.
  if (answer == QMessageBox::Cancel || answer == QMessageBox::NoButton) return false;
  // A save that fails or is cancelled in its own dialogs also stops the caller, and the modified
  // flags stay set.
  if (answer == QMessageBox::Yes && !saveEditor(memoShown())) return false;
  forgetEdits();
  return true;
}

void DocumentsTab::forgetEdits() {
  // Saved or let go knowingly: neither editor asks again about what it holds now.
  RichEditor1_->document()->setModified(false);
  Memo1_->document()->setModified(false);
}

void DocumentsTab::loadFinished() {
  auto* watcher = static_cast<QFutureWatcher<richtext::ViewLoad>*>(sender());
  // Deleted later rather than now, because this slot is running inside the watcher's own signal.
  watcher->deleteLater();
  // A future can finish without a result, for instance when the worker threw; result() must not be
  // called then. The busy cursor is taken away only if no newer load is still using it.
  if (watcher->future().resultCount() == 0) {
    if (watcher == loading_) {
      loading_ = nullptr;
      unsetCursor();
    }
    return;
  }
  richtext::ViewLoad load = watcher->result();
  if (watcher != loading_) {  // superseded by a newer open
    // The result owns its document until an editor takes it, so a superseded one has to be freed
    // here.
    delete load.doc;
    return;
  }
  // Cleared before takeLoad, which may put up message boxes; isLoading already answers false while
  // they are open.
  loading_ = nullptr;
  unsetCursor();
  ui::guarded(this, [&] { takeLoad(pending_, load); });
  delete load.doc;  // null once an editor took it
}

void DocumentsTab::takeLoad(const Request& request, richtext::ViewLoad& load) {
  const QString& path = request.path;
  if (!load.error.isEmpty()) {
    ui::critical(this, QStringLiteral("Brontel Express"),
                 QStringLiteral("The file %1 could not be shown: %2").arg(path, load.error));
    return;
  }
  if (load.binary) {
    offerDesktopProgram(path);
    return;
  }
  // Ownership leaves the load here, so that the delete at the end of loadFinished finds null. On
  // the early returns above the pointer stays in the load and is freed there.
  QTextDocument* doc = std::exchange(load.doc, nullptr);
  // "View" changes only which editor shows; the dispatcher sets the mode by the file's kind.
  const bool toolBars = request.switchEditors ? !formatBar_->isHidden() : !request.intoMemo;
  if (request.intoMemo) {
    setMemoDocument(doc, load.longestLine);
    showMemo(toolBars);
  } else {
    setRichDocument(doc, load.longestLine);
    showRich(toolBars);
  }
  if (!request.switchEditors) {
    DocOpenBtn_->setVisible(request.intoMemo);
    DocSavBtn_->setVisible(request.intoMemo);
  }
  DocViewBtn_->setEnabled(true);
  // The values are matched to the fields of Shown by position, so this list must follow the order
  // in which they are declared.
  shown_ = {path, load.truncated, load.rich, load.rtf, load.form, load.notKeptAsRtf};
  // Set only after the document is in its editor: a file that failed or was binary leaves the
  // earlier paths in place.
  state_.DOCFILE = path;
  state_.PRINT_PATH = path;
  // The status line belongs to the tab shown: a file read while another tab is up shows there
  // only once the user comes back (as DOCFILE).
  if (host_.currentTab() != TabHost::Tab::Documents) return;
  host_.showStatus(load.truncated ? QStringLiteral("%1 (only its first %2 MB are shown)")
                                        .arg(path)
                                        .arg(richtext::kViewBytes / (1024 * 1024))
                                  : path);
}

void DocumentsTab::setRichDocument(QTextDocument* doc, qsizetype longestLine) {
  // Wrapping is turned off before a document with a very long line comes in and turned on only
  // once such a document has gone: wrapping that line even once holds the window for seconds.
  const bool wrap = longestLine <= kLongestWrappedLine;
  if (!wrap) RichEditor1_->setLineWrapMode(QTextEdit::NoWrap);
  // The editor frees a document of its own when another takes its place; one we gave it is ours.
  const QPointer<QTextDocument> old = RichEditor1_->document();
  doc->setParent(RichEditor1_);
  RichEditor1_->setDocument(doc);
  if (old && old != doc && old->parent() == RichEditor1_) delete old;
  if (wrap) RichEditor1_->setLineWrapMode(QTextEdit::WidgetWidth);
  RichEditor1_->moveCursor(QTextCursor::Start);
}

void DocumentsTab::setMemoDocument(QTextDocument* doc, qsizetype longestLine) {
  const bool wrap = longestLine <= kLongestWrappedLine;
  if (!wrap) Memo1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // QPlainTextEdit accepts only documents that have this kind of layout, so it must be in place
  // before setDocument.
  doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
  const QPointer<QTextDocument> old = Memo1_->document();
  // Detached before the documents change hands, so the highlighter neither holds on to a document
  // about to be freed nor colours the new one before its size is checked.
  highlighter_->setDocument(nullptr);
  doc->setParent(Memo1_);
  Memo1_->setDocument(doc);
  if (old && old != doc && old->parent() == Memo1_) delete old;
  if (wrap) Memo1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // characterCount includes the final paragraph mark, so 999999 characters of text count as
  // 1000000 and are still coloured. A larger source leaves the highlighter without a document.
  if (doc->characterCount() <= kLargestColouredSource) highlighter_->setDocument(doc);
  Memo1_->moveCursor(QTextCursor::Start);
}

void DocumentsTab::showRich(bool withToolBars) {
  Memo1_->hide();
  RichEditor1_->show();
  formatBar_->setVisible(withToolBars);
  editBar_->setVisible(withToolBars);
}

void DocumentsTab::showMemo(bool withToolBars) {
  RichEditor1_->hide();
  Memo1_->show();
  formatBar_->setVisible(withToolBars);
  editBar_->setVisible(withToolBars);
}

// isHidden tells whether the memo itself was hidden, not whether it is on screen, so the answer
// holds while another tab is in front.
bool DocumentsTab::memoShown() const { return !Memo1_->isHidden(); }

void DocumentsTab::offerDesktopProgram(const QString& path) {
  const QString cannot = QStringLiteral("%1 is not a text file and cannot be shown here.").arg(path);
  const QString refusal = ui::launchRefusal(path);
  // A non-empty refusal is the reason why the file may not be launched; it is shown in the status
  // line and the question is not asked.
  if (!refusal.isEmpty()) {
    host_.showStatus(cannot + QLatin1Char(' ') + refusal);
    return;
  }
  host_.showStatus(cannot);
  if (ui::question(this, QStringLiteral("Brontel Express"),
                   cannot + QStringLiteral("\nOpen it with the desktop's program for it?")) ==
      QMessageBox::Yes)
    ShellOpenFile(host_, path);
}

void DocumentsTab::hideFileButtons() {
  DocSavBtn_->hide();
  DocOpenBtn_->hide();
}

// ---- finding ---------------------------------------------------------------------------------

namespace {

// Positions here count from 1, and 0 means not found. Searching "abc" in "abc abc" from 1 hits at
// 1, selects cursor positions 0 to 3 and stores 2; the next search hits at 5, selects 4 to 7 and
// stores 6. A search from 6 finds nothing, stores 1 and returns false, so the following one starts
// at the top again. Going on from at + 1 rather than past the match also finds overlapping
// matches.
template <typename Editor>
bool findIn(Editor* editor, int start, const QString& text, int* nextStart) {
  const int at = findFrom(editor->document()->toPlainText(), start, text);
  if (at == 0) {
    *nextStart = 1;
    return false;
  }
  editor->setFocus();
  QTextCursor cursor(editor->document());
  cursor.setPosition(at - 1);
  // The first setPosition drops the anchor at the start of the match; KeepAnchor moves only the
  // cursor, which makes the selection.
  cursor.setPosition(at - 1 + int(text.size()), QTextCursor::KeepAnchor);
  editor->setTextCursor(cursor);
  *nextStart = at + 1;
  return true;
}

}  // namespace

bool DocumentsTab::FindInRichEditor(int start, const QString& text) {
  // Both editors share this one stored position, so a search in one carries on from where the last
  // search in the other stopped.
  return findIn(RichEditor1_, start, text, &state_.LASTSEARCH_POSITION);
}

bool DocumentsTab::FindInMemo(int start, const QString& text) {
  return findIn(Memo1_, start, text, &state_.LASTSEARCH_POSITION);
}

void DocumentsTab::DocFindBtnClick() {
  DocFind1_->FormShow();
  ui::prompter().exec(DocFind1_);
  // The dialog reports through the shared state: this flag says it was cancelled, otherwise the
  // search goes on with SEARCHSTRING.
  if (state_.CANCEL_FLG) return;
  DocFindNxtBtnClick();
}

void DocumentsTab::DocFindNxtBtnClick() {
  const QString ext = common::upperExtension(state_.DOCFILE).trimmed();
  if (ext.isEmpty()) return;
  // The file's kind chooses the editor, as the dispatcher chose it when the file came in.
  host_.DetermineMedia(ext);
  if (ext == QLatin1String(".RTE")) state_.TEXTFILE_FLG = true;
  if (!state_.TEXTFILE_FLG || state_.DOCUMENT_FLG)
    FindInMemo(state_.LASTSEARCH_POSITION, state_.SEARCHSTRING);
  else
    FindInRichEditor(state_.LASTSEARCH_POSITION, state_.SEARCHSTRING);
}

// ---- opening, viewing, hand-overs ------------------------------------------------------------

void DocumentsTab::DOCOpenBtnClick() {
  OpenDialogSettings* dialog = &host_.openDialogSettings();
  dialog->filter = qtFilterText(state_, 15);
  // The folder of the last file chosen here wins; SETFOLDER serves until there is one. Cancelling
  // the dialog leaves the remembered folder as it is.
  const QString folder = dialog->folder.isEmpty() ? state_.SETFOLDER : dialog->folder;
  const QString path = ui::prompter().openFileName(this, dialog->title, folder, dialog->filter);
  if (path.isEmpty()) return;
  dialog->folder = common::folderOf(path);
  // Goes through the host rather than straight to openFile, since the host works out the kind of
  // file and so which editor gets it.
  host_.ProcessFile(path);
}

bool DocumentsTab::SaveMemoText(const QString& path, QString* error) {
  return safefile::replaceContents(path, richtext::plainTextBytes(Memo1_->toPlainText(), true),
                                     error);
}

// Does one of two things by the file's kind: web pages and PDF files go to an outside program,
// other files are read again into the editor now hidden.
void DocumentsTab::DocViewBtnClick() {
  const QString path = state_.DOCFILE;
  const QString ext = common::upperExtension(path).trimmed();
  if (ext.isEmpty()) return;
  host_.DetermineMedia(ext);
  if (state_.HTMLFILE_FLG) {
    // A PDF is opened from its own path, as the memo's text could not stand in for it.
    if (ext == QLatin1String(".PDF")) {
      ShellOpenFile(host_, path);
      return;
    }
    // The browser is given the memo as it stands, edits included.
    const QString folder = host_.singleFileMode() ? state_.TEMP_PATH : state_.ROOTPATH;
    // The name is fixed, so each view overwrites the page written by the one before in that
    // folder.
    const QString page = QDir(folder).filePath(QStringLiteral("a.htm"));
    QString error;
    if (!SaveMemoText(page, &error)) {
      ui::warning(this, QStringLiteral("Brontel Express"),
                  QStringLiteral("The page could not be written to %1: %2").arg(page, error));
      return;
    }
    ShellOpenFile(host_, page);
    // Printing is to name the file itself, not the a.htm copy just opened.
    state_.PRINT_PATH = path;
    return;
  }
  // The switch reads the file from disk again instead of converting the editor's text. An .RTE
  // file in the rich editor comes into the memo as Source; the next click brings it back as
  // OwnFormat.
  Request request;
  request.path = path;
  request.kind = memoShown() ? Kind::Text : Kind::Document;
  request.switchEditors = true;
  request.intoMemo = !memoShown();
  request.as = request.intoMemo ? richtext::ViewAs::Source
               : ext == QLatin1String(".RTE") ? richtext::ViewAs::OwnFormat
                                              : richtext::ViewAs::Rich;
  // The tab is brought forward only when the load has started, not when the user cancelled to keep
  // typed text.
  if (startLoad(request)) host_.showTab(TabHost::Tab::Documents);
}

bool DocumentsTab::handedOver(const QMetaMethod& signal, const QString& missing) {
  // Asks Qt whether anything is connected to the signal, because emitting to no listener would do
  // nothing and tell the user nothing.
  if (isSignalConnected(signal)) return true;
  host_.showStatus(missing);
  return false;
}

void DocumentsTab::PrntTxtBtnClick() {
  if (handedOver(QMetaMethod::fromSignal(&DocumentsTab::printRequested),
                 QStringLiteral("Printing is not available yet")))
    emit printRequested(state_.PRINT_PATH);
}

void DocumentsTab::SendTextBtnClick() {
  if (handedOver(QMetaMethod::fromSignal(&DocumentsTab::sendRequested),
                 QStringLiteral("Sending to a peer is not available yet")))
    emit sendRequested();
}

DocumentsTab::Sendable DocumentsTab::textForSending() const {
  Sendable sendable;
  if (!RichEditor1_->isHidden()) {
    // An empty editor returns the default Sendable, so callers can test content alone; an encoded
    // empty document might not be zero bytes long.
    if (RichEditor1_->document()->isEmpty()) return sendable;
    sendable.content = richtext::writeOwnFormat(*RichEditor1_->document());
    sendable.ownFormat = true;
  } else if (!Memo1_->isHidden() && !Memo1_->document()->isEmpty()) {
    sendable.content = richtext::plainTextBytes(Memo1_->toPlainText());
  }
  return sendable;
}

void DocumentsTab::putReceivedText(const QByteArray& content, bool ownFormat) {
  if (memoShown()) {
    Memo1_->setPlainText(richtext::decodePlainText(content));
  } else if (ownFormat) {
    // Fills the document the editor already holds instead of putting a new one in its place, so no
    // ownership changes hands as it does in setRichDocument.
    richtext::readOwnFormat(content, RichEditor1_->document());
  } else {
    RichEditor1_->setPlainText(richtext::decodePlainText(content));
  }
}

}  // namespace brontel
