/*
 * Builds a four-page print dialog and keeps its pages matched to the file in Globals1.PRINT_PATH.
 * Showing the window, or coming back to it from another one, runs SetUpPrint, which sorts the file
 * by extension, turns to the fitting page and fills it, and then SetupImage, which loads the
 * picture preview. Scroll bar moves change preview_, and placePreview copies it to the widgets.
 * UPDATING_FLG silences handlers during set-up; both set-up methods leave it raised, so their
 * outer caller has to clear it. The pages are not rebuilt on activation while run_ holds a report.
 */
#include "vardex/print/TPrintFile1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "common/paths.h"
#include "common/textfile.h"
#include "platform/db/Table.h"
#include "platform/picture/Scaled.h"
#include "platform/print/PrintRun.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "platform/webview/WebBrowser.h"
#include "vardex/app/Globals.h"
#include "vardex/app/PushButton.h"
#include "vardex/app/FrameHost.h"
#include "vardex/browse/FindTypes.h"
#include "vardex/app/ToolButton.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/TShellList.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/settings/WindowColoring.h"
#include "vardex/viewers/TextWindowRules.h"

namespace vardex {

namespace {

// FormActivate builds the title from this base each time, so file names replace one another
// instead of piling up.
const QString kCaption = QStringLiteral("Print Pictures, Text, Documents and Database Files");

// Creates a child of the given parent under a fixed object name. The names of coloured widgets
// appear again in coloring(), so a rename has to be made in both places.
template <typename T>
T* named(QWidget* parent, const char* name) {
  auto* w = new T(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
  auto* l = named<QLabel>(parent, name);
  l->setText(text);
  return l;
}

const colors::WindowColoring& coloring() {
  // Built once, at the first call. The two radio buttons inside RDSIZEPOS are given no object
  // name, so the table lists only their box.
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{colors::Kind::Page, {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4"}},
       {colors::Kind::PlainLabel,
        {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9", "Label10",
         "Label12", "Label13"}},
       {colors::Kind::Choice, {"RDSIZEPOS", "CHKSAVESYSPRINT", "RDPRINTSELECT1", "RDPRINTSELECT2"}},
       {colors::Kind::Entry, {"Text1", "Memo1"}},
       {colors::Kind::Display, {"RichEdit1"}},
       {colors::Kind::List, {"CMBFRRECD", "ListBox1", "ListBox2", "CMBLOCTFLTR"}},
       {colors::Kind::DataGrid, {"DBGrid1"}},
       {colors::Kind::GlowButton,
        {"OKBtn1", "CancelBtn", "HelpBtn", "AddAllBtn", "DelAllBtn", "DeleteFileBtn", "DownBtn", "AddFileBtn", "UpBtn",
         "TFontBtn", "DFontBtn", "TClrBtn", "DClrBtn"}}},
      {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9", "Label10", "Label12",
       "Label13", "RDSIZEPOS", "RichEdit1", "DBGrid1", "Text1", "Memo1", "CMBFRRECD", "ListBox1", "ListBox2",
       "CMBLOCTFLTR", "CHKSAVESYSPRINT", "RDPRINTSELECT1", "RDPRINTSELECT2", "OKBtn1", "CancelBtn", "HelpBtn"}};
  return table;
}

}  // namespace

TPrintFile1::TPrintFile1(FrameHost& host, QWidget* parent) : QDialog(parent), host_(host) {
  setObjectName(QStringLiteral("TPrintFile1"));
  setWindowTitle(kCaption);

  auto* outer = new QVBoxLayout(this);
  PageControl1 = named<QTabWidget>(this, "PageControl1");
  outer->addWidget(PageControl1);
  buildPictures();
  buildDocuments();
  buildDatabase();
  buildLocations();
  // Connected after the pages are built: adding the first tab already changes the current page,
  // and the handler compares it with TabSheet4, which is created last.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

  auto* row = new QHBoxLayout;
  row->addStretch();
  OKBtn1 = addPushButton(this, row, "OKBtn1", QStringLiteral("OK"), QStringLiteral("Print File"));
  CancelBtn = addPushButton(this, row, "CancelBtn", QStringLiteral("Cancel"),
                            QStringLiteral("Close Print File Selection Window"));
  HelpBtn = addPushButton(this, row, "HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with Printing Files"));
  outer->addLayout(row);
  connect(OKBtn1, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { OKBtn1Click(); }); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

  // An activation coming back from one of this dialog's own dialogs (a message, the font or
  // colour choice) is not a switch from another window: it must not rebuild the pages.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
    // A null window means the focus has left the application, and this window itself is no use to
    // the test in changeEvent, so neither replaces the one remembered.
    if (now && now != windowHandle()) lastOtherWindow_ = now;
  });

  // Asks the host at each call, so the result follows the folder listed at that moment and not the
  // one at creation.
  locationRoot = [this] { return findtypes::volumeRootOf(host_.listFolder()); };
  // FormCreate.
  FIRSTACTIVATE_FLG = true;
}

TPrintFile1::~TPrintFile1() {
  // A report still running is stopped and waited for (its run is a child: deleting it joins).
  stopRun();
  // The run goes before closeTables, so no table is closed while a report is still working.
  delete run_.data();
  closeTables();
}

// The preview is laid out by hand in fixed pixels inside previewBox, while the controls around it
// sit in a grid. Stretching the preview with the window would break the link between scroll bar
// values and positions on the page.
void TPrintFile1::buildPictures() {
  TabSheet1 = named<QWidget>(this, "TabSheet1");
  PageControl1->addTab(TabSheet1, QStringLiteral("Pictures"));
  auto* grid = new QGridLayout(TabSheet1);

  // The preview keeps the pixel sizes the page arithmetic is written for.
  auto* previewBox = new QWidget(TabSheet1);
  previewBox->setFixedSize(printfile::Preview::kPanelWidth + 7 + 11 + 4, printfile::Preview::kVerticalLength + 4);
  Panel1 = named<QFrame>(previewBox, "Panel1");
  Panel1->setFrameShape(QFrame::Box);
  Panel1->setGeometry(0, 0, printfile::Preview::kPanelWidth, printfile::Preview::kPanelHeight);
  Panel1->setAutoFillBackground(true);
  Label1 = label(Panel1, "Label1", QStringLiteral("Title"));
  Label1->move(printfile::Preview::kTitleLeft, printfile::Preview::kTitleTop);
  Label1->setFixedWidth(214);
  Image1 = named<QLabel>(Panel1, "Image1");
  // The label stretches its pixmap to its own rectangle, so placePreview can resize the picture by
  // geometry alone, without loading or scaling it again.
  Image1->setScaledContents(true);
  Image1->setGeometry(printfile::Preview::kPictureStart);
  Label2 = label(Panel1, "Label2", QStringLiteral("Description"));
  Label2->move(printfile::Preview::kDescriptionLeft, printfile::Preview::kDescriptionTop);
  Label2->resize(214, 61);
  Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  VScrollBar = named<QScrollBar>(previewBox, "VScrollBar");
  VScrollBar->setOrientation(Qt::Vertical);
  VScrollBar->setRange(0, 100);
  VScrollBar->setPageStep(printfile::Preview::kLargeChange);
  VScrollBar->setValue(printfile::Preview::kVerticalStart);
  VScrollBar->setGeometry(248, 0, 11, printfile::Preview::kVerticalLength);
  // A width of 260 takes in the vertical bar, which starts at 248 and is 11 wide, so it ends at
  // 259.
  previewBox->setFixedSize(260, printfile::Preview::kPanelHeight);
  HScrollBar = named<QScrollBar>(TabSheet1, "HScrollBar");
  HScrollBar->setOrientation(Qt::Horizontal);
  HScrollBar->setRange(0, 100);
  HScrollBar->setPageStep(printfile::Preview::kLargeChange);
  HScrollBar->setValue(printfile::Preview::kHorizontalStart);
  HScrollBar->setFixedSize(printfile::Preview::kHorizontalLength, 11);
  // Connected after the ranges and starting values are set, so setting them does not move the
  // preview.
  connect(VScrollBar, &QScrollBar::valueChanged, this, [this] { VScrollBarChange(); });
  connect(HScrollBar, &QScrollBar::valueChanged, this, [this] { HScrollBarChange(); });
  grid->addWidget(previewBox, 0, 0, 6, 1, Qt::AlignTop | Qt::AlignLeft);
  grid->addWidget(HScrollBar, 6, 0, Qt::AlignLeft);

  RDSIZEPOS = named<QGroupBox>(TabSheet1, "RDSIZEPOS");
  auto* radios = new QVBoxLayout(RDSIZEPOS);
  // Both buttons have RDSIZEPOS as parent, so Qt unticks one when the other is ticked. The handler
  // only has to record the mode, 0 for sizing and 1 for positioning.
  RDSIZE = new QRadioButton(QStringLiteral("Use Scrollbars to Size Picture"), RDSIZEPOS);
  RDPOS = new QRadioButton(QStringLiteral("Use Scrollbars to Position Picture"), RDSIZEPOS);
  RDSIZE->setChecked(true);
  radios->addWidget(RDSIZE);
  radios->addWidget(RDPOS);
  connect(RDSIZE, &QRadioButton::clicked, this, [this] { RDSIZEPOSClick(0); });
  connect(RDPOS, &QRadioButton::clicked, this, [this] { RDSIZEPOSClick(1); });
  grid->addWidget(RDSIZEPOS, 0, 1, 1, 3);

  Label3 = label(TabSheet1, "Label3", QStringLiteral("Title"));
  Text1 = named<QLineEdit>(TabSheet1, "Text1");
  Text1->setMaxLength(250);
  Text1->setText(QStringLiteral("Title"));
  Text1->setFixedHeight(29);
  TFontBtn = makeToolButton(TabSheet1, "TFontBtn", QStringLiteral("Select Text Font for Title"), QStringLiteral("F"));
  TClrBtn = makeToolButton(TabSheet1, "TClrBtn", QStringLiteral("Select Text Color for Title"), QStringLiteral("C"));
  grid->addWidget(Label3, 1, 1, 1, 3);
  grid->addWidget(Text1, 2, 1);
  grid->addWidget(TFontBtn, 2, 2);
  grid->addWidget(TClrBtn, 2, 3);

  Label4 = label(TabSheet1, "Label4", QStringLiteral("Description"));
  Memo1 = named<QPlainTextEdit>(TabSheet1, "Memo1");
  Memo1->setPlainText(QStringLiteral("Description"));
  Memo1->setFixedHeight(73);
  DFontBtn = makeToolButton(TabSheet1, "DFontBtn", QStringLiteral("Select Text Font for Description"),
                            QStringLiteral("F"));
  DClrBtn = makeToolButton(TabSheet1, "DClrBtn", QStringLiteral("Select Text Color for Description"),
                           QStringLiteral("C"));
  grid->addWidget(Label4, 3, 1, 1, 3);
  grid->addWidget(Memo1, 4, 1);
  grid->addWidget(DFontBtn, 4, 2, Qt::AlignTop);
  grid->addWidget(DClrBtn, 4, 3, Qt::AlignTop);
  Label10 = label(TabSheet1, "Label10", QStringLiteral("Arrange the page in the preview, then choose OK to print it."));
  Label10->setWordWrap(true);
  grid->addWidget(Label10, 5, 1, 1, 3, Qt::AlignTop);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(5, 1);

  // Connected after the starting texts are in place. Label1 and Label2 were created with the same
  // words, so there is nothing to carry over yet.
  connect(Text1, &QLineEdit::textChanged, this, [this] { Text1Change(); });
  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { Memo1Change(); });
  connect(TFontBtn, &QToolButton::clicked, this, [this] { TFontBtnClick(); });
  connect(DFontBtn, &QToolButton::clicked, this, [this] { DFontBtnClick(); });
  connect(TClrBtn, &QToolButton::clicked, this, [this] { TClrBtnClick(); });
  connect(DClrBtn, &QToolButton::clicked, this, [this] { DClrBtnClick(); });

  // Copy, Cut and Paste for whichever of the two entries has the focus.
  PopupMenu1 = named<QMenu>(this, "PopupMenu1");
  // Each menu entry holds two functions because QLineEdit and QPlainTextEdit share no base class
  // that offers copy, cut and paste.
  struct Item {
    const char* name;
    const char* text;
    QKeySequence key;
    std::function<void(QLineEdit*)> line;
    std::function<void(QPlainTextEdit*)> memo;
  } const items[] = {
      {"Copy1", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), [](QLineEdit* e) { e->copy(); },
       [](QPlainTextEdit* e) { e->copy(); }},
      {"Cut1", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X), [](QLineEdit* e) { e->cut(); },
       [](QPlainTextEdit* e) { e->cut(); }},
      {"Paste1", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), [](QLineEdit* e) { e->paste(); },
       [](QPlainTextEdit* e) { e->paste(); }},
  };
  for (const Item& i : items) {
    QAction* a = PopupMenu1->addAction(QString::fromLatin1(i.text));
    a->setObjectName(QString::fromLatin1(i.name));
    a->setShortcut(i.key);
    // The two functions are copied into the lambda, because items is a local array that is gone by
    // the time the action is triggered.
    connect(a, &QAction::triggered, this, [this, line = i.line, memo = i.memo] {
      if (Memo1->hasFocus()) memo(Memo1);
      else if (Text1->hasFocus()) line(Text1);
    });
  }
  for (QWidget* entry : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Memo1)}) {
    entry->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(entry, &QWidget::customContextMenuRequested, this, [this, entry](const QPoint& at) {
      // The menu actions find their target with hasFocus, so the entry that was clicked takes the
      // focus before the menu opens.
      entry->setFocus();
      PopupMenu1->popup(entry->mapToGlobal(at));
    });
  }

  FontDialog1 = named<QFontDialog>(this, "FontDialog1");
  ColorDialog1 = named<QColorDialog>(this, "ColorDialog1");
  titleColor = descriptionColor = QColor(Qt::black);
}

// Only the plain text view is made here. The browser that shares this page is added by
// ensureBrowser when a document first needs it, and from then on one of the two is hidden while
// the other shows. Long lines are not wrapped.
void TPrintFile1::buildDocuments() {
  TabSheet2 = named<QWidget>(this, "TabSheet2");
  PageControl1->addTab(TabSheet2, QStringLiteral("Documents and Text"));
  auto* box = new QVBoxLayout(TabSheet2);
  RichEdit1 = named<QTextEdit>(TabSheet2, "RichEdit1");
  RichEdit1->setReadOnly(true);
  RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
  box->addWidget(RichEdit1);
}

// Creates the browser on first use and keeps it. The early return also keeps the printFinished
// connection single; a second one would handle each ending twice.
void TPrintFile1::ensureBrowser() {
  if (WebBrowser1) return;
  WebBrowser1 = webview::createWebBrowser(TabSheet2);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  TabSheet2->layout()->addWidget(WebBrowser1);
  connect(WebBrowser1, &webview::WebBrowser::printFinished, this, [this](bool ok) {
    // The browser has reported the end of its print, so the printer can be released and OK comes
    // back on, whether the print succeeded or not.
    webPrinting_ = false;
    webPrinter_.reset();
    OKBtn1->setEnabled(true);
    print::Outcome outcome;
    outcome.status = ok ? print::Outcome::Status::Printed : print::Outcome::Status::Failed;
    if (!ok) {
      outcome.message = QStringLiteral("The page %1 could not be printed.").arg(Globals1.PRINT_PATH);
      ui::warning(this, windowTitle(), outcome.message);
    }
    // Sent for success and failure alike; after a failure it follows the call that shows the
    // warning.
    emit printFinished(outcome);
  });
}

void TPrintFile1::buildDatabase() {
  TabSheet3 = named<QWidget>(this, "TabSheet3");
  PageControl1->addTab(TabSheet3, QStringLiteral("Database Files"));
  auto* grid = new QGridLayout(TabSheet3);
  DBGrid1 = named<QTableView>(TabSheet3, "DBGrid1");
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->verticalHeader()->hide();
  grid->addWidget(DBGrid1, 0, 0, 1, 4);
  Label6 = label(TabSheet3, "Label6", QStringLiteral("From Table:"));
  CMBFRRECD = named<QComboBox>(TabSheet3, "CMBFRRECD");
  CMBFRRECD->setToolTip(QStringLiteral("From Table:"));
  // activated comes only from a choice by the user, so filling the box or setting its index from
  // code does not run the handler.
  connect(CMBFRRECD, &QComboBox::activated, this, [this] { ui::guarded(this, [this] { CMBFRRECDClick(); }); });
  grid->addWidget(Label6, 1, 0);
  grid->addWidget(CMBFRRECD, 2, 0);
  Label9 = label(TabSheet3, "Label9", QStringLiteral("Fields in Table"));
  ListBox1 = named<QListWidget>(TabSheet3, "ListBox1");
  grid->addWidget(Label9, 3, 0);
  grid->addWidget(ListBox1, 4, 0);

  auto* buttons = new QVBoxLayout;
  // One row per button: field points at the member that receives the new button, and handler is
  // the method its click runs. A further button needs a row here and its two members.
  struct Button {
    QToolButton** field;
    const char* name;
    const char* hint;
    const char* text;
    void (TPrintFile1::*handler)();
  } const list[] = {
      {&AddFileBtn, "AddFileBtn", "Select Highlighted Field", ">", &TPrintFile1::AddFileBtnClick},
      {&AddAllBtn, "AddAllBtn", "Select All Fields", ">>", &TPrintFile1::AddAllBtnClick},
      {&DelAllBtn, "DelAllBtn", "Remove all Fields Selected", "<<", &TPrintFile1::DelAllBtnClick},
      {&DeleteFileBtn, "DeleteFileBtn", "Delete Highlighted Field on Fields to Print List", "<",
       &TPrintFile1::DeleteFileBtnClick},
      {&UpBtn, "UpBtn", "Move Selected or Highlighted Field Up one Position", "Up", &TPrintFile1::UpBtnClick},
      {&DownBtn, "DownBtn", "Move Selected or Highlighted Field Down one Position", "Down",
       &TPrintFile1::DownBtnClick},
  };
  for (const Button& b : list) {
    *b.field = makeToolButton(TabSheet3, b.name, QString::fromLatin1(b.hint), QString::fromLatin1(b.text));
    // Copied out of the row because the lambda outlives the local array.
    const auto handler = b.handler;
    connect(*b.field, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    buttons->addWidget(*b.field);
  }
  buttons->addStretch();
  grid->addLayout(buttons, 4, 1);
  Label12 = label(TabSheet3, "Label12", QStringLiteral("Fields to Print"));
  Label13 = label(TabSheet3, "Label13", QString());
  ListBox2 = named<QListWidget>(TabSheet3, "ListBox2");
  grid->addWidget(Label12, 1, 2);
  grid->addWidget(Label13, 3, 2);
  grid->addWidget(ListBox2, 4, 2);
  grid->setRowStretch(0, 3);
  grid->setRowStretch(4, 2);
}

void TPrintFile1::buildLocations() {
  TabSheet4 = named<QWidget>(this, "TabSheet4");
  PageControl1->addTab(TabSheet4, QStringLiteral("File Location Report"));
  auto* box = new QVBoxLayout(TabSheet4);
  Label5 = label(TabSheet4, "Label5", QStringLiteral(" Print File List of File or File Type Locations "));
  Label7 = label(TabSheet4, "Label7", QString());
  Label7->setTextInteractionFlags(Qt::TextSelectableByMouse);
  RDPRINTSELECT1 = named<QRadioButton>(TabSheet4, "RDPRINTSELECT1");
  RDPRINTSELECT1->setText(QStringLiteral("Print All Locations of a Selected File"));
  RDPRINTSELECT2 = named<QRadioButton>(TabSheet4, "RDPRINTSELECT2");
  RDPRINTSELECT2->setText(QStringLiteral("Print All Locations of Selected File Types"));
  // Each handler clears the other button itself.
  RDPRINTSELECT1->setAutoExclusive(false);
  RDPRINTSELECT2->setAutoExclusive(false);
  // Matches the state RDPRINTSELECT2Click leaves, with the filter box open to a choice of types.
  RDPRINTSELECT2->setChecked(true);
  connect(RDPRINTSELECT1, &QRadioButton::clicked, this, [this] { RDPRINTSELECT1Click(); });
  connect(RDPRINTSELECT2, &QRadioButton::clicked, this, [this] { RDPRINTSELECT2Click(); });
  CHKSAVESYSPRINT = named<QCheckBox>(TabSheet4, "CHKSAVESYSPRINT");
  CHKSAVESYSPRINT->setText(QStringLiteral("Save Locations to a Text File"));
  Label8 = label(TabSheet4, "Label8", QStringLiteral("Select Filter of File Types to Print:"));
  CMBLOCTFLTR = named<QComboBox>(TabSheet4, "CMBLOCTFLTR");
  CMBLOCTFLTR->setEditable(true);
  // The user may type a filter of their own, but it is not added to the list, so the indexes keep
  // matching the labels SetUpPrint put there.
  CMBLOCTFLTR->setInsertPolicy(QComboBox::NoInsert);
  CMBLOCTFLTR->setToolTip(QStringLiteral("Select Filter of File Types to Print:"));
  for (QWidget* w : std::initializer_list<QWidget*>{Label5, Label7, RDPRINTSELECT1, RDPRINTSELECT2, CHKSAVESYSPRINT,
                                                    Label8, CMBLOCTFLTR})
    box->addWidget(w);
  box->addStretch();
}

// Showing and set-up.

void TPrintFile1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for example on restoring a minimized window.
  // Skipping it keeps what the user has arranged on the pages.
  if (!event->spontaneous()) ui::guarded(this, [this] { FormShow(); });
}

void TPrintFile1::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event arrives both when the window becomes active and when it stops being so;
  // isActiveWindow lets only the first through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    // Back from a dialog of our own: nothing else can have changed PRINT_PATH.
    const bool fromOwnDialog = lastOtherWindow_ && lastOtherWindow_->transientParent() == windowHandle();
    // With no other window remembered, the activation counts as a switch from elsewhere and
    // FormActivate runs.
    if (!fromOwnDialog) ui::guarded(this, [this] { FormActivate(); });
  }
}

// Prepares the reused dialog for the current file at each showing. The colours and the grid font
// come first, then the pages are filled.
void TPrintFile1::FormShow() {
  InitColors();
  ApplyGridFont();
  SetUpPrint();
  SetupImage();
  // Both calls above leave the flag raised; without this line the scroll bars and the location
  // radio buttons would stay dead.
  UPDATING_FLG = false;
  // The activation that follows this showing sees the flag and does not build the pages a second
  // time.
  justShown_ = true;
}

void TPrintFile1::FormActivate() {
  const QString path = Globals1.PRINT_PATH;
  // A path without a slash leaves the title as it was. For /photos/cat.jpg the file's name follows
  // the caption and a dash.
  if (path.contains(u'/')) setWindowTitle(kCaption + QStringLiteral(" - ") + common::fileNameOf(path));
  if (!DOCREADY_FLG && WebBrowser1) WebBrowser1->hide();
  // A report under way uses what the pages held when it started; the pages wait for its end.
  // The activation that comes with a showing keeps what the showing has just built (as the
  // first one after creation always did); a later one rebuilds for the current file.
  if (!FIRSTACTIVATE_FLG && !justShown_ && !run_) {
    SetUpPrint();
    SetupImage();
    UPDATING_FLG = false;
  }
  // Each flag excuses one activation only. Cleared here, they let the next switch from another
  // window rebuild the pages, unless a report is running then.
  FIRSTACTIVATE_FLG = false;
  justShown_ = false;
}

void TPrintFile1::InitColors() {
  colors::applySchemeColoring(this, coloring(), Globals1);
  // The preview stands for white paper: its texts keep the window-text colour.
  QPalette p = Panel1->palette();
  p.setBrush(QPalette::Window, QColor(Qt::white));
  // Taken from the application's palette, because the dialog's own may carry scheme colours by
  // now. This has to come after applySchemeColoring, or the scheme could overwrite the white
  // paper.
  p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
  Panel1->setPalette(p);
}

void TPrintFile1::ApplyGridFont() {
  // An empty font name keeps the grid's present family, and a size of zero or below leaves the
  // point size at its default.
  QFont font(Globals1.GRIDFONT.isEmpty() ? DBGrid1->font().family() : Globals1.GRIDFONT);
  if (Globals1.GRIDFONTSIZE > 0) font.setPointSize(Globals1.GRIDFONTSIZE);
  DBGrid1->setFont(font);
  DBGrid1->horizontalHeader()->setFont(font);
  QPalette p = DBGrid1->palette();
  p.setColor(QPalette::Text, colorFromValue(Globals1.GRIDFONTCOLOR));
  DBGrid1->setPalette(p);
  // Lowered first, because Qt raises a default row height that is below the minimum section size.
  DBGrid1->verticalHeader()->setMinimumSectionSize(1);
  // Rows are ten pixels higher than the point size number: 10 gives 20. The lower bound of 1 makes
  // a size of 0 give 11.
  DBGrid1->verticalHeader()->setDefaultSectionSize(qMax(1, Globals1.GRIDFONTSIZE) + 10);
}

// Chooses and fills the page for PRINT_PATH. UPDATING_FLG is still raised on return, also on the
// early one, so the caller clears it when its own set-up is done.
void TPrintFile1::SetUpPrint() {
  UPDATING_FLG = true;
  const QStringList& labels = filetypes::filterLabels();
  CMBLOCTFLTR->clear();
  // Takes the labels 0 to TOTAL_FILTERS, both included, which is why the count is one more; the
  // last of them is then selected.
  CMBLOCTFLTR->addItems(labels.mid(0, filetypes::TOTAL_FILTERS + 1));
  CMBLOCTFLTR->setCurrentIndex(filetypes::TOTAL_FILTERS);
  const QString path = Globals1.PRINT_PATH;
  const QString ext = common::upperExtension(path).trimmed();
  // Without an extension only the filter box has been reset: the current page, the ready flags and
  // Label7 keep their state.
  if (ext.isEmpty()) return;
  // All ready flags go down before a page is filled, and a page raises its own. A document that
  // cannot be read thus leaves DOCREADY_FLG down.
  PICTREADY_FLG = DOCREADY_FLG = WEBDOC_FLG = DBREADY_FLG = SYSREADY_FLG = false;
  SIZEMODE_FLG = true;
  POSMODE_FLG = false;
  const KindFlags kind = classifyExtension(ext);
  Label7->setText(path);
  // The order of the tests decides for an extension that belongs to several kinds: picture first,
  // then text, then database. One of no kind leaves the current page in front.
  if (kind.IMAGEFILE_FLG) {
    PageControl1->setCurrentWidget(TabSheet1);
    // Both the page and this flag are set before SetupImage, which lowers the flag for an
    // unreadable picture only if it finds the flag raised and this page in front.
    PICTREADY_FLG = true;
    SetupImage();
    if (WebBrowser1) WebBrowser1->hide();
  } else if (kind.TEXTFILE_FLG) {
    PageControl1->setCurrentWidget(TabSheet2);
    setUpDocument(path, kind.DOCUMENT_FLG);
  } else if (kind.DATABASE_FLG) {
    if (WebBrowser1) WebBrowser1->hide();
    PageControl1->setCurrentWidget(TabSheet3);
    setUpDatabase(path, kind);
  }
  // Called directly because setCurrentWidget gives no signal when the page is already in front,
  // and SYSREADY_FLG was lowered above. If the location page is still the current one, this raises
  // it again.
  PageControl1Change();
}

void TPrintFile1::setUpDocument(const QString& path, bool document) {
  // The browser is used only for a document kind, with source view off, a path it can show and an
  // engine present. A path that passes but is neither a regular file nor a web address goes on to
  // the text branch, which reports it.
  const bool asPage = document && !Globals1.HTMLSOURCE_FLG && !textwindow::webViewCannotShow(path) &&
                      webview::engineAvailable();
  // A text window may have shown a web address: the browser opens it as it did there.
  if (asPage && (QFileInfo(path).isFile() || textwindow::isWebAddress(path))) {
    ensureBrowser();
    RichEdit1->hide();
    WebBrowser1->show();
    WebBrowser1->navigate(path);
    // Records that the browser, and not RichEdit1, holds the document. The early return keeps the
    // text view from being shown over it.
    WEBDOC_FLG = true;
    DOCREADY_FLG = true;
    return;
  }
  if (WebBrowser1) WebBrowser1->hide();
  RichEdit1->clear();
  RichEdit1->show();
  QStringList lines;
  QString error;
  // Only a regular file is read: a FIFO or a device would block the window.
  if (!QFileInfo(path).isFile()) error = QStringLiteral("It is not a regular file.");
  else if (common::readTextLines(path, &lines, &error)) {
    RichEdit1->setPlainText(lines.join(u'\n'));
    DOCREADY_FLG = true;
    return;
  }
  // Reached only on failure: the text view is empty and DOCREADY_FLG is still down from
  // SetUpPrint.
  ui::warning(this, windowTitle(), QStringLiteral("%1 cannot be read: %2").arg(path, error));
}

void TPrintFile1::SetupImage() {
  UPDATING_FLG = true;
  const QString path = Globals1.PRINT_PATH;
  // Starts from the default arrangement, so a size or position set with the scroll bars does not
  // survive a reload.
  preview_ = {};
  QSize natural;
  QString error;
  const QImage picture = QFileInfo(path).isFile() && classifyExtension(common::upperExtension(path)).IMAGEFILE_FLG
                             ? picture::readScaled(path, printfile::Preview::kPictureStart.size(), &error, &natural)
                             : QImage();
  if (!picture.isNull()) {
    // The reader may give no original size; the size of the reduced picture then stands in, so
    // fitPicture has proportions to work with.
    if (!natural.isValid()) natural = picture.size();
    printfile::fitPicture(preview_, natural);
    Image1->setPixmap(QPixmap::fromImage(picture));
    // Holds a path only while that picture is loaded; the other branch empties it.
    imagePath_ = path;
  } else {
    Image1->clear();
    imagePath_.clear();
    if (PICTREADY_FLG && PageControl1->currentWidget() == TabSheet1) {
      // Nothing to lay out: the page is not ready, and the preview says why.
      PICTREADY_FLG = false;
      Image1->setText(error.isEmpty() ? QStringLiteral("The picture cannot be read.") : error);
    }
  }
  // Runs for a failed load too, which puts the frame back to its default place.
  placePreview();
}

// The one step from preview_ to the screen. The description moves only up and down with the
// picture; its left edge is fixed.
void TPrintFile1::placePreview() {
  Image1->setGeometry(preview_.picture);
  Label2->move(printfile::Preview::kDescriptionLeft, preview_.descriptionTop);
}

// The bar's value, 0 to 100, is converted with the bar's pixel length before moveVertical applies
// it to preview_. SIZEMODE_FLG decides whether the picture changes its height or its place.
// HScrollBarChange does the same across the page.
void TPrintFile1::VScrollBarChange() {
  if (UPDATING_FLG) return;
  printfile::moveVertical(preview_, printfile::verticalValue(printfile::Preview::kVerticalLength, VScrollBar->value()),
                          SIZEMODE_FLG);
  placePreview();
}

void TPrintFile1::HScrollBarChange() {
  if (UPDATING_FLG) return;
  printfile::moveHorizontal(preview_,
                            printfile::horizontalValue(printfile::Preview::kHorizontalLength, HScrollBar->value()),
                            SIZEMODE_FLG);
  placePreview();
}

// The two flags are kept opposite. Switching the mode moves nothing by itself; it takes effect at
// the next scroll bar change.
void TPrintFile1::RDSIZEPOSClick(int item) {
  SIZEMODE_FLG = item == 0;
  POSMODE_FLG = item == 1;
}

// The location report depends on no loaded file, so having its page in front is enough to make it
// ready.
void TPrintFile1::PageControl1Change() { SYSREADY_FLG = PageControl1->currentWidget() == TabSheet4; }

void TPrintFile1::Text1Change() {
  Label1->setText(Text1->text());
  Label1->setFixedWidth(214);
}

void TPrintFile1::Memo1Change() {
  QString text;
  // Each line, the last one included, gets the ending: "a" and "b" on two lines become
  // "a\n\rb\n\r". An empty memo still splits into one empty line and gives a single ending.
  for (const QString& line : Memo1->toPlainText().split(u'\n')) text += line + QStringLiteral("\n\r");
  Label2->setText(text);
  // The label keeps its fixed area in the preview however long the text is; what does not fit is
  // cut off.
  Label2->resize(214, 61);
}

// One routine serves both texts. The dialog opens with the font the entry has now, and anything
// but Accepted leaves the entry and the preview as they were.
void TPrintFile1::chooseFont(bool title) {
  QWidget* entry = title ? static_cast<QWidget*>(Text1) : static_cast<QWidget*>(Memo1);
  QLabel* shown = title ? Label1 : Label2;
  FontDialog1->setCurrentFont(entry->font());
  if (ui::prompter().exec(FontDialog1) != QDialog::Accepted) return;
  const QFont chosen = FontDialog1->currentFont();
  entry->setFont(chosen);
  // The preview takes the face and style; its size stays the preview's.
  QFont face = shown->font();
  face.setFamily(chosen.family());
  face.setBold(chosen.bold());
  face.setItalic(chosen.italic());
  face.setUnderline(chosen.underline());
  face.setStrikeOut(chosen.strikeOut());
  shown->setFont(face);
  shown->setFixedWidth(214);
}

void TPrintFile1::chooseColor(bool title) {
  // A reference, so the assignment below stores the choice in titleColor or descriptionColor, and
  // the next opening starts from it.
  QColor& last = title ? titleColor : descriptionColor;
  ColorDialog1->setCurrentColor(last);
  if (ui::prompter().exec(ColorDialog1) != QDialog::Accepted) return;
  last = ColorDialog1->currentColor();
  for (QWidget* w : title ? QList<QWidget*>{Text1, Label1} : QList<QWidget*>{Memo1, Label2}) {
    QPalette p = w->palette();
    // The entries draw with the Text role and the labels with WindowText; setting both lets one
    // loop serve either widget.
    p.setColor(QPalette::WindowText, last);
    p.setColor(QPalette::Text, last);
    w->setPalette(p);
  }
}

void TPrintFile1::TFontBtnClick() { chooseFont(true); }
void TPrintFile1::DFontBtnClick() { chooseFont(false); }
void TPrintFile1::TClrBtnClick() { chooseColor(true); }
void TPrintFile1::DClrBtnClick() { chooseColor(false); }

// Auto-exclusion is off, so a click on the ticked button has unticked it and the handler ticks it
// again. The filter returns to the last label, since a single file is being looked for.
void TPrintFile1::RDPRINTSELECT1Click() {
  if (UPDATING_FLG) return;
  UPDATING_FLG = true;
  RDPRINTSELECT1->setChecked(true);
  RDPRINTSELECT2->setChecked(false);
  CMBLOCTFLTR->setCurrentIndex(filetypes::TOTAL_FILTERS);
  UPDATING_FLG = false;
}

// The counterpart for file types. It leaves the filter box alone, so a filter already chosen or
// typed stays.
void TPrintFile1::RDPRINTSELECT2Click() {
  if (UPDATING_FLG) return;
  UPDATING_FLG = true;
  RDPRINTSELECT2->setChecked(true);
  RDPRINTSELECT1->setChecked(false);
  UPDATING_FLG = false;
}

void TPrintFile1::HelpBtnClick() { host_.ShowHelpPage(QStringLiteral("Printing Files.htm")); }

void TPrintFile1::keyPressEvent(QKeyEvent* event) {
  // Escape is Cancel: it stops a report rather than hiding the dialog over it.
  if (event->key() == Qt::Key_Escape) {
    CancelBtnClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

void installPrintFileDialog(FrameHost& host) {
  // The new dialog is a child of the frame widget and starts hidden; its pages are first filled
  // when it is shown.
  host.tools().replace(&TToolWindows::PrintFile1, new TPrintFile1(host, host.frameWidget()));
}

}  // namespace vardex
