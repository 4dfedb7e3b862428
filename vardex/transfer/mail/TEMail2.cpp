/*
 * Runs the window that sends and receives e-mail. build makes the widgets, the first show event
 * leads once to FormShow, and the mode button then switches between writing a message and starting
 * a receiving session. Mail work is handed to one net::Session through queue, whose completion
 * callback updates the widgets; jobs_, sendJob_ and cursorSet_ keep the buttons and the wait
 * cursor in step with that work. The links and the mode must be set before FormShow runs. Closing
 * writes the log list back and stops what still runs.
 */
#include "vardex/transfer/mail/TEMail2.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/textfile.h"
#include "platform/curl/Session.h"
#include "platform/keyring/Keyring.h"
#include "platform/ui/Prompter.h"
#include "platform/webview/WebBrowser.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/FileTypes.h"
#include "vardex/app/Globals.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/transfer/mail/FieldMenu.h"
#include "vardex/transfer/mail/MailRules.h"
#include "vardex/transfer/mail/MailSend.h"
#include "vardex/transfer/mail/WrappedTree.h"

namespace vardex::mail {

namespace {

QToolButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint = QString()) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  b->setToolTip(hint);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

// Returns the widget so that creation and naming fit in one expression. InitColors lists widgets
// by these same names, so a renamed widget has to be renamed there too.
template <typename W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// "Caption|mask|Caption|mask" as the open dialog of this toolkit wants it.
QString dialogFilter(const QStringList& captions, const QStringList& masks) {
  QStringList parts;
  // The loop ends with the shorter list, so a caption without a mask is dropped. Caption Text with
  // mask *.txt;*.doc becomes "Text (*.txt *.doc)", because Qt separates patterns by spaces.
  for (int i = 0; i < captions.size() && i < masks.size(); ++i)
    parts << QStringLiteral("%1 (%2)").arg(captions[i], QString(masks[i]).replace(u';', u' '));
  return parts.join(QStringLiteral(";;"));
}

}  // namespace

TEMail2::TEMail2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      keys_(std::make_unique<keyring::Keyring>(QStringLiteral("vardex"))),
      session_(std::make_unique<net::Session>(QStringLiteral("vardex mail"))) {
  setObjectName(QStringLiteral("TEMail2"));
  setWindowTitle(QStringLiteral("Send and Receive EMail with Pictures"));
  // Closing deletes the window, so nothing may keep a plain pointer to it past that point; queue
  // guards its callbacks with a QPointer for this reason.
  setAttribute(Qt::WA_DeleteOnClose);
  build();
  // FormCreate: the flag is the opener's (it goes with the window); the status line waits.
  Label7->hide();
  move(50, 70);
  resize(767, 395);
  // Only the interval and the slot are set here; the timer is not started yet.
  batch_ = new QTimer(this);
  batch_->setInterval(100);
  connect(batch_, &QTimer::timeout, this, &TEMail2::drainPending);
  connect(session_.get(), &net::Session::progress, this, [this](quint64 job, qint64 done, qint64 total) {
    // Progress of other jobs is ignored, and sendJob_ is 0 while no send is pending. The test of
    // total also protects the division: 512 of 2048 bytes shows 25%, while a total of 0 shows
    // nothing new.
    if (job != 0 && job == sendJob_ && total > 0) {
      Label7->setText(QStringLiteral(" Sending - %1%").arg(done * 100 / total));
      Label7->show();
    }
  });
}

TEMail2::~TEMail2() {
  // The session ends its connections (QUIT, so marked messages go) before the window goes.
  session_.reset();
  // The override cursor belongs to the whole application, so a window that goes while busy has to
  // take its own wait cursor back.
  if (cursorSet_) QApplication::restoreOverrideCursor();
}

void TEMail2::setExtraCaFile(const QString& path) { session_->setTls({path}); }

// A folder set for this window takes precedence over the program's root path. The e-mail log is
// both read and written under the folder returned here, so the two always meet.
QString TEMail2::root() const { return folder_.isEmpty() ? Globals1.ROOTPATH : folder_; }

// Each widget gets a parent, so Qt frees it along with the window and the member pointers need no
// deletion.
void TEMail2::build() {
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  RecvBtn = button(bar, "RecvBtn", QStringLiteral("Receive"));
  SendBtn = button(bar, "SendBtn", QStringLiteral("Send"));
  ForwardBtn = button(bar, "ForwardBtn", QStringLiteral("Forward"));
  ReplyBtn = button(bar, "ReplyBtn", QStringLiteral("Reply"));
  AddrBtn = button(bar, "AddrBtn", QStringLiteral("Contacts"));
  AddrAddBtn = button(bar, "AddrAddBtn", QStringLiteral("Add"),
                      QStringLiteral("Add this Address to EMail Address Book"));
  GoBtn = button(bar, "GoBtn", QStringLiteral("Go"), QStringLiteral("Go To Selected URL"));
  AllToBtn = button(bar, "AllToBtn", QStringLiteral("Add All"));
  SRModeBtn = button(bar, "SRModeBtn", QStringLiteral("Receive Mode"));
  SRModeBtn->setCheckable(true);
  HelpBtn = button(bar, "HelpBtn", QStringLiteral("Help"));
  ConFigureBtn = button(bar, "ConFigureBtn", QStringLiteral("Accounts"));
  for (QToolButton* b : {RecvBtn, SendBtn, ForwardBtn, ReplyBtn, AddrBtn, AddrAddBtn, GoBtn,
                         AllToBtn, SRModeBtn, HelpBtn, ConFigureBtn})
    bar->addWidget(b);
  layout->addWidget(bar);
  connect(RecvBtn, &QToolButton::clicked, this, &TEMail2::RecvBtnClick);
  connect(SendBtn, &QToolButton::clicked, this, &TEMail2::SendBtnClick);
  connect(ForwardBtn, &QToolButton::clicked, this, &TEMail2::ForwardBtnClick);
  connect(ReplyBtn, &QToolButton::clicked, this, &TEMail2::ReplyBtnClick);
  connect(AddrBtn, &QToolButton::clicked, this, &TEMail2::AddrBtnClick);
  connect(AddrAddBtn, &QToolButton::clicked, this, &TEMail2::AddrAddBtnClick);
  connect(GoBtn, &QToolButton::clicked, this, &TEMail2::GoBtnClick);
  connect(AllToBtn, &QToolButton::clicked, this, &TEMail2::AllToBtnClick);
  connect(SRModeBtn, &QToolButton::clicked, this, &TEMail2::SRModeBtnClick);
  connect(HelpBtn, &QToolButton::clicked, this, &TEMail2::HelpBtnClick);
  connect(ConFigureBtn, &QToolButton::clicked, this, &TEMail2::ConFigureBtnClick);

  auto* split = new QSplitter(Qt::Horizontal, this);
  auto* left = new QWidget(split);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  TreeView1 = named(new QTreeWidget(left), "TreeView1");
  TreeView1->setHeaderHidden(true);
  // Long message lines wrap inside the pane instead of ending at its edge.
  wrapTreeLines(TreeView1);
  // The filter lets eventFilter see the Delete key before the tree does.
  TreeView1->installEventFilter(this);
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TEMail2::TreeView1Change);
  leftLayout->addWidget(TreeView1, 1);
  Label7 = named(new QLabel(left), "Label7");
  Label7->setWordWrap(true);
  leftLayout->addWidget(Label7);

  auto* right = new QWidget(split);
  auto* grid = new QGridLayout(right);
  grid->setContentsMargins(0, 0, 0, 0);
  auto label = [right](const char* name, const QString& text) {
    return named(new QLabel(text, right), name);
  };
  CMBTOADR = named(new QComboBox(right), "CMBTOADR");
  CMBTOADR->setEditable(true);
  // Without this, Enter would make the combo box insert the text by itself; CMBTOADRKeyPress adds
  // it instead, after looking for it in the list.
  CMBTOADR->setInsertPolicy(QComboBox::NoInsert);
  connect(CMBTOADR->lineEdit(), &QLineEdit::returnPressed, this, &TEMail2::CMBTOADRKeyPress);
  Text2 = named(new QLineEdit(right), "Text2");
  Text3 = named(new QLineEdit(right), "Text3");
  grid->addWidget(label("Label1", QStringLiteral("To Address:")), 0, 0);
  grid->addWidget(CMBTOADR, 0, 1);
  grid->addWidget(label("Label2", QStringLiteral("From Address:")), 1, 0);
  grid->addWidget(Text2, 1, 1);
  grid->addWidget(label("Label3", QStringLiteral("Subject:")), 2, 0);
  grid->addWidget(Text3, 2, 1);

  auto* messageColumn = new QVBoxLayout;
  messageColumn->addWidget(label("Label4", QStringLiteral("Message:")));
  OpnMsgBtn = button(right, "OpnMsgBtn", QStringLiteral("..."),
                     QStringLiteral("Find Text File to Send as Message"));
  TogMsgBtn = button(right, "TogMsgBtn", QStringLiteral("Text"),
                     QStringLiteral("Toggle between Plain and HTML Text."));
  pictures::setPicture(TogMsgBtn, QStringLiteral("MailView.bmp"));
  messageColumn->addWidget(OpnMsgBtn);
  messageColumn->addWidget(TogMsgBtn);
  messageColumn->addStretch();
  grid->addLayout(messageColumn, 3, 0);
  Panel1 = named(new QStackedWidget(right), "Panel1");
  Text4 = named(new QPlainTextEdit(Panel1), "Text4");
  Text4->setToolTip(QStringLiteral("Email Message"));
  Panel1->addWidget(Text4);
  // Without a web engine that can run here (no display, tests) the page view is the editor.
  if (webview::engineAvailable()) {
    WebBrowser1 = webview::createWebBrowser(Panel1);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    Panel1->addWidget(WebBrowser1);
  }
  grid->addWidget(Panel1, 3, 1);
  grid->setRowStretch(3, 1);

  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(label("Label5", QStringLiteral("Attachments:")));
  OpenAttBtn = button(right, "OpenAttBtn", QStringLiteral("..."),
                      QStringLiteral("Find Files and Add to Attachment List"));
  EMLogBtn = button(right, "EMLogBtn", QStringLiteral("Log"),
                    QStringLiteral("Toggle between EMail Log and Message"));
  CHKOMITZIP = named(new QCheckBox(QStringLiteral("Omit Zip File"), right), "CHKOMITZIP");
  pictures::setPicture(EMLogBtn, QStringLiteral("MailLog.bmp"));
  listColumn->addWidget(OpenAttBtn);
  listColumn->addWidget(EMLogBtn);
  listColumn->addWidget(CHKOMITZIP);
  listColumn->addStretch();
  grid->addLayout(listColumn, 4, 0);
  // The attachment list and the log share one place in the grid; showLog chooses which of them is
  // visible.
  lists_ = new QStackedWidget(right);
  ListBox1 = named(new QListWidget(lists_), "ListBox1");
  ListBox1->setToolTip(QStringLiteral("Send and Reveive these Files"));
  ListBox2 = named(new QListWidget(lists_), "ListBox2");
  lists_->addWidget(ListBox1);
  lists_->addWidget(ListBox2);
  lists_->setMaximumHeight(120);
  ListBox1->installEventFilter(this);
  ListBox2->installEventFilter(this);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TEMail2::ListBox1DblClick);
  grid->addWidget(lists_, 4, 1);
  Text5 = named(new QLineEdit(right), "Text5");
  Text5->setMaxLength(255);
  Text5->setToolTip(QStringLiteral("Attachment Path - Double Click to Locate Files"));
  Text5->installEventFilter(this);
  grid->addWidget(label("Label6", QStringLiteral("Zip File:")), 5, 0);
  grid->addWidget(Text5, 5, 1);
  PopupMenu1 = new FieldMenu(this, {Text2, Text3, Text4, Text5},
                             {{FieldMenu::Role::Copy, "Copy1", QStringLiteral("Copy")},
                              {FieldMenu::Role::Cut, "Cut1", QStringLiteral("Cut")},
                              {FieldMenu::Role::Paste, "Paste1", QStringLiteral("Paste")}});
  split->addWidget(left);
  split->addWidget(right);
  // The tree grows with the window too, a third of what it gains.
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 2);
  split->setSizes({250, 500});
  layout->addWidget(split, 1);

  connect(OpnMsgBtn, &QToolButton::clicked, this, &TEMail2::OpnMsgBtnClick);
  connect(OpenAttBtn, &QToolButton::clicked, this, &TEMail2::OpenAttBtnClick);
  connect(EMLogBtn, &QToolButton::clicked, this, &TEMail2::EMLogBtnClick);
  connect(TogMsgBtn, &QToolButton::clicked, this, &TEMail2::TogMsgBtnClick);
}

void TEMail2::InitColors() {
  using colors::Kind;
  // The table is static and so built only once, while the scheme values are passed from Globals1
  // on each call.
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{Kind::PlainLabel, {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"}},
       {Kind::GradientLabel, {"Label7"}},
       {Kind::Choice, {"CHKOMITZIP"}},
       {Kind::List, {"TreeView1", "ListBox1", "ListBox2", "CMBTOADR"}},
       {Kind::Entry, {"Text2", "Text3", "Text5", "Text4"}},
       {Kind::GlowButton,
        {"HelpBtn", "RecvBtn", "SendBtn", "SRModeBtn", "ForwardBtn", "ReplyBtn", "AllToBtn",
         "AddrBtn", "AddrAddBtn", "GoBtn", "ConFigureBtn"}}},
      {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "CMBTOADR", "Text2",
       "Text3", "Text4", "Text5", "ListBox1", "ListBox2", "TreeView1", "CHKOMITZIP", "RecvBtn",
       "SendBtn", "SRModeBtn", "ForwardBtn", "ReplyBtn", "AllToBtn", "AddrBtn", "AddrAddBtn",
       "ConFigureBtn", "GoBtn", "HelpBtn"}};
  colors::applySchemeColoring(this, table, Globals1);
}

// ---- To field ----

QString TEMail2::toText() const { return CMBTOADR->currentText(); }
// Text set this way clears the line edit's modified flag, so an address filled in by the program
// does not count as typed in fieldsTouched.
void TEMail2::setToText(const QString& text) { CMBTOADR->setEditText(text); }
QStringList TEMail2::toList() const {
  QStringList out;
  for (int i = 0; i < CMBTOADR->count(); ++i) out << CMBTOADR->itemText(i);
  return out;
}
void TEMail2::addToList(const QString& text) {
  // Adding the first item to an empty combo box can select it and overwrite what is being typed,
  // so the edit text is saved and put back.
  const QString keep = CMBTOADR->currentText();
  CMBTOADR->addItem(text);
  CMBTOADR->setEditText(keep);
}

void TEMail2::CMBTOADRKeyPress() {
  const QString text = toText();
  if (!ChkListEMailAddr(toList(), text.toUpper())) addToList(text);
}

void TEMail2::AllToBtnClick() { setToText(addAllAddresses(toText(), toList())); }

// ---- showing, modes ----

void TEMail2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again when the window is hidden and shown. Running FormShow a second time
  // would empty the fields and add the saved addresses twice.
  if (shownOnce_) return;
  shownOnce_ = true;
  // After the opener has set the mode and the links.
  QTimer::singleShot(0, this, &TEMail2::FormShow);
}

// The order matters: the mode is applied first because it clears fields and may clear the
// attachments, and the stored sender, the addresses and the log are filled in afterwards.
void TEMail2::FormShow() {
  showPlain(false);
  showLog(false);
  InitColors();
  // Files chosen in the main window become attachments only when the window opens for sending.
  // They survive the SRModeBtnClick below because its send branch leaves ListBox1 alone.
  if (Globals1.EMAIL_MODE == QLatin1String("S") && links_.selectedFiles)
    for (const QString& f : links_.selectedFiles()) ListBox1->addItem(f);
  // setChecked does not emit clicked, so the handler is called by hand on the next line to apply
  // the mode.
  SRModeBtn->setChecked(Globals1.EMAIL_MODE == QLatin1String("S"));
  SRModeBtnClick();
  // This runs after the mode switch, so a stored sender address replaces the account user that
  // send mode has just written into the field.
  if (!Globals1.FROM_EMAIL.trimmed().isEmpty()) Text2->setText(Globals1.FROM_EMAIL);
  const TGlobals& g = Globals1;
  // Blank entries are skipped, and the rest keep their order from 1 to 10. addToList does not look
  // for duplicates, so an address stored twice is listed twice.
  for (const QString* to : {&g.TOEMAIL1, &g.TOEMAIL2, &g.TOEMAIL3, &g.TOEMAIL4, &g.TOEMAIL5,
                            &g.TOEMAIL6, &g.TOEMAIL7, &g.TOEMAIL8, &g.TOEMAIL9, &g.TOEMAIL10})
    if (!to->trimmed().isEmpty()) addToList(*to);
  ListBox2->clear();
  ListBox2->addItems(GetEMailLog(root()));
  LoadMail();
  Globals1.TIPS_TOPIC = QStringLiteral("E");
  if (Globals1.STARTTIPS_FLG && links_.showTips) links_.showTips();
}

void TEMail2::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Qt sends this event when the window loses activation as well as when it gains it; only the
  // gain may claim the tips topic.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    Globals1.TIPS_TOPIC = QStringLiteral("E");
}

bool TEMail2::sendMode() const { return SRModeBtn->isChecked(); }

void TEMail2::setModeButton(bool send) {
  SRModeBtn->setText(send ? QStringLiteral("Send Mode") : QStringLiteral("Receive Mode"));
  SRModeBtn->setProperty("picture", send ? 3 : 1);
  OpenAttBtn->setEnabled(send);
}

// A checkable button toggles before it emits clicked, so sendMode already tells the new mode here.
// Switching to receive mode empties the attachment list and starts a new session.
void TEMail2::SRModeBtnClick() {
  if (sendMode()) {
    setModeButton(true);
    PreparetoSend();
    const QString user = currentAccount().smtp.user;
    // Setting the text only when it differs keeps the cursor position and undo history of the
    // field. This follows PreparetoSend, so the account's SMTP user wins over the stored sender.
    if (Text2->text() != user) Text2->setText(user);
  } else {
    ListBox1->clear();
    setModeButton(false);
    NewSession();
  }
}

void TEMail2::PreparetoSend() {
  if (!Globals1.FROM_EMAIL.trimmed().isEmpty()) Text2->setText(Globals1.FROM_EMAIL);
  Text3->clear();
  Text4->clear();
  Text5->clear();
  setToText(QString());
  // Emptying the form is not user input, so the flags that fieldsTouched reads are reset after the
  // clearing and not before it.
  markFieldsUntouched();
  CMBTOADR->setFocus();
  showPlain(true);
}

void TEMail2::showPlain(bool plain) {
  // A null WebBrowser1 falls back on the editor, so without a web engine TogMsgBtnClick leaves
  // Text4 in place whichever view it asks for. The cast gives both branches of the conditional a
  // common type.
  Panel1->setCurrentWidget(plain || !WebBrowser1 ? static_cast<QWidget*>(Text4) : WebBrowser1);
}

void TEMail2::showLog(bool log) { lists_->setCurrentWidget(log ? ListBox2 : ListBox1); }

void TEMail2::EMLogBtnClick() { showLog(lists_->currentWidget() == ListBox1); }

void TEMail2::TogMsgBtnClick() { showPlain(Panel1->currentWidget() != Text4); }

void TEMail2::ReplyBtnClick() {
  if (busy()) return;
  setModeButton(true);
  // The address in the From field becomes the recipient. It has to be copied before the next line,
  // which may write the user's own address over it.
  setToText(Text2->text());
  if (!Globals1.FROM_EMAIL.trimmed().isEmpty()) Text2->setText(Globals1.FROM_EMAIL);
  showPlain(true);
}

void TEMail2::ForwardBtnClick() {
  if (busy()) return;
  setModeButton(true);
  if (!Globals1.FROM_EMAIL.trimmed().isEmpty()) Text2->setText(Globals1.FROM_EMAIL);
  // Only the recipient is emptied; subject, text and attachments stay as they are to be passed on.
  setToText(QString());
  CMBTOADR->setFocus();
  showPlain(true);
}

void TEMail2::GoBtnClick() {
  const QString selected = Text4->textCursor().selectedText().trimmed();
  if (selected.isEmpty()) {
    // The product's web page; only a web address is taken from the setting.
    const QUrl page(productPage_, QUrl::StrictMode);
    // A scheme, a host and strict parsing are all required. A setting such as page.htm has neither
    // scheme nor host, so the help index opens instead; an empty setting ends the same way.
    const bool web = page.isValid() && !page.host().isEmpty() &&
                     (page.scheme() == QLatin1String("http") ||
                      page.scheme() == QLatin1String("https"));
    if (web && links_.processFile) links_.processFile(productPage_);
    else if (!web && links_.showHelp) links_.showHelp(QStringLiteral("Index.htm"));
    return;
  }
  if (links_.processFile) links_.processFile(selected);
}

void TEMail2::AddrBtnClick() {
  // An empty string opens the book without changing the address it shows, whereas AddrAddBtnClick
  // passes the From field to be filled in.
  if (links_.showBook) links_.showBook(QString());
}

void TEMail2::AddrAddBtnClick() {
  if (!Text2->text().trimmed().isEmpty() && links_.showBook) links_.showBook(Text2->text());
}

void TEMail2::ConFigureBtnClick() {
  if (links_.showAccounts) links_.showAccounts();
}

void TEMail2::HelpBtnClick() {
  if (!links_.showHelp) return;
  links_.showHelp(sendMode() ? QStringLiteral("sending files over the internet.htm")
                             : QStringLiteral("receiving files by e-mail.htm"));
}

// ---- files ----

void TEMail2::OpnMsgBtnClick() {
  // Label and mask must come from the same row. value gives an empty string for a row the label
  // list lacks, rather than reading past its end.
  const QString filter = dialogFilter({filetypes::filterLabels().value(34)},
                                      {filetypes::maskOfRow(34)});
  const QString path =
      ui::prompter().openFileName(this, QStringLiteral("Open"), QString(), filter);
  if (path.isEmpty()) return;
  QStringList lines;
  QString error;
  if (!common::readTextLines(path, &lines, &error)) {
    ui::warning(this, applicationTitle(), error);
    return;
  }
  // The editor is reached only after a successful read, so a cancelled dialog or a failed read
  // leaves the message text unchanged.
  Text4->setPlainText(lines.join(u'\n'));
}

void TEMail2::OpenAttBtnClick() {
  const QString filter = dialogFilter(filetypes::filterLabels().mid(0, 8),
                                      filetypes::filterMasks().mid(0, 8));
  const QString path =
      ui::prompter().openFileName(this, QStringLiteral("Open"), QString(), filter);
  if (path.isEmpty()) return;
  const QFileInfo chosen(path);
  const QDir folder = chosen.dir();
  // Choosing one file adds each file of its folder that matches the mask made from its name,
  // sorted by name. Files already in the list are not looked for, so a second choice can list them
  // again.
  for (const QString& name :
       folder.entryList({siblingMask(chosen.fileName())}, QDir::Files, QDir::Name))
    ListBox1->addItem(folder.filePath(name));
}

void TEMail2::Text5DblClick() {
  const QString path = ui::prompter().openFileName(
      this, QStringLiteral("Open"), QString(), QStringLiteral("Zip Files (*.Zip);;All Files (*)"));
  if (!path.isEmpty()) Text5->setText(withZipExtension(path));
}

void TEMail2::ListBox1DblClick() {
  QListWidgetItem* item = ListBox1->currentItem();
  if (!item) return;
  ListBox1->setToolTip(item->text());
  if (links_.processFile) links_.processFile(item->text());
}

// Returning true consumes an event, and everything not handled goes on to the base class. Only a
// double click on Text5 and the Delete key in the tree or the two lists are taken here.
bool TEMail2::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched == Text5) {
    Text5DblClick();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete)
    return QWidget::eventFilter(watched, event);
  if (watched == TreeView1) {
    TreeView1Delete();
    return true;
  }
  auto* list = qobject_cast<QListWidget*>(watched);
  // With no current item there is nothing to ask about, so the key goes on to the list itself.
  if (list && (list == ListBox1 || list == ListBox2) && list->currentItem()) {
    const QString question =
        list == ListBox1 ? QStringLiteral("Do You want to Delete the Attachment - ")
                         : QStringLiteral("Do You want to Delete the EMail Log Entry - ");
    // takeItem only detaches the row and leaves the item to the caller, hence the delete. An
    // attachment's file on disk is not touched, and a removed log entry disappears from the stored
    // log when closeEvent writes the list.
    if (ui::question(this, applicationTitle(), question + list->currentItem()->text() + u'?') ==
        QMessageBox::Yes)
      delete list->takeItem(list->currentRow());
    // The key counts as handled even when the answer is No.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- sending ----

void TEMail2::SendBtnClick() {
  if (sendJob_ != 0) return;  // its button is off until that send has ended
  OpenAttBtn->setEnabled(true);
  const CurrentAccount& account = currentAccount();
  // The message goes out under the account's SMTP user, so another address in the From field is
  // replaced before the request is filled.
  if (Text2->text() != account.smtp.user) Text2->setText(account.smtp.user);
  // The request copies everything the job needs while still on the window's thread. The job then
  // touches no widget, and edits made while it waits in the queue do not change the message.
  SendRequest request;
  request.smtp = account.smtp;
  request.signIn = account.signIn;
  request.from = Text2->text();
  request.to = toText();
  request.subject = Text3->text();
  request.body = Text4->toPlainText();
  for (int i = 0; i < ListBox1->count(); ++i) request.files << ListBox1->item(i)->text();
  request.omitZip = CHKOMITZIP->isChecked();
  request.zipPath = Text5->text();
  const SendPlan plan = composeSend(request);
  Label7->show();
  // A plan with an error is never queued, which sendPlan relies on. sendJob_ stays 0 and the user
  // can correct the fields and press Send again.
  if (!plan.error.isEmpty()) {
    Label7->setText(notSentStatus(plan.error));
    return;
  }
  // The send goes on the same session as the listing, so it starts when the listing ends.
  Label7->setText(busy() ? QStringLiteral(" Waiting - the message is sent when the listing or "
                                          "fetch that runs has ended.")
                         : QStringLiteral(" Sending - 0%"));
  // sendPlan takes its plan by value and loads the attachment bytes into that copy, so the plan
  // kept for the completion callback stays small.
  sendJob_ = queue([request, plan](net::Transfer& t) { sendPlan(t, request, plan); },
        [this, request, plan](const net::Outcome& o) {
          // The send ends every connection of the session, the mailbox's as well.
          connectedId_ = 0;
          // Cleared before the result is tested, so success, failure and a stop all free the Send
          // button. It must also precede markFieldsUntouched, since fieldsTouched counts a pending
          // send as touched.
          sendJob_ = 0;
          SendBtn->setEnabled(true);
          if (!o.ok) {
            Label7->setText(notSentStatus(o.stopped ? QStringLiteral("Stopped") : o.error));
            return;
          }
          // The path may have been derived by composeSend, so the field shows where the zip really
          // is. After a failure the field keeps what the user typed.
          if (!plan.zipPath.isEmpty()) Text5->setText(plan.zipPath);
          markFieldsUntouched();  // what they hold is on its way: a listing may show a message
          ui::information(this, QLatin1String(kSentNoticeTitle), QLatin1String(kSentNotice));
          Label7->setText(sentStatus(request.to));
          AddSentEntry(sentNodeText(request.to, request.subject));
          if (!plan.attached.isEmpty())
            ListBox2->addItems(
                logLines(plan.attached, plan.recipients, QDateTime::currentDateTime()));
        });
  // This has to follow queue, which calls setBusy while sendJob_ is still 0 and thereby enables
  // the button.
  SendBtn->setEnabled(false);
}

// The index counts nodes depth first, children before the next sibling: if A has the child B and
// is followed by C, then C has index 2. The first exact match wins, and -1 means there is none.
int TEMail2::FindTreeNode(const QString& text) const {
  int index = 0;
  for (QTreeWidgetItemIterator it(TreeView1); *it; ++it, ++index)
    if ((*it)->text(0) == text) return index;
  return -1;
}

// The entry goes under the first node with that exact text; without such a node nothing is added.
// The loop returns right after the insertion, so it does not walk on through a tree it has just
// changed.
void TEMail2::AddSentEntry(const QString& text) {
  for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
    if ((*it)->text(0) == QLatin1String("Sent Messages")) {
      auto* node = new QTreeWidgetItem(*it, {text});
      node->setData(0, Qt::UserRole + 2, 2);
      return;
    }
  }
}

// ---- work and closing ----

void TEMail2::setBusy(bool on) {
  // Send stays on while a listing or fetch runs: its message is sent after them.
  for (QToolButton* b : {RecvBtn, ReplyBtn, ForwardBtn, SRModeBtn}) b->setEnabled(!on);
  SendBtn->setEnabled(sendJob_ == 0);
  // Qt keeps override cursors on a stack. cursorSet_ makes several queued jobs push just one, so
  // that the single restore at the end is enough.
  if (on && !cursorSet_) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!on && cursorSet_) QApplication::restoreOverrideCursor();
  cursorSet_ = on;
}

// Each piece of mail work passes through here so that jobs_ matches what is queued. work runs as
// the session's job and must not touch widgets; done gets the outcome and may update them. The
// returned number identifies the job in progress signals.
quint64 TEMail2::queue(std::function<void(net::Transfer&)> work,
                       std::function<void(const net::Outcome&)> done) {
  ++jobs_;
  QPointer<TEMail2> self(this);
  const quint64 job = session_->enqueue(std::move(work), [self, done](const net::Outcome& o) {
    // The window may be deleted before a job reports back. This test must come first, because the
    // done callbacks use the window's plain this pointer.
    if (!self) return;
    // The count drops before done runs, so done can queue follow-up work and the window then stays
    // busy for it.
    --self->jobs_;
    if (done) done(o);
    if (self->jobs_ == 0) {
      self->setBusy(false);
      self->showWaiting();
      // Tested again because showWaiting may have queued another job, in which case workDone has
      // to wait for that one.
      if (self->jobs_ == 0) emit self->workDone();
    }
  });
  setBusy(true);
  return job;
}

// Tells whether showing a received message would overwrite something the user has typed. Text5 is
// not among the fields checked. A pending send also counts, until its callback clears sendJob_.
bool TEMail2::fieldsTouched() const {
  return CMBTOADR->lineEdit()->isModified() || Text2->isModified() || Text3->isModified() ||
         Text4->document()->isModified() || sendJob_ != 0;
}

void TEMail2::markFieldsUntouched() {
  CMBTOADR->lineEdit()->setModified(false);
  Text2->setModified(false);
  Text3->setModified(false);
  Text4->document()->setModified(false);
}

void TEMail2::Copy1Click() { PopupMenu1->copy(); }
void TEMail2::Cut1Click() { PopupMenu1->cut(); }
void TEMail2::Paste1Click() { PopupMenu1->paste(); }

void TEMail2::stop() {
  // What was stopped shows nothing afterwards either, and the status line stops promising it.
  if (!waitingUid_.isEmpty()) Label7->setText(QStringLiteral(" Stopped - the message was not shown."));
  // Cleared before the session stops, because the callback of the last ended job calls
  // showWaiting, which must find nothing left to show.
  waitingUid_.clear();
  if (busy()) session_->stop();
}

void TEMail2::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape ends the running work and is consumed here, so the window stays open.
    stop();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TEMail2::closeEvent(QCloseEvent* event) {
  QString error;
  // The log is saved from the list as it stands now, so entries added by a send or removed with
  // Delete reach the file only at this point. A failed save gives a warning but does not keep the
  // window open.
  if (!BuildEMailLog(root(), [this] {
        QStringList lines;
        for (int i = 0; i < ListBox2->count(); ++i) lines << ListBox2->item(i)->text();
        return lines;
      }(), &error))
    ui::warning(this, applicationTitle(), QStringLiteral("The EMail log was not saved: ") + error);
  stop();
  event->accept();
}

}  // namespace vardex::mail
