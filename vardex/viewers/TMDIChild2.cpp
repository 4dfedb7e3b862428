#include "vardex/viewers/TMDIChild2.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/richtext/ViewLoad.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LaunchCheck.h"
#include "platform/ui/Prompter.h"
#include "platform/webview/WebBrowser.h"
#include "platform/webview/WebPolicy.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/ChildWindow.h"
#include "vardex/app/FailureReport.h"
#include "vardex/app/Globals.h"
#include "vardex/app/DataFolder.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/MainFields.h"
#include "vardex/app/OptionsFile.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/organizer/MainOrganizer.h"
#include "vardex/organizer/RadioGroup.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/settings/ColorAppliers.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/viewers/OpenWithOleServer.h"
#include "vardex/viewers/TextWindowRules.h"

namespace vardex {

namespace {

// TEXTSEARCH_POS: one value for all text windows, kept by the main window (not a global).
class TextSearchState : public QObject {
 public:
  explicit TextSearchState(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("TextSearchState"));
  }
  int TEXTSEARCH_POS = 0;

  static TextSearchState& of(QObject* frame) {
    auto* state = frame->findChild<TextSearchState*>(QStringLiteral("TextSearchState"),
                                                     Qt::FindDirectChildrenOnly);
    return state ? *state : *new TextSearchState(frame);
  }
};

const colors::WindowColoring& coloring() {
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      false,  // the window itself keeps its own colours
      {{colors::Kind::GlowButton, {"TBackBtn", "TFrwdBtn", "THomeBtn", "TSearchBtn", "TAddBtn"}}},
      {}};
  return table;
}

QAction* addItem(QMenu* menu, const QString& text, const QKeySequence& shortcut = {}) {
  QAction* action = menu->addAction(text);
  if (!shortcut.isEmpty()) {
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
  return action;
}

}  // namespace

TMDIChild2::TMDIChild2(FrameHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("TMDIChild2"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Globals1.CURRENT_FILE);
  TextSearchState::of(host_.frameWidget());

  RichEdit1 = new QTextEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setReadOnly(true);
  // Both scroll bars: lines are not wrapped, which also keeps a file with very long lines (or
  // a binary file shown as text) from taking minutes to lay out.
  RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  RichEdit1->hide();
  {
    // The selection stays visible when the view loses the focus.
    QPalette palette = RichEdit1->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, palette.brush(QPalette::Active, QPalette::Highlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::HighlightedText));
    RichEdit1->setPalette(palette);
  }
  RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(RichEdit1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Set Font and Font Color")), &QAction::triggered, this,
            &TMDIChild2::SetFontItemClick);
    menu.exec(RichEdit1->mapToGlobal(at));
  });

  FontDialog1 = new QFontDialog(this);
  FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
  ColorDialog1 = new QColorDialog(this);
  ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  buildMenus();
  layout->setMenuBar(MainMenu1);
  buildToolBar();
  auto* toolRow = new QHBoxLayout;
  toolRow->addStretch();
  toolRow->addWidget(ToolBar1);
  toolRow->addSpacing(10);
  layout->addLayout(toolRow);
  views_ = new QVBoxLayout;
  views_->addWidget(RichEdit1);
  layout->addLayout(views_, 1);
  resize(700, 500);

  connect(host_.mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    if (sub && sub->widget() == this) ui::guarded(this, [this] { FormActivate(); });
  });
}

TMDIChild2::~TMDIChild2() = default;

void TMDIChild2::buildMenus() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  MainMenu1->setNativeMenuBar(false);

  QMenu* edit = MainMenu1->addMenu(QStringLiteral("&Edit"));
  connect(addItem(edit, QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C"))),
          &QAction::triggered, this, [this] { if (RichEdit1->hasFocus()) RichEdit1->copy(); });
  connect(addItem(edit, QStringLiteral("Cut"), QKeySequence(QStringLiteral("Ctrl+X"))),
          &QAction::triggered, this, [this] { if (RichEdit1->hasFocus()) RichEdit1->cut(); });
  connect(addItem(edit, QStringLiteral("&Paste"), QKeySequence(QStringLiteral("Ctrl+V"))),
          &QAction::triggered, this, [this] { if (RichEdit1->hasFocus()) RichEdit1->paste(); });
  connect(addItem(edit, QStringLiteral("Set Font and Font Color")), &QAction::triggered, this,
          &TMDIChild2::SetFontItemClick);

  QMenu* view = MainMenu1->addMenu(QStringLiteral("&View"));
  connect(addItem(view, QStringLiteral("Toggle between Document and Source")), &QAction::triggered,
          this, &TMDIChild2::ToggleItemClick);
  connect(addItem(view, QStringLiteral("Web Page Previous")), &QAction::triggered, this,
          &TMDIChild2::TBackBtnClick);
  connect(addItem(view, QStringLiteral("Web Page Next")), &QAction::triggered, this,
          &TMDIChild2::TFrwdBtnClick);
  connect(addItem(view, QStringLiteral("Web Page Home")), &QAction::triggered, this,
          &TMDIChild2::THomeBtnClick);
  connect(addItem(view, QStringLiteral("Web Search")), &QAction::triggered, this,
          &TMDIChild2::TSearchBtnClick);
  connect(addItem(view, QStringLiteral("Search for Text"), QKeySequence(QStringLiteral("Shift+F3"))),
          &QAction::triggered, this, &TMDIChild2::SearchTextItemClick);
  connect(addItem(view, QStringLiteral("Search for Next Text Occurance"),
                  QKeySequence(QStringLiteral("Shift+F4"))),
          &QAction::triggered, this, &TMDIChild2::SearchNextItemClick);
  connect(addItem(view, QStringLiteral("Go to Selected URL in Text")), &QAction::triggered, this,
          &TMDIChild2::GoToUrlItemClick);

  QMenu* help = MainMenu1->addMenu(QStringLiteral("&Help"));
  connect(addItem(help, QStringLiteral("Help Table of Contents"), QKeySequence(Qt::Key_F1)),
          &QAction::triggered, this, [this] { host_.ShowHelpPage(QStringLiteral("Index.htm")); });
  addItem(help, QStringLiteral("Search for Help Topic"));
  addItem(help, QStringLiteral("Help with Viewing Documents and Text"));
  connect(addItem(help, QStringLiteral("Getting Started")), &QAction::triggered, this, [this] {
    Globals1.TIPS_TOPIC = QStringLiteral("T");
    if (QWidget* tips = host_.tools().QuikTips1) tips->show();
  });
  connect(addItem(help, QStringLiteral("Quick Tips")), &QAction::triggered, this, [this] {
    Globals1.TIPS_TOPIC = QStringLiteral("X");
    if (QWidget* tips = host_.tools().QuikTips1) tips->show();
  });
  connect(addItem(help, QStringLiteral("About Brontel")), &QAction::triggered, this, [this] {
    if (QWidget* about = host_.tools().About1) about->show();
  });
  for (QAction* action : MainMenu1->actions()) {
    if (QMenu* menu = action->menu()) addActions(menu->actions());  // shortcuts work unopened
  }
}

void TMDIChild2::buildToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  struct Button {
    QToolButton** field;
    const char* name;
    const char* text;
    const char* hint;
    void (TMDIChild2::*handler)();
    const char* picture;
  } const buttons[] = {
      {&TBackBtn, "TBackBtn", "Back", "Web Page Previous", &TMDIChild2::TBackBtnClick, "Back.bmp"},
      {&TFrwdBtn, "TFrwdBtn", "Next", "Web Page Next", &TMDIChild2::TFrwdBtnClick, "Next.bmp"},
      {&THomeBtn, "THomeBtn", "Home", "Web Page Home", &TMDIChild2::THomeBtnClick, "Home.bmp"},
      {&TSearchBtn, "TSearchBtn", "Search", "Web Search", &TMDIChild2::TSearchBtnClick,
       "WebSearch.bmp"},
      {&TAddBtn, "TAddBtn", "Add", "Add to Photo Albums and Play Lists", &TMDIChild2::TAddBtnClick,
       "Add.bmp"},
  };
  for (const Button& b : buttons) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setText(QString::fromLatin1(b.text));
    button->setToolTip(QString::fromLatin1(b.hint));
    ToolBar1->addWidget(button);
    connect(button, &QToolButton::clicked, this, b.handler);
    *b.field = button;
    pictures::setPicture(button, QString::fromLatin1(b.picture));
  }
  ToolBar1->hide();
}

int TMDIChild2::textSearchPos() const { return TextSearchState::of(host_.frameWidget()).TEXTSEARCH_POS; }

void TMDIChild2::setTextSearchPos(int pos) { TextSearchState::of(host_.frameWidget()).TEXTSEARCH_POS = pos; }

bool TMDIChild2::webViewShown() const { return WebBrowser1 && WebBrowser1->isVisible(); }

void TMDIChild2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // Opened maximised when the option asks for it.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && Globals1.WINMAX_FLG) {
    if (!sub->isMaximized()) sub->showMaximized();
  }
  ui::guarded(this, [this] { FormShow(); });
}

void TMDIChild2::closeEvent(QCloseEvent* event) {
  host_.RemoveWindowEntry(windowTitle());
  event->accept();
}

void TMDIChild2::ensureBrowser() {
  if (WebBrowser1) return;
  WebBrowser1 = webview::createWebBrowser(this);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  views_->addWidget(WebBrowser1);
  // A page the engine could only download is shown as text, so the window never stays empty.
  connect(WebBrowser1, &webview::WebBrowser::downloadRefused, this, [this](const QUrl& url) {
    if (url == webview::normalizeAddress(file_)) showTextView();
  });
}

void TMDIChild2::FormShow() {
  file_ = Globals1.CURRENT_FILE;
  setWindowTitle(file_);
  documentView_ = host_.fields().DOCUMENT_FLG && !Globals1.HTMLSOURCE_FLG;
  // The dispatch opens only files and web addresses: what is no file here is an address
  // ("example.com/page.htm" as well as "http://...").
  const bool web = textwindow::isWebAddress(file_) || !QFileInfo(file_).isFile();

  // Without a web engine that can run here, pages show as their source.
  if (documentView_ && !textwindow::webViewCannotShow(file_) && webview::engineAvailable()) {
    showWebView();
    WebBrowser1->navigate(file_);
    if (!web) loadText(file_);  // the source, for the toggle and the search
  } else if (loadText(file_)) {
    showTextView();
  } else {
    // No window stays for a file not shown here, whether or not the desktop opens it.
    handOver(file_);
    closing_ = true;
    closeOnceListed(this);
    return;
  }
  if (!web) DOCFILE_SIZE = datafolder::fileSize(file_);

  host_.fields().LASTFILE_NAME = file_;
  Globals1.PRINT_PATH = file_;
  // A web address that opened goes to the web download window's list while it is shown.
  if (web) host_.addSuccessfulUrl(file_);
  InitColors();
  // The window may have become the active one before its file was read: the status bar then
  // shows this file's size now, not the one shown before.
  if (host_.mdiArea()->activeSubWindow() && host_.mdiArea()->activeSubWindow()->widget() == this)
    FormActivate();
}

void TMDIChild2::showWebView() {
  ensureBrowser();
  RichEdit1->hide();
  WebBrowser1->show();
  ToolBar1->show();
}

void TMDIChild2::showTextView() {
  if (WebBrowser1) {
    WebBrowser1->hide();
    WebBrowser1->resize(0, 0);
  }
  RichEdit1->show();
  ToolBar1->hide();
  InitColors();
}

bool TMDIChild2::loadText(const QString& path) {
  RichEdit1->clear();
  // A file of no kind of ours comes here too (media the list does not name, archives, ...):
  // what is not text is never shown as text.
  QByteArray head;
  bool more = false;
  if (richtext::readRegularFileHead(path, richtext::kTextProbeBytes, &head, &more) &&
      richtext::looksBinary(head))
    return false;
  const richtext::LoadResult result = richtext::loadDocument(path, RichEdit1->document());
  return result.ok;
}

void TMDIChild2::handOver(const QString& path) {
  // Only what the desktop may open is offered, and only after the user agrees.
  if (const QString refusal = ui::launchRefusal(path); !refusal.isEmpty()) {
    showFailure(host_, this, QStringLiteral("Cannot show %1").arg(common::fileNameOf(path)),
                QStringLiteral("%1 cannot be shown here. %2").arg(path, refusal));
    return;
  }
  const auto answer = ui::question(
      this, applicationTitle(),
      QStringLiteral("%1 cannot be shown here. Do You want to open it with the program "
                     "registered for it?")
          .arg(path));
  if (answer == QMessageBox::Yes) OpenWithOleServer(path);
}

void TMDIChild2::InitColors() {
  colors::applySchemeColoring(this, coloring(), Globals1);
  if (RichEdit1->isVisible() || !webViewShown()) {
    colors::applyDisplay(RichEdit1, schemeOf(Globals1));
  }
  QFont font = RichEdit1->font();
  if (!Globals1.DOCFONT.isEmpty()) font.setFamily(Globals1.DOCFONT);
  if (Globals1.DOCFONTSIZE > 0) font.setPointSize(Globals1.DOCFONTSIZE);
  RichEdit1->setFont(font);
  QPalette palette = RichEdit1->palette();
  const QColor text =
      colorFromValue(readableFontColor(Globals1, &TGlobals::DOCFONTCOLOR, &TGlobals::DISPLAYTXT_CLR,
                                       &TGlobals::DISPLAY_CLR));
  for (auto group : {QPalette::Active, QPalette::Inactive}) palette.setColor(group, QPalette::Text, text);
  RichEdit1->setPalette(palette);
}

void TMDIChild2::FormActivate() {
  // On its way out the window leaves the status bar saying why.
  if (closing_) return;
  const QString caption = windowTitle();
  host_.announceActiveChild(this);
  // No size (a web address, an empty file) leaves no other file's size behind.
  host_.setStatusPanel(2, DOCFILE_SIZE >= 1 ? textwindow::formatDocFileSize(DOCFILE_SIZE) : QString());
  host_.setStatusPanel(3, QString());
  Globals1.PRINT_PATH = caption;
  // Save As takes the shown file; the commands are enabled where the main window has them.
  for (const char* name : {"FileSaveItem1", "TSaveBtn"}) {
    host_.enableFrameCommand(QString::fromLatin1(name), true);
  }
}

void TMDIChild2::FindText(int start, const QString& text) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ui::guarded(this, [&] {
    if (!RichEdit1->isVisible()) return;
    const int found = textwindow::findText(*RichEdit1->document(), start, text);
    setTextSearchPos(found);
    QTextCursor cursor = RichEdit1->textCursor();
    // Inside an edit block the cursor does not lay out its line to find its x position, which
    // takes seconds on a line of megabytes; nothing is edited.
    cursor.beginEditBlock();
    if (found >= 0) {
      cursor.setPosition(found);
      cursor.setPosition(found + text.size(), QTextCursor::KeepAnchor);
    } else {
      cursor.clearSelection();
    }
    cursor.endEditBlock();
    RichEdit1->setTextCursor(cursor);
    setTextSearchPos(textSearchPos() + 1);
  });
  QApplication::restoreOverrideCursor();
}

void TMDIChild2::SearchTextItemClick() {
  Globals1.SEARCH_SOURCE = QStringLiteral("T");
  if (auto* dialog = qobject_cast<QDialog*>(host_.tools().TextSrch1)) ui::prompter().exec(dialog);
  FindText(1, Globals1.SEARCHSTRING);
}

void TMDIChild2::SearchNextItemClick() { FindText(textSearchPos(), Globals1.SEARCHSTRING); }

void TMDIChild2::SetFontItemClick() {
  // The dialog starts from the font last chosen (its own), the colour from the option.
  if (ui::prompter().exec(FontDialog1) != QDialog::Accepted) return;
  const QFont chosen = FontDialog1->currentFont();
  ColorDialog1->setCurrentColor(colorFromValue(Globals1.DOCFONTCOLOR));
  if (ui::prompter().exec(ColorDialog1) == QDialog::Accepted) {
    Globals1.DOCFONTCOLOR = valueFromColor(ColorDialog1->currentColor());
  }
  Globals1.DOCFONT = chosen.family();
  Globals1.DOCFONTSIZE = chosen.pointSize() > 0 ? chosen.pointSize() : Globals1.DOCFONTSIZE;
  InitColors();
}

void TMDIChild2::ToggleItemClick() {
  // The window's own choice counts, not the kind of whatever file was dispatched last.
  if (!documentView_ || !WebBrowser1) return;
  if (WebBrowser1->isVisible()) {
    showTextView();
    WebBrowser1->resize(1, WebBrowser1->height());
  } else {
    showWebView();
  }
}

void TMDIChild2::GoToUrlItemClick() {
  const QString address = RichEdit1->textCursor().selectedText().trimmed();
  host_.showAddress(address);
  host_.ProcessFile(address);
}

void TMDIChild2::TBackBtnClick() {
  if (WebBrowser1) WebBrowser1->goBack();
}
void TMDIChild2::TFrwdBtnClick() {
  if (WebBrowser1) WebBrowser1->goForward();
}
void TMDIChild2::THomeBtnClick() {
  if (WebBrowser1) WebBrowser1->goHome();
}
void TMDIChild2::TSearchBtnClick() {
  if (WebBrowser1) WebBrowser1->goSearch();
}

void TMDIChild2::TAddBtnClick() {
  const textwindow::OrganizerGroup group = textwindow::organizerGroupFor(windowTitle(), documentView_);
  TMDIChild6* editor = ShowOrganizerEditor(host_);
  editor->RDORGN->setItemIndex(group.item);
  editor->ORGROUP_TEXT = group.caption;
  // The file goes to the group's first list; a group without one gets "<group> 1".
  const organizer::OrganizerTree& tree = organizer::mainOrganizer(host_).tree;
  const int at = host_.FindOrganizeIndex(group.caption, QString());
  const organizer::NodeRef first = tree.nodeAt(at + 1);
  if (at >= 0 && first.level() == 1 && first.group == tree.nodeAt(at).group) {
    // The record's own name: a list called "A - B" is not cut at its dash.
    editor->ORLIST_NAME = tree.node(first)->rec.ORName;
  } else {
    const QString name = group.caption + QStringLiteral(" 1");
    editor->ORText1->setText(name);
    editor->ORText3->setText(name);
    editor->ORLIST_NAME = name;
    editor->ORGNEDIT_MODE = 0;
    editor->ORSaveBtnClick();
    editor->ORLIST_NAME = editor->ORText1->text();
  }
  editor->ORGNEDIT_MODE = 1;
  const QString file = windowTitle();
  ui::guarded(this, [&] { editor->AddFileToOrganizer(file); });
}

}  // namespace vardex
