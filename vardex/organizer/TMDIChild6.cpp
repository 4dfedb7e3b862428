// The organizer editor: its controls, showing, colours, activation and closing.
#include "vardex/organizer/TMDIChild6.h"

#include <QCloseEvent>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/organizer/MainOrganizer.h"
#include "vardex/organizer/OrganizerTreeWidget.h"
#include "vardex/organizer/RadioGroup.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/settings/WindowColoring.h"

namespace vardex {

using namespace organizer;

namespace {

const QString kClassName = QStringLiteral("TMDIChild6");

// Returns the widget so that it can be made and named in one expression. The names matter: the
// colouring table and a findChild call reach the controls by them.
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text,
                        const QString& hint) {
  auto* b = named(new QToolButton(parent), name);
  b->setText(text);
  b->setToolTip(hint);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setMinimumWidth(50);
  return b;
}

// With autoDefault off, Enter in a field presses none of these buttons, even inside a dialog;
// where Enter is meant to save, the field is connected to it.
QPushButton* pushButton(QWidget* parent, const char* name, const QString& text) {
  auto* b = named(new QPushButton(text, parent), name);
  b->setAutoDefault(false);
  return b;
}

const colors::WindowColoring& editorColoring() {
  using colors::Kind;
  // Built on the first call and shared by later ones. Its strings must equal the object names set
  // in buildControls. Label10 and Frame2 stand under no kind; InitColors colours them itself
  // afterwards.
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {
          {Kind::HeaderPanel, {"Frame1"}},
          {Kind::PlainLabel, {"ORLabel1", "ORLabel2", "ORLabel3", "Label11", "Label12"}},
          {Kind::Choice, {"RDORGN"}},
          {Kind::List, {"TreeView1"}},
          {Kind::Entry, {"ORText1", "ORText2", "ORText3"}},
          {Kind::GlowButton,
           {"NewListBtn", "ORViewBtn", "ORPrintBtn", "ORSdeShwBtn", "ORAutoBtn", "ORAddBtn",
            "ORAddAll", "ORDelFileBtn", "ORDelAllBtn", "ORUpBtn", "ORDownBtn", "ORExitBtn",
            "ORBackRestBtn", "ORAdd", "ORSaveBtn", "ORHelpBtn"}},
      },
      {"ORLabel1", "ORLabel2", "ORLabel3", "Label10", "Label11", "Label12", "RDORGN", "TreeView1",
       "ORText1", "ORText2", "ORText3", "ORAdd", "ORSaveBtn", "ORHelpBtn"},
  };
  return table;
}

void setTextColor(QWidget* w, const QColor& color) {
  // Works on a copy of the widget's palette, so its other colours stay as they are.
  QPalette palette = w->palette();
  palette.setColor(QPalette::WindowText, color);
  w->setPalette(palette);
}

}  // namespace

TMDIChild6::TMDIChild6(FrameHost& host, QWidget* parent)
    : QWidget(parent), host_(host), frame_(host.frameWidget()), frameType_(frame_->metaObject()) {
  setObjectName(kClassName);
  setWindowTitle(QStringLiteral("Create and Maintain Photo Albums and Play Lists"));
  buildControls();
  resize(760, 500);
  // FormCreate.
  Globals1.FRMORGN_FLG = true;
}

// Clears the flag also when the editor is deleted without a close event, for instance along with
// its parent.
TMDIChild6::~TMDIChild6() { Globals1.FRMORGN_FLG = false; }

// Runs once, from the constructor. Controls come first, then the arrangement that needs them all,
// and the event filters and connections last, so the starting values set here trigger no handler.
void TMDIChild6::buildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);

  Frame1 = named(new GradientPanel(this), "Frame1");
  // Only made here: Label11, Label10 and the five header buttons get their cells from arrangeBody,
  // which places them again when the width calls for it.
  header_ = new QGridLayout(Frame1);
  header_->setContentsMargins(6, 4, 6, 4);
  Label11 = named(new QLabel(QStringLiteral("1. New Album / Play List"), Frame1), "Label11");
  NewListBtn =
      toolButton(Frame1, "NewListBtn", QStringLiteral("New"),
                 QStringLiteral("Create New Photo Album, Video PlayList or Music PlayList"));
  ORViewBtn = toolButton(Frame1, "ORViewBtn", QStringLiteral("View"),
                         QStringLiteral("View Photo Albums as ThumbNails"));
  ORPrintBtn = toolButton(Frame1, "ORPrintBtn", QStringLiteral("Print"),
                          QStringLiteral("Print All Photo Albums and Lists"));
  ORBackRestBtn =
      toolButton(Frame1, "ORBackRestBtn", QStringLiteral("Backup"),
                 QStringLiteral("Save Lists and Show Backup or Restore File Organizer."));
  ORSdeShwBtn = toolButton(Frame1, "ORSdeShwBtn", QStringLiteral("Play"),
                           QStringLiteral("Show Slide Show when playing Music."));
  Label10 = named(new QLabel(Frame1), "Label10");
  Label10->setWordWrap(true);
  QFont titleFont = Label10->font();
  titleFont.setBold(true);
  Label10->setFont(titleFont);
  outer->addWidget(Frame1);

  body_ = named(new QScrollArea(this), "EditorBody");
  body_->setFrameShape(QFrame::NoFrame);
  body_->setWidgetResizable(true);
  // The contents follow the width of the area, so only the height can overflow, and that is
  // scrolled.
  body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* inside = new QWidget(body_);
  inside->setObjectName(QStringLiteral("EditorBodyInside"));
  body_->setWidget(inside);
  // A plain box layout, because arrangeBody turns its direction between a row and a column.
  bodyLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, inside);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);
  auto* body = new QHBoxLayout;
  auto* side = new QVBoxLayout;
  Label12 = named(new QLabel(QStringLiteral("2. Select Files"), inside), "Label12");
  Label12->setWordWrap(true);
  ORAutoBtn = toolButton(this, "ORAutoBtn", QStringLiteral("Auto"),
                         QStringLiteral("Toggle between automatic and manual Selection"));
  // Its bulb tells whether automatic mode is on.
  pictures::setPicture(ORAutoBtn, QStringLiteral("BulbOff.Bmp"));
  ORAddBtn = toolButton(this, "ORAddBtn", QStringLiteral("Add"),
                        QStringLiteral("Select Highlighted File for Organizer"));
  ORAddAll = toolButton(
      this, "ORAddAll", QStringLiteral("Add All"),
      QStringLiteral("Select all Pictures and Audio Files for Organizer in Open Folder"));
  ORDelFileBtn = toolButton(this, "ORDelFileBtn", QStringLiteral("Delete"),
                            QStringLiteral("Delete Selected File from Organizer"));
  ORDelAllBtn = toolButton(this, "ORDelAllBtn", QStringLiteral("Del All"),
                           QStringLiteral("Delete All Selected Files from the Organizer"));
  ORUpBtn = toolButton(this, "ORUpBtn", QStringLiteral("Up"),
                       QStringLiteral("Move Selected or Highlighted File Up one Position"));
  ORDownBtn = toolButton(this, "ORDownBtn", QStringLiteral("Down"),
                         QStringLiteral("Move Selected or Highlighted File Down one Position"));
  side->addWidget(Label12);
  for (QToolButton* b :
       {ORAutoBtn, ORAddBtn, ORAddAll, ORDelFileBtn, ORDelAllBtn, ORUpBtn, ORDownBtn}) {
    // The width may follow the column, so the buttons come out equally wide, while the height
    // stays fixed and spare room goes to the stretch below them.
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    side->addWidget(b);
  }
  side->addStretch(1);
  body->addLayout(side);

  TreeView1 = named(new QTreeWidget(this), "TreeView1");
  TreeView1->setHeaderHidden(true);
  TreeView1->setAcceptDrops(true);
  // Drag and mouse events of an item view arrive at its viewport and key events at the view
  // itself, so both get the filter.
  TreeView1->viewport()->setAcceptDrops(true);
  TreeView1->installEventFilter(this);
  TreeView1->viewport()->installEventFilter(this);
  body->addWidget(TreeView1, 1);
  // Joining the nested layouts to bodyLayout_ makes the inner widget the parent of the tree and
  // the side buttons, which were made as children of the editor; so they scroll with the body.
  bodyLayout_->addLayout(body, 1);

  Frame2 = named(new GradientPanel(inside), "Frame2");
  auto* entry = new QGridLayout(Frame2);
  auto* caption =
      named(new QLabel(QStringLiteral(" Create Photo Album or Media Play List - Click New Button, "
                                      "Enter Information, Click Save Button. "),
                       Frame2),
            "Frame2Caption");
  caption->setWordWrap(true);
  ORLabel1 = named(new QLabel(QStringLiteral("Name:"), Frame2), "ORLabel1");
  ORText1 = named(new QLineEdit(Frame2), "ORText1");
  ORText1->setToolTip(QStringLiteral("Enter Name of Album or Play List"));
  ORLabel2 = named(new QLabel(QStringLiteral("Icon Path:"), Frame2), "ORLabel2");
  ORText2 = named(new QLineEdit(Frame2), "ORText2");
  ORText2->setMaxLength(250);
  ORText2->setToolTip(QStringLiteral("Double Click to Find Icon Path or Location"));
  ORLabel3 = named(new QLabel(QStringLiteral("Description:"), Frame2), "ORLabel3");
  ORText3 = named(new QLineEdit(Frame2), "ORText3");
  ORText3->setMaxLength(250);
  ORText3->setToolTip(ORText2->toolTip());
  limitNameField(true);
  // The position in this list is the index that itemIndex() gives. In two columns the ten items
  // fill five rows: Album to Document (0 to 4) on the left, Text/System to Archive (5 to 9) on the
  // right.
  RDORGN = named(new RadioGroup(QStringLiteral(" Organize Group "),
                                {QStringLiteral("Album"), QStringLiteral("Video"),
                                 QStringLiteral("Music"), QStringLiteral("Sound"),
                                 QStringLiteral("Document"), QStringLiteral("Text/System"),
                                 QStringLiteral("Database"), QStringLiteral("Internet"),
                                 QStringLiteral("Favorites"), QStringLiteral("Archive")},
                                2, Frame2),
                 "RDORGN");
  RDORGN->setToolTip(QStringLiteral("Select File Type "));
  // One item is chosen from the start, so itemIndex() does not begin at -1.
  RDORGN->setItemIndex(0);
  ORAdd = pushButton(Frame2, "ORAdd", QStringLiteral("New"));
  ORSaveBtn = pushButton(Frame2, "ORSaveBtn", QStringLiteral("Save"));
  ORHelpBtn = pushButton(Frame2, "ORHelpBtn", QStringLiteral("Help"));
  ORExitBtn = pushButton(Frame2, "ORExitBtn", QStringLiteral("Close"));
  entry->addWidget(caption, 0, 0, 1, 4);
  entry->addWidget(ORLabel1, 1, 0);
  entry->addWidget(ORText1, 1, 1, 1, 3);
  entry->addWidget(ORLabel2, 2, 0);
  entry->addWidget(ORText2, 2, 1, 1, 3);
  entry->addWidget(ORLabel3, 3, 0);
  entry->addWidget(ORText3, 3, 1, 1, 3);
  entry->addWidget(RDORGN, 4, 0, 1, 4);
  entry->addWidget(ORAdd, 5, 0);
  entry->addWidget(ORSaveBtn, 5, 1);
  entry->addWidget(ORHelpBtn, 5, 2);
  entry->addWidget(ORExitBtn, 5, 3);
  // An empty row below the buttons takes the spare height, so the fields keep together at the top.
  entry->setRowStretch(6, 1);
  bodyLayout_->addWidget(Frame2);
  outer->addWidget(body_, 1);
  // Needs the header, the tree, Frame2 and the side buttons, so it cannot come earlier.
  arrangeBody();

  ORText1->installEventFilter(this);
  ORText2->installEventFilter(this);
  // Events go to the single radio buttons, not to the box around them, so each button needs the
  // filter.
  for (int i = 0; i < RDORGN->count(); ++i) RDORGN->button(i)->installEventFilter(this);

  connect(NewListBtn, &QToolButton::clicked, this, &TMDIChild6::NewListBtnClick);
  connect(ORViewBtn, &QToolButton::clicked, this, &TMDIChild6::ORViewBtnClick);
  connect(ORPrintBtn, &QToolButton::clicked, this, &TMDIChild6::ORPrintBtnClick);
  connect(ORBackRestBtn, &QToolButton::clicked, this, &TMDIChild6::ORBackRestBtnClick);
  connect(ORSdeShwBtn, &QToolButton::clicked, this, &TMDIChild6::ORSdeShwBtnClick);
  connect(ORAutoBtn, &QToolButton::clicked, this, &TMDIChild6::ORAutoBtnClick);
  connect(ORAddBtn, &QToolButton::clicked, this, &TMDIChild6::ORAddBtnClick);
  connect(ORAddAll, &QToolButton::clicked, this, &TMDIChild6::ORAddAllBtnClick);
  connect(ORDelFileBtn, &QToolButton::clicked, this, &TMDIChild6::ORDelFileBtnClick);
  connect(ORDelAllBtn, &QToolButton::clicked, this, &TMDIChild6::ORDelAllBtnClick);
  connect(ORUpBtn, &QToolButton::clicked, this, &TMDIChild6::ORUpBtnClick);
  connect(ORDownBtn, &QToolButton::clicked, this, &TMDIChild6::ORDownBtnClick);
  connect(ORAdd, &QPushButton::clicked, this, &TMDIChild6::ORAddClick);
  connect(ORSaveBtn, &QPushButton::clicked, this, &TMDIChild6::ORSaveBtnClick);
  connect(ORHelpBtn, &QPushButton::clicked, this, &TMDIChild6::ORHelpBtn_Click);
  connect(ORExitBtn, &QPushButton::clicked, this, &TMDIChild6::ORExitBtnClick);
  // Enter in the last field does the same as the Save button.
  connect(ORText3, &QLineEdit::returnPressed, this, &TMDIChild6::ORSaveBtnClick);
  // textEdited is emitted for the user's typing only, not for setText, so filling the fields from
  // code does not count as unsaved input.
  for (QLineEdit* field : {ORText1, ORText2, ORText3})
    connect(field, &QLineEdit::textEdited, this, [this] { typed_ = true; });
  connect(TreeView1, &QTreeWidget::itemClicked, this, &TMDIChild6::TreeView1Click);
  connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TMDIChild6::TreeView1DblClick);
}

void TMDIChild6::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrangeBody();
}

// Chooses between a wide form (tree and entry panel side by side) and a narrow one (panel below
// the tree). It runs at every resize, but rebuilds the layouts only when the form changes.
void TMDIChild6::arrangeBody() {
  // Beside the tree the entry panel keeps its designed width; the tree then needs room for its
  // album names too.
  constexpr int kPanelWidth = 330, kTreeWidth = 200;
  const int side = ORAddAll->sizeHint().width() + 12;
  // With a button column of 72 the limit is 72 + 200 + 330 + 24 = 626: from that width on the
  // panel stands beside the tree, below it underneath.
  const bool besides = width() >= side + kTreeWidth + kPanelWidth + 24;
  // arranged_ lets the first call through, when besides_ does not yet describe a real arrangement.
  if (arranged_ && besides == besides_) return;
  arranged_ = true;
  besides_ = besides;
  // The header's buttons: after its caption in one row, or in a row of their own below the
  // caption and the title.
  for (QWidget* w : {static_cast<QWidget*>(Label11), static_cast<QWidget*>(Label10)}) header_->removeWidget(w);
  const QList<QToolButton*> buttons{NewListBtn, ORViewBtn, ORPrintBtn, ORBackRestBtn, ORSdeShwBtn};
  // Widgets must leave their old cells before they are added again, or the grid would hold them
  // twice. Removing them from the layout does not delete them.
  for (QToolButton* b : buttons) header_->removeWidget(b);
  // Stretch factors outlive the widgets in a column. The stretched column is 6 in the wide form
  // and 5 in the narrow one, so the old one has to be reset.
  for (int c = 0; c < header_->columnCount(); ++c) header_->setColumnStretch(c, 0);
  if (besides) {
    header_->addWidget(Label11, 0, 0);
    for (int i = 0; i < buttons.size(); ++i) header_->addWidget(buttons[i], 0, i + 1);
    header_->addWidget(Label10, 0, int(buttons.size()) + 1);
    header_->setColumnStretch(int(buttons.size()) + 1, 1);
  } else {
    header_->addWidget(Label11, 0, 0, 1, 3);
    // The title spans columns 3 and 4, beside the caption's 0 to 2 and above the five buttons in
    // columns 0 to 4; the empty column 5 takes the remaining width.
    header_->addWidget(Label10, 0, 3, 1, int(buttons.size()) - 3);
    for (int i = 0; i < buttons.size(); ++i) header_->addWidget(buttons[i], 1, i);
    header_->setColumnStretch(int(buttons.size()), 1);
  }
  // The panel's own size follows its caption, not its layout: it is given the layout's height.
  Frame1->setMinimumHeight(std::max(24, header_->totalMinimumSize().height()));
  if (besides) {
    bodyLayout_->setDirection(QBoxLayout::LeftToRight);
    Frame2->setFixedWidth(kPanelWidth);
    TreeView1->setMinimumHeight(0);
  } else {
    bodyLayout_->setDirection(QBoxLayout::TopToBottom);
    // setFixedWidth had set both the minimum and the maximum, so both must be released for the
    // panel to follow the window's width again.
    Frame2->setMinimumWidth(0);
    Frame2->setMaximumWidth(QWIDGETSIZE_MAX);
    // Stacked, the tree would be squeezed by the panel; with a minimum height the body scrolls
    // instead.
    TreeView1->setMinimumHeight(200);
  }
}

// The watch is tried at every show, since the editor may not have been in its child window at an
// earlier one. FormShow runs at the first show only, so hiding and showing again does not load
// over unsaved changes.
void TMDIChild6::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  watchActivation();
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TMDIChild6::FormShow() {
  Label10->clear();
  ORGROUP_TEXT = groupCaption(0);
  ORGNEDIT_MODE = 1;
  LoadOrganizer();
  if (QTreeWidgetItem* first = TreeView1->topLevelItem(0)) {
    TreeView1->setCurrentItem(first);
    Label10->setText(first->text(0));
  }
  // Cleared after the loading and the first selection, so that nothing done on the way counts as a
  // change by the user.
  ORGNCHG_FLG = false;
  typed_ = false;
  Globals1.ORGNAUTO_FLG = false;
  InitColors();
  Globals1.TIPS_TOPIC = QStringLiteral("O");
  // Only ever enlarges the surrounding window: one of 400 becomes 460 high, one of 500 stays.
  if (QWidget* frame = parentWidget(); frame && frame->height() < 460)
    frame->resize(frame->width(), 460);
  if (Globals1.STARTTIPS_FLG && host_.tools().QuikTips1) host_.tools().QuikTips1->show();
}

void TMDIChild6::InitColors() {
  // The shared table goes first, so the colours set below are the ones that last.
  colors::applySchemeColoring(this, editorColoring(), Globals1);
  // The entry panel and the title take their own mix of the scheme's colours.
  const ColorScheme scheme = schemeOf(Globals1);
  const QColor start = scheme.color(ColorScheme::SELECTWIN_CLR);
  const QColor end = scheme.color(ColorScheme::SELECTWINEND_CLR);
  const QColor caption = scheme.color(ColorScheme::MAINWINTXT_CLR);
  // The colours run from start to end and back, so the panel's two edges match.
  Frame2->setGradient({start, end, end, start});
  Frame2->setCaptionColor(caption);
  if (auto* frameCaption = Frame2->findChild<QLabel*>(QStringLiteral("Frame2Caption")))
    setTextColor(frameCaption, caption);
  setTextColor(Label10, caption);
}

// Follows whether this child window is the active one of its area. Outside an area there is
// nothing to follow, and a child window already watched is not connected twice, which would run
// the handlers twice for each change.
void TMDIChild6::watchActivation() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!sub || !sub->mdiArea() || activeSub_ == sub) return;
  activeSub_ = sub;
  connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* now) {
    // While the frame is torn down its area deactivates every child; by then the frame is only
    // a plain widget and nothing may be saved or reloaded through it.
    if (!frame_ || frame_->metaObject() != frameType_) return;
    // The frame losing the focus (another program, a message box) deactivates no child: only
    // another child window taking its place does.
    if (!now) return;
    // Only a change of state calls a handler: when the signal names the same child again, active
    // and active_ agree and neither runs. activeSub_ is the editor's own child window, not the one
    // active now.
    const bool active = now == activeSub_.data();
    if (active && !active_) FormActivate();
    if (!active && active_) FormDeactivate();
    active_ = active;
  });
  // The child window may have become active before the connection was made, so its present state
  // is read here instead of waiting for a signal.
  active_ = sub->mdiArea()->activeSubWindow() == sub;
  if (active_) FormActivate();
}

// While WINMAX_FLG is set, the child window is maximised on activation; one already maximised is
// left alone.
void TMDIChild6::FormActivate() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (Globals1.WINMAX_FLG && sub && !sub->isMaximized()) sub->showMaximized();
}

void TMDIChild6::FormDeactivate() {
  // Saving reloads the main window's tree as well. While the program's closing pass brings
  // other windows forward, the pass itself writes the changes, once.
  if (ORGNCHG_FLG && !saving_ && !SettlingPass::running()) SaveOrganizer();
}

// Looks at the tree's changes only; text still in the entry fields is the matter of
// settleUnsavedWork, which has to be called before.
void TMDIChild6::closeEvent(QCloseEvent* event) {
  // The changes go to the files before the window does; when they cannot, it stays with them.
  if (ORGNCHG_FLG && !SaveOrganizer()) {
    event->ignore();
    return;
  }
  // The widget can outlive its closing for a while, so the flag is cleared at once and
  // organizerEditor no longer finds it.
  Globals1.FRMORGN_FLG = false;
  // Must come before the flag is cleared below, since the flag tells whether the main list was
  // left in multiple selection.
  if (Globals1.ORGNAUTO_FLG) host_.setListMultiSelect(false);
  Globals1.ORGNAUTO_FLG = false;
  host_.RemoveWindowEntry(windowTitle());
  event->accept();
}

// A blank name does not count, so an icon path or a description typed alone leads to no question.
bool TMDIChild6::entryTyped() const { return typed_ && !ORText1->text().trimmed().isEmpty(); }

bool TMDIChild6::hasUnsavedWork() const { return ORGNCHG_FLG || entryTyped(); }

// Returns true when the caller may go on, false when the editor has to stay: after Cancel, after a
// refused entry, or when the files could not be written.
bool TMDIChild6::settleUnsavedWork() {
  if (entryTyped()) {
    const QString what = ORGNEDIT_MODE == 2 ? QStringLiteral("File Entry")
                                            : QStringLiteral("Album or Play List");
    const auto answer = ui::question(
        this, applicationTitle(),
        QStringLiteral("Do You want to Save the %1 - %2?").arg(what, ORText1->text().trimmed()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // No falls through: the typed entry is left out, but changes already in the tree are still
    // saved below.
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::Yes) {
      ORSaveBtnClick();
      // Refused (a path that does not exist): its box has said why, and the entry stays.
      if (typed_) return false;
    }
  }
  // The tree's changes are written without a question, as every closing of the editor does.
  return !ORGNCHG_FLG || SaveOrganizer();
}

// Gives up the typed entry only. ORGNCHG_FLG stays, so closing still saves the tree's changes.
void TMDIChild6::dropUnsavedWork() { typed_ = false; }

// Gives null when no editor is open. Child windows of other kinds fail the cast and are passed
// over.
TMDIChild6* organizerEditor(FrameHost& host) {
  if (!Globals1.FRMORGN_FLG) return nullptr;
  for (QMdiSubWindow* sub : host.mdiArea()->subWindowList())
    if (auto* editor = qobject_cast<TMDIChild6*>(sub->widget())) return editor;
  return nullptr;
}

// Brings an open editor forward rather than making a second one, as the flags in Globals1 are
// shared and have room for one editor only.
TMDIChild6* ShowOrganizerEditor(FrameHost& host) {
  if (TMDIChild6* editor = organizerEditor(host)) {
    auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    if (sub) {
      // A minimised child is restored first, since making it active would not unfold it.
      if (sub->isMinimized()) sub->showNormal();
      host.mdiArea()->setActiveSubWindow(sub);
    }
    editor->show();
    return editor;
  }
  // Made without a parent, and put among the child windows by the host.
  auto* editor = new TMDIChild6(host);
  host.addChildWindow(editor);
  return editor;
}

}  // namespace vardex
