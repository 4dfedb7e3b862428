// The distribution window: its controls, showing, colours, the mode buttons, the list and log
// views and closing.
#include "vardex/transfer/distribute/TMDIChild7.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/paths.h"
#include "common/textfile.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/organizer/RadioGroup.h"
#include "vardex/settings/ColorAppliers.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/settings/WindowColoring.h"
#include "vardex/transfer/distribute/Distribute1.h"
#include "vardex/browse/KindImages.h"
#include "platform/safefile/Replace.h"

namespace vardex {

using namespace distribute;

namespace {

const QString kClassName = QStringLiteral("TMDIChild7");
constexpr int kImageRole = Qt::UserRole;  // a node's kind image

// Hands back the widget with its own type, so creating, naming and storing it fit in one
// expression. The names are more than labels: windowColoring picks controls by them.
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text,
                        const QString& hint, const QString& picture) {
  auto* b = named(new QToolButton(parent), name);
  b->setText(text);
  b->setToolTip(hint);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  pictures::setPicture(b, picture);
  return b;
}

QPushButton* pushButton(QWidget* parent, const char* name, const QString& text,
                        const QString& hint) {
  auto* b = named(new QPushButton(text, parent), name);
  b->setToolTip(hint);
  // An auto-default button can be pressed by the Enter key in a dialog; with this off, no action
  // starts that way.
  b->setAutoDefault(false);
  return b;
}

GradientPanel* smoothLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* label = named(new GradientPanel(parent), name);
  label->setCaption(caption);
  // Drawn without a fill of their own: the window's colour shows through.
  label->setGradient({QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), {}, {}});
  label->setFrameShape(QFrame::NoFrame);
  return label;
}

QTreeWidget* listView(QWidget* parent, const char* name) {
  auto* tree = named(new QTreeWidget(parent), name);
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(false);
  // Lets Qt measure one row and reuse its height, which keeps a long log quick to lay out. It
  // holds as long as the rows are equally high.
  tree->setUniformRowHeights(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  return tree;
}

const colors::WindowColoring& windowColoring() {
  using colors::Kind;
  // Built once, on the first call. The strings have to equal the object names given in
  // buildControls, so a control renamed there must be renamed here as well, in both lists where it
  // stands in both.
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {
          {Kind::HeaderPanel, {"Frame1"}},
          {Kind::Choice, {"RDZIPORCAB"}},
          {Kind::Entry, {"DSText1"}},
          {Kind::List, {"TreeView3", "TreeView1"}},
          {Kind::GlowButton,
           {"DSAutoBtn", "DSAddBtn", "ORAddAllBtn", "DsDelFileBtn", "DSDelAllBtn", "DSCopyBtn",
            "DSMoveBtn", "DSZipBtn", "DSRenameBtn", "HelpBtn", "OKBtn1", "DSDeleteBtn",
            "DSLogBtn", "CancelBtn"}},
      },
      {"DSLabel1", "DSLabel2", "DSLabel3", "DSLabel4", "TreeView1", "TreeView3", "DSText1",
       "RDZIPORCAB", "OKBtn1", "CancelBtn", "HelpBtn", "DSCopyBtn", "DSMoveBtn", "DSRenameBtn",
       "DSDeleteBtn", "DSZipBtn", "DSLogBtn"},
  };
  return table;
}

// Sets both roles, because it depends on the widget and the style which of them the text is
// painted with.
void setTextColor(QWidget* w, const QColor& color) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::ButtonText, color);
  w->setPalette(palette);
}

}  // namespace

TMDIChild7::TMDIChild7(FrameHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(kClassName);
  setWindowTitle(QStringLiteral("Distribute Files"));
  // Qt deletes the window once a close is accepted, so a pointer to it must not be used after
  // that.
  setAttribute(Qt::WA_DeleteOnClose);
  // Kept as a function object, so the way free space is found can be exchanged. QStorageInfo
  // reports what the current user may still use, and -1 for a folder it cannot place on a volume.
  freeSpace_ = [](const QString& folder) { return QStorageInfo(folder).bytesAvailable(); };
  buildControls();
  resize(500, 500);
}

TMDIChild7::~TMDIChild7() {
  // Closing already waited; this covers a window torn down with the main window.
  delete worker_;
  worker_ = nullptr;
  // Cleared here as well as in closeEvent, since a window destroyed by its parent gets no close
  // event.
  Globals1.DISTAUTO_FLG = false;
  Globals1.FRMDIST_FLG = false;
}

void TMDIChild7::buildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);

  Frame1 = named(new GradientPanel(this), "Frame1");
  auto* header = new QHBoxLayout(Frame1);
  header->setContentsMargins(6, 2, 6, 2);
  DSLabel2 = smoothLabel(Frame1, "DSLabel2", QString());
  QFont headingFont = DSLabel2->font();
  headingFont.setBold(true);
  headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
  DSLabel2->setFont(headingFont);
  header->addWidget(DSLabel2, 1);
  outer->addWidget(Frame1);

  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  DSLabel1 = smoothLabel(this, "DSLabel1",
                         QStringLiteral("Files to Copy, Move, Rename, Delete, or Zip"));
  DSLabel1->setWordWrap(true);
  left->addWidget(DSLabel1);
  // Both lists share one place and one is visible at a time; DSLogBtn_Click swaps them without
  // touching their contents.
  ListPages = named(new QStackedWidget(this), "ListPages");
  TreeView3 = listView(ListPages, "TreeView3");
  TreeView3->setAcceptDrops(true);
  TreeView3->viewport()->setAcceptDrops(true);
  // Key presses reach the tree itself while drag events reach its viewport, so the filter has to
  // sit on both.
  TreeView3->installEventFilter(this);
  TreeView3->viewport()->installEventFilter(this);
  TreeView1 = listView(ListPages, "TreeView1");
  ListPages->addWidget(TreeView3);
  ListPages->addWidget(TreeView1);
  left->addWidget(ListPages, 1);
  DSLabel3 = smoothLabel(this, "DSLabel3", QStringLiteral("Select File Name / Path:"));
  left->addWidget(DSLabel3);
  DSText1 = named(new QLineEdit(this), "DSText1");
  DSText1->setToolTip(QStringLiteral(
      "Enter Name of File or Double Click to Select File or Files Location"));
  // QLineEdit has no signal for a double click, so eventFilter picks it up.
  DSText1->installEventFilter(this);
  left->addWidget(DSText1);
  DSLabel4 = smoothLabel(this, "DSLabel4", QString());
  // A result names files and folders in full; it runs on over more lines, never cut.
  DSLabel4->setWordWrap(true);
  DSLabel4->hide();
  left->addWidget(DSLabel4);
  DSProgressBar = named(new QProgressBar(this), "DSProgressBar");
  // Shows counts instead of a percentage, such as "3 of 12".
  DSProgressBar->setFormat(QStringLiteral("%v of %m"));
  DSProgressBar->hide();
  left->addWidget(DSProgressBar);
  body->addLayout(left, 1);
  body->addSpacing(15);

  auto* side = new QVBoxLayout;
  DSAutoBtn = toolButton(this, "DSAutoBtn", QStringLiteral("Auto"),
                         QStringLiteral("Toggle between automatic and manual Selection"),
                         QStringLiteral("BulbOff.Bmp"));
  DSAddBtn = toolButton(this, "DSAddBtn", QStringLiteral("Add"),
                        QStringLiteral("Add Selected File to List on Right"),
                        QStringLiteral("Add.bmp"));
  ORAddAllBtn = toolButton(
      this, "ORAddAllBtn", QStringLiteral("Add All"),
      QStringLiteral("Select all Pictures and Audio Files for Slide Show in Open Folder"),
      QStringLiteral("All.bmp"));
  DsDelFileBtn = toolButton(this, "DsDelFileBtn", QStringLiteral("Delete"),
                            QStringLiteral("Delete Selected File from Distribution List"),
                            QStringLiteral("Delete.bmp"));
  DSDelAllBtn = toolButton(this, "DSDelAllBtn", QStringLiteral("Del All"),
                           QStringLiteral("Delete All Selected Files from the Organizer"),
                           QStringLiteral("Clear.bmp"));
  auto* pictureRow = new QHBoxLayout;
  for (QToolButton* b : {DSAutoBtn, DSAddBtn, ORAddAllBtn, DsDelFileBtn, DSDelAllBtn})
    pictureRow->addWidget(b);
  side->addLayout(pictureRow);
  side->addSpacing(8);
  DSCopyBtn = pushButton(this, "DSCopyBtn", QStringLiteral("Copy"),
                         QStringLiteral("Copy Selected Files to another Location"));
  DSMoveBtn = pushButton(this, "DSMoveBtn", QStringLiteral("Move"),
                         QStringLiteral("Move Selected Files to another Location"));
  DSRenameBtn = pushButton(this, "DSRenameBtn", QStringLiteral("Rename"),
                           QStringLiteral("Rename Selected Files"));
  DSDeleteBtn = pushButton(this, "DSDeleteBtn", QStringLiteral("Delete"),
                           QStringLiteral("Delete a Batch of Selected Files Permanently"));
  DSZipBtn = pushButton(this, "DSZipBtn", QStringLiteral("Zip"),
                        QStringLiteral("Use Files Selected to create a Zip File"));
  RDZIPORCAB = named(new organizer::RadioGroup(QString(), {QStringLiteral("Zip"),
                                                           QStringLiteral("Cab")},
                                               2, this),
                     "RDZIPORCAB");
  RDZIPORCAB->setToolTip(QStringLiteral("Create Zip or Cab File"));
  // The index follows the order of the captions above: 0 is Zip and 1 is Cab.
  RDZIPORCAB->setItemIndex(0);
  RDZIPORCAB->setFlat(true);
  // Stays hidden until setMode enters the zip mode, the one mode in which the choice matters.
  RDZIPORCAB->hide();
  auto* zipRow = new QHBoxLayout;
  zipRow->addWidget(DSZipBtn);
  zipRow->addWidget(RDZIPORCAB);
  DSLogBtn = pushButton(this, "DSLogBtn", QStringLiteral("Select/Log"),
                        QStringLiteral("Toggle between History Log and Files Selected"));
  HelpBtn = pushButton(this, "HelpBtn", QStringLiteral("Help"),
                       QStringLiteral("Help with Distributing Files"));
  OKBtn1 = pushButton(this, "OKBtn1", QStringLiteral("OK"), QStringLiteral("Run Selection"));
  CancelBtn = pushButton(this, "CancelBtn", QStringLiteral("Cancel"),
                         QStringLiteral("Cancel Process Running"));
  for (QPushButton* b : {DSCopyBtn, DSMoveBtn, DSRenameBtn, DSDeleteBtn}) side->addWidget(b);
  side->addLayout(zipRow);
  side->addSpacing(8);
  side->addWidget(DSLogBtn);
  side->addWidget(HelpBtn);
  side->addStretch(1);
  side->addWidget(OKBtn1);
  side->addWidget(CancelBtn);
  body->addLayout(side);
  outer->addLayout(body, 1);

  // Set up here but not started; once it runs, drainFeed is called every 100 ms, ten times a
  // second.
  feedTimer_ = new QTimer(this);
  feedTimer_->setInterval(100);
  connect(feedTimer_, &QTimer::timeout, this, &TMDIChild7::drainFeed);

  // The five mode buttons just choose what a run would do, through setMode. The run itself is
  // asked for with OK.
  connect(DSCopyBtn, &QPushButton::clicked, this, &TMDIChild7::DSCopyBtnClick);
  connect(DSMoveBtn, &QPushButton::clicked, this, &TMDIChild7::DSMoveBtnClick);
  connect(DSRenameBtn, &QPushButton::clicked, this, &TMDIChild7::DSRenameBtnClick);
  connect(DSDeleteBtn, &QPushButton::clicked, this, &TMDIChild7::DSDeleteBtnClick);
  connect(DSZipBtn, &QPushButton::clicked, this, &TMDIChild7::DSZipBtnClick);
  connect(DSAutoBtn, &QToolButton::clicked, this, &TMDIChild7::DSAutoBtnClick);
  connect(DSAddBtn, &QToolButton::clicked, this, &TMDIChild7::DSAddBtnClick);
  connect(ORAddAllBtn, &QToolButton::clicked, this, &TMDIChild7::DSAddAllBtnClick);
  connect(DsDelFileBtn, &QToolButton::clicked, this, &TMDIChild7::DSDelFileBtnClick);
  connect(DSDelAllBtn, &QToolButton::clicked, this, &TMDIChild7::DSDelAllBtnClick);
  connect(DSLogBtn, &QPushButton::clicked, this, &TMDIChild7::DSLogBtn_Click);
  connect(HelpBtn, &QPushButton::clicked, this, &TMDIChild7::HelpBtn_Click);
  connect(OKBtn1, &QPushButton::clicked, this, &TMDIChild7::DSOKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TMDIChild7::CancelBtnClick);
  connect(TreeView3, &QTreeWidget::itemDoubleClicked, this, &TMDIChild7::TreeView3DblClick);
  connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TMDIChild7::TreeView1DblClick);
}

void TMDIChild7::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Called on each showing, because the window may get its MDI frame after it was first shown; it
  // returns by itself when that frame is already watched.
  watchActivation();
  if (shown_) return;
  // Set before FormShow, so that a show event arriving while it is still at work does not start it
  // a second time.
  shown_ = true;
  FormShow();
}

void TMDIChild7::FormShow() {
  InitColors();
  // Inside an MDI area the frame is resized, since the frame decides the size of the widget in it.
  if (QWidget* frame = parentWidget(); frame && qobject_cast<QMdiSubWindow*>(frame))
    frame->resize(500, 500);
  else
    resize(500, 500);
  // The log view shares the list's place (a stacked page); the list shows first.
  Globals1.TIPS_TOPIC = QStringLiteral("C");
  ListPages->setCurrentWidget(TreeView3);
  if (Globals1.STARTTIPS_FLG && host_.tools().QuikTips1) host_.tools().QuikTips1->show();
  // Returns to the mode that setMode last stored, going through the button handlers so that
  // heading and log are set up as after a click. An unknown letter leaves the window without a
  // mode and with an empty log view.
  switch (modeOfLetter(Globals1.DIST_MODE)) {
    case Mode::Copy: DSCopyBtnClick(); break;
    case Mode::Rename: DSRenameBtnClick(); break;
    case Mode::Move: DSMoveBtnClick(); break;
    case Mode::Delete: DSDeleteBtnClick(); break;
    case Mode::Zip: DSZipBtnClick(); break;
    case Mode::None: break;
  }
  Globals1.FRMDIST_FLG = true;
}

void TMDIChild7::InitColors() {
  // Comes first, because the captions and button faces set further down must have the last word
  // over the scheme.
  colors::applySchemeColoring(this, windowColoring(), Globals1);
  const ColorScheme scheme = schemeOf(Globals1);
  const QColor caption = scheme.color(ColorScheme::MAINWINTXT_CLR);
  for (GradientPanel* label : {DSLabel1, DSLabel2, DSLabel3, DSLabel4})
    label->setCaptionColor(caption);
  setTextColor(RDZIPORCAB, caption);
  // The radio buttons are coloured one by one, as a colour set on the group need not reach a
  // button that has a palette of its own.
  for (int i = 0; i < RDZIPORCAB->count(); ++i) setTextColor(RDZIPORCAB->button(i), caption);
  // Delete, Select/Log and Cancel keep the face colour they were designed with.
  const struct {
    QPushButton* button;
    QColor face;
  } own[] = {{DSDeleteBtn, QColor(0xF4, 0xB0, 0xA8)},
             {DSLogBtn, QColor(0xB8, 0xD0, 0xF0)},
             {CancelBtn, QColor(0xF4, 0xB0, 0xA8)}};
  for (const auto& [button, face] : own) {
    // A fresh copy for each button: the starting colour of its face is replaced and the rest still
    // follows the scheme, so one button's colour cannot carry over to the next.
    colors::GlowAppearance look = colors::glowAppearance(scheme);
    look.face.from = face;
    button->setStyleSheet(colors::glowButtonStyleSheet(look));
  }
}

void TMDIChild7::watchActivation() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  // Does nothing outside an MDI area or when this frame is already watched. Without the last test
  // each showing would add another connection, and FormActivate would run several times for one
  // activation.
  if (!sub || !sub->mdiArea() || activeSub_ == sub) return;
  activeSub_ = sub;
  connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* now) {
    // The signal carries null when no window of the area is active, and it comes for the other
    // windows too, so it is compared with the frame remembered last.
    if (now && now == activeSub_.data()) FormActivate();
  });
  // The frame may have become active before the connection was made, and no signal would follow
  // for that, so the first activation is handled directly.
  if (sub->mdiArea()->activeSubWindow() == sub) FormActivate();
}

void TMDIChild7::FormActivate() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  // Maximizes but does not restore: with the flag off, the window keeps whatever size it has.
  if (Globals1.WINMAX_FLG && sub && !sub->isMaximized()) sub->showMaximized();
}

void TMDIChild7::setStatus(const QString& text) {
  DSLabel4->setCaption(text);
  // The tooltip repeats the text, so it can be read in full when the window is too small for it.
  DSLabel4->setToolTip(text);
  // setMode hides the label to drop the result of an earlier run, so each new text has to show it
  // again.
  DSLabel4->show();
}

void TMDIChild7::setMode(Mode mode) {
  // A mode button never runs inside another (loading a log may show a message).
  if (inModeButton_ || isRunning()) return;
  inModeButton_ = true;
  const ModeTexts texts = textsOf(mode);
  DSLabel2->setCaption(texts.heading);
  DSLabel4->hide();
  RDZIPORCAB->setVisible(mode == Mode::Zip);
  mode_ = mode;
  // Outlives the window: FormShow reads this letter when the next distribution window opens.
  Globals1.DIST_MODE = letterOf(mode);
  // Zip has no log name, so the load is skipped and the log view keeps the lines it had.
  if (mode != Mode::Zip) LoadAuditLog(texts.logName);
  inModeButton_ = false;
}

void TMDIChild7::DSCopyBtnClick() { setMode(Mode::Copy); }
void TMDIChild7::DSMoveBtnClick() { setMode(Mode::Move); }
void TMDIChild7::DSRenameBtnClick() { setMode(Mode::Rename); }
void TMDIChild7::DSDeleteBtnClick() { setMode(Mode::Delete); }
void TMDIChild7::DSZipBtnClick() { setMode(Mode::Zip); }

void TMDIChild7::DSLogBtn_Click() {
  ListPages->setCurrentWidget(ListPages->currentWidget() == TreeView3
                                  ? static_cast<QWidget*>(TreeView1)
                                  : static_cast<QWidget*>(TreeView3));
}

void TMDIChild7::HelpBtn_Click() {
  host_.ShowHelpPage(textsOf(mode_ == Mode::None ? Mode::Copy : mode_).helpPage);
}

// The view is cleared first, so it never shows lines of another mode's log. A file that does not
// exist yet counts as success with an empty view; false means that an existing file could not be
// read.
bool TMDIChild7::LoadAuditLog(const QString& name) {
  TreeView1->clear();
  const QString path = common::joinPath(Globals1.ROOTPATH, name);
  if (!QFileInfo::exists(path)) return true;
  QStringList lines;
  if (!common::readTextLines(path, &lines)) return false;
  // Collected first and added in one call, so the view is updated once and not for each line.
  // Until then the items have no owner; addTopLevelItems hands them to the tree.
  QList<QTreeWidgetItem*> items;
  for (const QString& line : lines) {
    auto* item = new QTreeWidgetItem(QStringList{line});
    item->setData(0, kImageRole, kindimages::kPicture);
    item->setIcon(0, kindimages::icon(kindimages::kPicture));
    items << item;
  }
  TreeView1->addTopLevelItems(items);
  return true;
}

// Passes on all lines of the view, old and new, rather than adding to the file. Lines of a run
// must therefore be in TreeView1 before this is called.
bool TMDIChild7::SaveAuditLog(const QString& name, QString* error) {
  QStringList lines;
  for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
    lines << TreeView1->topLevelItem(i)->text(0);
  return safefile::replaceLines(common::joinPath(Globals1.ROOTPATH, name), lines, error);
}

// The paths come in row order, and batchTargets numbers a rename by position, so a change in this
// order would change the new names.
QStringList TMDIChild7::listedPaths() const {
  QStringList out;
  for (int i = 0; i < TreeView3->topLevelItemCount(); ++i)
    out << TreeView3->topLevelItem(i)->text(0);
  return out;
}

QList<Entry> TMDIChild7::listedEntries() const {
  QList<Entry> out;
  for (int i = 0; i < TreeView3->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = TreeView3->topLevelItem(i);
    // The image number is read back from the role in which AddFileToDistribution stored it,
    // because an icon cannot be turned back into its number.
    out.append({item->text(0), item->data(0, kImageRole).toInt()});
  }
  return out;
}

// listed_ mirrors the texts of TreeView3, so a look-up does not have to walk the rows. Each change
// to the list has to change both, which is why rows are removed through removeEntry or clearList.
bool TMDIChild7::ChkFiletoDistribute(const QString& path) const { return listed_.contains(path); }

void TMDIChild7::removeEntry(QTreeWidgetItem* item) {
  if (!item) return;
  // The text is needed as the key, so it leaves the set before the item is deleted. Deleting the
  // item also takes its row out of the tree.
  listed_.remove(item->text(0));
  delete item;
}

void TMDIChild7::clearList() {
  TreeView3->clear();
  listed_.clear();
}

void TMDIChild7::AddFileToDistribution(const QString& path) {
  // The list stays as it is while a run works, here and in the delete handlers.
  if (isRunning()) return;
  // The whole answer is ready before the first row is added. Companions come right after their
  // table, and batchTargets relies on that closeness to give them the table's number.
  const QList<Entry> entries =
      entriesToAdd(path, [this](const QString& p) { return ChkFiletoDistribute(p); });
  for (const Entry& e : entries) {
    auto* item = new QTreeWidgetItem(QStringList{e.path});
    item->setData(0, kImageRole, e.image);
    item->setIcon(0, kindimages::icon(e.image));
    TreeView3->addTopLevelItem(item);
    listed_.insert(e.path);
  }
}

void TMDIChild7::DSDelFileBtnClick() {
  if (isRunning()) return;
  // With no current row this is null, which removeEntry accepts. The button asks no question,
  // unlike the Delete key.
  removeEntry(TreeView3->currentItem());
}

void TMDIChild7::DSDelAllBtnClick() {
  if (isRunning()) return;
  clearList();
}

void TMDIChild7::TreeView3KeyDown(int key) {
  if (key != Qt::Key_Delete || isRunning()) return;
  QTreeWidgetItem* item = TreeView3->currentItem();
  // Tested before the question, whose text is made from the item.
  if (!item) return;
  if (ui::question(this, applicationTitle(),
                   QStringLiteral("Do You want to Delete the File from the Distribution List - ") +
                       item->text(0) + QStringLiteral("?")) == QMessageBox::Yes)
    removeEntry(item);
}

void TMDIChild7::openEntry(QTreeWidget* tree) {
  QTreeWidgetItem* item = tree->currentItem();
  if (!item) return;
  // A log line names the file before and after the run: "File: <source>--><target> at ...";
  // the one that is there now opens.
  QString path = item->text(0);
  // Traced with "File: /a/x-->/b/y at noon": the arrow is at 10 and " at " at 17, so the source is
  // the 4 characters from 6 and the target the 4 characters from 13. Other lines, and rows of the
  // file list, are taken as a path whole.
  if (tree == TreeView1 && path.startsWith(QStringLiteral("File: "))) {
    const qsizetype arrow = path.indexOf(QStringLiteral("-->"));
    // The last " at " is searched for, since a folder or file name may contain the same word
    // before the time.
    const qsizetype at = path.lastIndexOf(QStringLiteral(" at "));
    const QString source = path.mid(6, arrow < 0 ? -1 : arrow - 6);
    // A line without an arrow, or without " at " behind it, has no target, and the source is
    // opened.
    const QString target = arrow < 0 || at < arrow ? QString() : path.mid(arrow + 3, at - arrow - 3);
    // After a copy both files exist and the target is preferred. When it is not there, as after a
    // run that failed, the source is taken.
    path = !target.isEmpty() && QFileInfo::exists(target) ? target : source;
  }
  Globals1.CURRENT_FILE = path;
  host_.ProcessFile(Globals1.CURRENT_FILE);
}

void TMDIChild7::TreeView3DblClick() { openEntry(TreeView3); }
void TMDIChild7::TreeView1DblClick() { openEntry(TreeView1); }

void TMDIChild7::DSText1DblClick() {
  if (mode_ == Mode::Copy || mode_ == Mode::Move || mode_ == Mode::Zip) {
    // Copy, move and zip need a folder, so the folder dialog is used; rename and delete need a
    // name pattern and take the other branch.
    const QString folder =
        ui::prompter().existingFolder(this, QStringLiteral("Select Folder"), DSText1->text());
    // An empty answer leaves the text and the remembered folder as they were.
    if (folder.isEmpty()) return;
    // Remembered apart from the text, because zipFileName compares the two: text still equal to
    // this folder means that a name must be added, edited text is taken as the name itself.
    chosenFolder_ = folder;
    DSText1->setText(folder);
    return;
  }
  if (mode_ != Mode::Rename && mode_ != Mode::Delete) return;
  const QString title = mode_ == Mode::Rename
                            ? QStringLiteral("Find Location and Enter Name of Files to be Renamed")
                            : QString();
  const QString name = ui::prompter().patternFileName(this, title, DSText1->text(),
                                                      QStringLiteral("All Files (*)"));
  if (!name.isEmpty()) DSText1->setText(name);
}

bool TMDIChild7::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      // The key is not swallowed, so the tree still gets it for moving through the rows.
      if (watched == TreeView3) TreeView3KeyDown(static_cast<QKeyEvent*>(event)->key());
      break;
    case QEvent::MouseButtonDblClick:
      if (watched == DSText1) {
        DSText1DblClick();
        // Swallowed, as the line edit would otherwise also select the word under the pointer.
        return true;
      }
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
      if (watched == TreeView3->viewport()) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (acceptsDrop(drag->source()))
          drag->acceptProposedAction();
        else
          drag->ignore();
        // Ends the handling whether the drag was accepted or refused; passed on, the tree could
        // overrule the answer with its own.
        return true;
      }
      break;
    case QEvent::Drop:
      if (watched == TreeView3->viewport()) {
        auto* drop = static_cast<QDropEvent*>(event);
        // A drop is an event of its own with its own answer, so the source is tested again here.
        if (!acceptsDrop(drop->source())) {
          drop->ignore();
          return true;
        }
        drop->acceptProposedAction();
        // Nothing of the event is handed over, so what gets added does not come from the data of
        // the drop.
        TreeView3DragDrop();
        return true;
      }
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void TMDIChild7::closeEvent(QCloseEvent* event) {
  // The order matters: without stop() the wait would last for the whole job, and endRun() needs a
  // job that has returned. All of it happens before the event is accepted, because the window is
  // deleted after that. The user-interface thread is blocked during the wait.
  if (worker_) {
    // The run ends after the file it is on; what it finished is recorded as at its end.
    worker_->stop();
    worker_->wait();
    endRun();
  }
  Globals1.DISTAUTO_FLG = false;
  Globals1.FRMDIST_FLG = false;
  // The entry is found by the window title, so the title must still be the one it was entered
  // under.
  host_.RemoveWindowEntry(windowTitle());
  event->accept();
}

// Gives the first distribution window of the MDI area, or null when none is open, which a caller
// has to test for.
TMDIChild7* distributionWindow(FrameHost& host) {
  for (QMdiSubWindow* sub : host.mdiArea()->subWindowList())
    if (auto* window = qobject_cast<TMDIChild7*>(sub->widget())) return window;
  return nullptr;
}

}  // namespace vardex
