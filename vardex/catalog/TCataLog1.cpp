/*
 * Collects folders, a filter, a name and a description in a dialog and turns them into a build
 * request for the Catalog page. Browsing keeps three widgets in step: the folder tree, the list of
 * subfolders and the folder box, with listFolder_ naming the folder whose subfolders are listed. A
 * box text that differs from listFolder_ counts as typed and not yet visited. TreeView1 holds the
 * chosen folders as plain paths, and OKBtn1Click() checks the input, publishes it in Globals1 and
 * starts the build from it.
 */
#include "vardex/catalog/TCataLog1.h"

#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStorageInfo>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/FileTypes.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolButton.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/catalog/CatalogDB.h"
#include "vardex/catalog/CatalogFolders.h"
#include "vardex/catalog/CatalogKeys.h"
#include "vardex/catalog/CatalogPage.h"
#include "vardex/catalog/CatalogSort.h"
#include "vardex/catalog/CatalogTypes.h"

namespace vardex::catalog {

namespace {

QPushButton* pushButton(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  // In a dialog, push buttons are auto-default, so Return in the folder box would also press one
  // of them; here it must only go to the typed folder.
  b->setAutoDefault(false);
  return b;
}

// The volumes a catalog can start from: "/" first, then the other mounted real file systems.
QStringList volumeRoots() {
  QStringList roots{QStringLiteral("/")};
  static const QStringList skipped = {"proc", "sysfs", "tmpfs", "devtmpfs", "cgroup", "cgroup2",
                                      "overlay", "squashfs", "devpts", "mqueue", "debugfs",
                                      "tracefs", "securityfs", "pstore", "bpf", "autofs",
                                      "fusectl", "configfs", "hugetlbfs", "binfmt_misc", "nsfs"};
  // Type names are compared whole, so only exact matches with the list are dropped. A root path
  // mounted more than once is listed once, and "/" is passed over because it is already first.
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady() || v.rootPath() == u"/") continue;
    if (skipped.contains(QString::fromLatin1(v.fileSystemType()))) continue;
    if (!roots.contains(v.rootPath())) roots << v.rootPath();
  }
  return roots;
}

}  // namespace

TCataLog1::TCataLog1(FrameHost& host, CatalogPage& page, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), host_(host), page_(page) {
  setObjectName(QStringLiteral("TCataLog1"));
  setWindowTitle(QStringLiteral("Catalog Entire Disk or Select Folders to Catalog"));
  setModal(false);
  buildControls();
  // Follows jobs that start or end while the dialog is open; FormActivate() works the state out
  // again on each activation.
  connect(&page_, &CatalogPage::jobRunningChanged, this,
          [this](bool running) { OKBtn1->setEnabled(!running); });
}

void TCataLog1::buildControls() {
  auto* grid = new QGridLayout(this);
  PTShellCombo1 = new QComboBox(this);
  PTShellCombo1->setObjectName(QStringLiteral("PTShellCombo1"));
  // The folder box shows the folder chosen in the tree; a folder typed into it goes there.
  PTShellCombo1->setEditable(true);
  PTShellCombo1->setInsertPolicy(QComboBox::NoInsert);
  PTShellTree1 = new QTreeView(this);
  PTShellTree1->setObjectName(QStringLiteral("PTShellTree1"));
  shellModel_ = new QFileSystemModel(this);
  // Without QDir::Hidden in the filter, hidden folders do not appear in the tree; they can still
  // be reached by typing their path.
  shellModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  shellModel_->setRootPath(QStringLiteral("/"));
  PTShellTree1->setModel(shellModel_);
  PTShellTree1->setRootIndex(shellModel_->index(QStringLiteral("/")));
  // Column 0 holds the name; size, type and date are of no use for choosing a folder.
  for (int c = 1; c < shellModel_->columnCount(); ++c) PTShellTree1->hideColumn(c);
  PTShellTree1->setHeaderHidden(true);
  PTShellTree1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  PTShellList1 = new QListWidget(this);
  PTShellList1->setObjectName(QStringLiteral("PTShellList1"));
  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  AddBtn1 = makeToolButton(this, "AddBtn1", QStringLiteral("Add Selected to List"), QStringLiteral("Add"));
  AddAllBtn = makeToolButton(this, "AddAllBtn", QStringLiteral("Add All Folders to List"),
                         QStringLiteral("Add All"));
  DeleteBtn = makeToolButton(this, "DeleteBtn", QStringLiteral("Delete Selected from List"),
                         QStringLiteral("Delete"));
  DeleteAllBtn = makeToolButton(this, "DeleteAllBtn", QStringLiteral("Remove all from the List"),
                            QStringLiteral("Delete All"));
  CMBFILTER = new QComboBox(this);
  CMBFILTER->setObjectName(QStringLiteral("CMBFILTER"));
  CMBFILTER->setEditable(true);
  CMBFILTER->setInsertPolicy(QComboBox::NoInsert);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setMaxLength(50);
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setMaxLength(255);
  CHKSUBFOLDERS = new QCheckBox(QStringLiteral("Include Sub Folders in Catalog"), this);
  CHKSUBFOLDERS->setObjectName(QStringLiteral("CHKSUBFOLDERS"));
  CHKSUBFOLDERS->setChecked(true);
  CHKDSPNODES = new QCheckBox(QStringLiteral("Do Not Display Files being Added to the Database"), this);
  CHKDSPNODES->setObjectName(QStringLiteral("CHKDSPNODES"));
  OKBtn1 = pushButton(this, "OKBtn1", QStringLiteral("OK"));
  CancelBtn = pushButton(this, "CancelBtn", QStringLiteral("Cancel"));
  HelpBtn = pushButton(this, "HelpBtn", QStringLiteral("Help"));

  auto* left = new QVBoxLayout;
  left->addWidget(PTShellCombo1);
  left->addWidget(PTShellTree1, 2);
  left->addWidget(PTShellList1, 1);
  auto* middle = new QVBoxLayout;
  for (QWidget* b : {AddBtn1, AddAllBtn, DeleteBtn, DeleteAllBtn}) middle->addWidget(b);
  middle->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(TreeView1, 1);
  // The names given here are the ones the table in InitColors() lists, so a renamed label must be
  // changed in both places.
  const auto label = [this](const char* name, const QString& caption) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  right->addWidget(label("Label1", QStringLiteral("Select Filter to use for Catalog")));
  right->addWidget(CMBFILTER);
  right->addWidget(label("Label2", QStringLiteral("Enter Name of Catalog")));
  right->addWidget(Text1);
  right->addWidget(label("Label3", QStringLiteral("Enter Description for Catalog")));
  right->addWidget(Text2);
  right->addWidget(CHKSUBFOLDERS);
  right->addWidget(CHKDSPNODES);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QWidget* b : {OKBtn1, CancelBtn, HelpBtn}) buttons->addWidget(b);
  Frame1 = new GradientPanel(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  // Reads the window title, so the constructor has to set it before calling buildControls().
  Frame1->setCaption(windowTitle());
  grid->addWidget(Frame1, 0, 0, 1, 3);
  grid->addLayout(left, 1, 0);
  grid->addLayout(middle, 1, 1);
  grid->addLayout(right, 1, 2);
  grid->addLayout(buttons, 2, 0, 1, 3);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  resize(760, 520);

  PTShellCombo1->addItems(volumeRoots());
  // The activated signal comes from the user's choice only, so the setEditText() calls made while
  // browsing do not lead back into goToFolder().
  connect(PTShellCombo1, &QComboBox::activated, this,
          [this](int index) { goToFolder(PTShellCombo1->itemText(index)); });
  connect(PTShellCombo1->lineEdit(), &QLineEdit::returnPressed, this, [this] { goToTypedFolder(); });
  // The selection model belongs to the model set above: setModel() creates a new one, so
  // connecting before it would listen to the wrong object. The list is filled before the box is
  // set, which leaves listFolder_ and the box text equal and typedFolder() empty.
  connect(PTShellTree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            const QString folder = shellModel_->filePath(current);
            fillShellList(folder);
            if (!folder.isEmpty()) PTShellCombo1->setEditText(folder);
          });
  connect(AddBtn1, &QToolButton::clicked, this, &TCataLog1::AddBtn1Click);
  connect(AddAllBtn, &QToolButton::clicked, this, &TCataLog1::AddAllBtnClick);
  connect(DeleteBtn, &QToolButton::clicked, this, &TCataLog1::DeleteBtnClick);
  connect(DeleteAllBtn, &QToolButton::clicked, this, &TCataLog1::DeleteAllBtnClick);
  connect(OKBtn1, &QPushButton::clicked, this, &TCataLog1::OKBtn1Click);
  connect(CancelBtn, &QPushButton::clicked, this, &TCataLog1::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TCataLog1::HelpBtnClick);
}

// Each showing goes back to "/" and refills the filter box, while the name, the description and
// the chosen folders stay as they were left.
void TCataLog1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Coming back to the window reads the subfolders again and refreshes the OK button, since folders
// and jobs can change while another window is active. The event still goes on to QDialog.
bool TCataLog1::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(event);
}

void TCataLog1::InitColors() {
  using colors::Kind;
  // Built once and shared by all instances; the strings are the object names set in
  // buildControls().
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{Kind::HeaderPanel, {"Frame1"}},
       {Kind::GradientLabel, {"Label1", "Label2", "Label3"}},
       {Kind::List, {"PTShellTree1", "PTShellCombo1", "TreeView1"}},
       {Kind::ListWithGridLines, {"PTShellList1"}},
       {Kind::Entry, {"Text1", "Text2", "CMBFILTER"}},
       {Kind::GlowButton,
        {"AddBtn1", "AddAllBtn", "DeleteBtn", "DeleteAllBtn", "OKBtn1", "CancelBtn", "HelpBtn"}}},
      {"Label1", "Label2", "Label3", "Text1", "Text2", "TreeView1", "CMBFILTER", "CHKSUBFOLDERS",
       "CHKDSPNODES", "OKBtn1", "CancelBtn", "HelpBtn"}};
  colors::applySchemeColoring(this, table, Globals1);
}

void TCataLog1::FormShow() {
  InitColors();
  goToFolder(QStringLiteral("/"));
  CMBFILTER->clear();
  CMBFILTER->addItems(filetypes::filterLabels());
  // Has to follow the labels directly: catalogMask() knows this entry by kCombinedFilterIndex, 38,
  // which is right only while filterLabels() holds 38 entries (0 to 37).
  CMBFILTER->addItem(kCombinedFilter);
  Globals1.TIPS_TOPIC = QStringLiteral("G");
  if (Globals1.STARTTIPS_FLG && host_.tools().QuikTips1) host_.tools().QuikTips1->show();
  FormActivate();
}

// The list is filled from the tree's current folder, which also makes that folder the listFolder_
// again. OK needs both the global build flag to be off and the page to be idle.
void TCataLog1::FormActivate() {
  const QModelIndex current = PTShellTree1->currentIndex();
  if (current.isValid()) fillShellList(shellModel_->filePath(current));
  OKBtn1->setEnabled(!Globals1.CATLBUILD_FLG && !page_.busy());
}

// Moves tree, list and box to one folder. An index the model cannot give leaves the tree where it
// is, but the list and the box still change.
void TCataLog1::goToFolder(const QString& folder) {
  const QModelIndex index = shellModel_->index(folder);
  if (index.isValid()) {
    PTShellTree1->setCurrentIndex(index);
    PTShellTree1->scrollTo(index);
  }
  // Not redundant with the currentChanged handler: that signal stays silent when the folder is
  // already current or has no valid index.
  fillShellList(folder);
  PTShellCombo1->setEditText(folder);
}

// Gives the box text only when it names something other than the listed folder. With listFolder_
// "/home", the text " /home " gives an empty string and "/srv" gives "/srv"; an empty box counts
// as nothing typed.
QString TCataLog1::typedFolder() const {
  const QString typed = PTShellCombo1->currentText().trimmed();
  return typed == listFolder_ ? QString() : typed;
}

// True means the caller may go on, also when nothing was typed; false means the user was told and
// the focus is back in the box.
bool TCataLog1::goToTypedFolder() {
  const QString typed = typedFolder();
  if (typed.isEmpty()) return true;
  const QFileInfo info(typed);
  if (!info.isAbsolute() || !info.isDir()) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("The Folder %1 does not exist - Type the whole path of a Folder, "
                                   "beginning with /.")
                        .arg(typed));
    PTShellCombo1->setFocus();
    return false;
  }
  // Cleaning makes one spelling of a path: "/home/../srv/" becomes "/srv". The duplicate check
  // compares texts, so it relies on this. Afterwards the box equals listFolder_ and no longer
  // counts as typed.
  goToFolder(QDir::cleanPath(info.absoluteFilePath()));
  return true;
}

// Sets listFolder_ together with the names, because AddAllBtnClick() joins the two into paths;
// changing one alone would give paths that do not exist. An empty folder keeps the present list.
void TCataLog1::fillShellList(const QString& folder) {
  if (folder.isEmpty()) return;
  listFolder_ = folder;
  PTShellList1->clear();
  PTShellList1->addItems(subFolderNames(folder));
}

// Compares whole paths with case. A folder and its own subfolder are different texts, so "/home"
// and "/home/music" can both be in the list.
bool TCataLog1::ChkDuplicateFolder(const QString& path) const {
  for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
    if (TreeView1->topLevelItem(i)->text(0) == path) return true;
  return false;
}

void TCataLog1::AddFolderToTree(const QString& path) {
  TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{path}));
}

void TCataLog1::AddBtn1Click() {
  // A folder typed into the folder box is the one to add.
  if (!typedFolder().isEmpty()) {
    if (!goToTypedFolder()) return;
    // goToTypedFolder() has just set listFolder_ to the cleaned path, so that is added and not the
    // raw text. A folder already listed is passed over without a message.
    if (!ChkDuplicateFolder(listFolder_)) AddFolderToTree(listFolder_);
    return;
  }
  QModelIndexList chosen = PTShellTree1->selectionModel()->selectedRows();
  // With nothing selected, the current folder is taken, so moving to a folder is enough to add it.
  if (chosen.isEmpty() && PTShellTree1->currentIndex().isValid())
    chosen << PTShellTree1->currentIndex();
  for (const QModelIndex& index : chosen) {
    const QString path = shellModel_->filePath(index);
    if (!path.isEmpty() && !ChkDuplicateFolder(path)) AddFolderToTree(path);
  }
}

// Adds the listed subfolders, not listFolder_ itself. Names ending in ".ZIP" in any case are left
// out, and paths already chosen are not added twice.
void TCataLog1::AddAllBtnClick() {
  for (int i = 0; i < PTShellList1->count(); ++i) {
    const QString name = PTShellList1->item(i)->text();
    if (name.toUpper().endsWith(QLatin1String(".ZIP"))) continue;
    const QString path = common::joinPath(listFolder_, name);
    if (!ChkDuplicateFolder(path)) AddFolderToTree(path);
  }
}

void TCataLog1::DeleteBtnClick() {
  QTreeWidgetItem* item = TreeView1->currentItem();
  if (!item) return;
  // The position is taken before the delete, which removes the item from the tree and moves the
  // later ones up. Deleting the second of A, B, C leaves C at position 1, so repeated clicks
  // delete downwards; after the last item there is no next one to select.
  const int at = TreeView1->indexOfTopLevelItem(item);
  delete item;
  if (QTreeWidgetItem* next = TreeView1->topLevelItem(at)) {
    TreeView1->setCurrentItem(next);
    TreeView1->setFocus();
  }
}

void TCataLog1::DeleteAllBtnClick() { TreeView1->clear(); }

void TCataLog1::CancelBtnClick() { close(); }

void TCataLog1::HelpBtnClick() { host_.ShowHelpPage(QStringLiteral("Creating_File_Catalogs.htm")); }

void TCataLog1::OKBtn1Click() {
  // One catalog job at a time, whatever the buttons show; a stop request of the running job
  // is left alone.
  if (page_.busy()) return;
  Globals1.CANCEL_FLG = false;
  const QString title = applicationTitle();
  // Each row sets exactly one of box and combo, and the loop picks the widget by which is not
  // null. The order of the rows is the order in which the user is asked.
  const struct {
    QLineEdit* box;
    QComboBox* combo;
    const char* text;
  } checks[] = {
      {nullptr, CMBFILTER, "You must Select a Filter for Files to be listed in the Catalog."},
      {Text1, nullptr, "You must Enter a Name for the Catalog to separate from other Catalogs."},
      {Text2, nullptr, "You must Enter a Description for the Catalog."},
  };
  for (const auto& c : checks) {
    const QString value = c.box ? c.box->text() : c.combo->currentText();
    // Blanks alone count as empty. The first field that fails gets its message and the focus, and
    // nothing later in the method runs.
    if (!value.trimmed().isEmpty()) continue;
    ui::information(this, title, QString::fromLatin1(c.text));
    if (c.box) c.box->setFocus();
    else c.combo->setFocus();
    return;
  }
  const QString name = Text1->text();
  // The path is empty when the name cannot serve as a file name, so it has to be checked before it
  // is stored or looked up on disk.
  const QString path = catalogFilePath(Globals1.ROOTPATH, name);
  if (path.isEmpty()) {
    ui::information(this, title,
                    QStringLiteral("The Catalog Name \"%1\" cannot be used as a file name: it "
                                   "must not begin with \".\", be \"..\", or contain \"/\" or "
                                   "control characters.")
                        .arg(name));
    Text1->setFocus();
    return;
  }
  Globals1.CATALOG_FILE = path;
  // The question comes only when the file exists. Any answer but Yes, closing the box included,
  // ends here with no build started.
  if (QFileInfo::exists(path) &&
      ui::question(this, title,
                   QStringLiteral("Catalog File Already Exisits - Do You Want to Replace the "
                                  "Catalog ? ")) != QMessageBox::Yes) {
    Text2->setFocus();
    return;
  }
  if (TreeView1->topLevelItemCount() == 0 &&
      ui::question(this, title, QStringLiteral("Do you want to Select All Files on your Root Volume (/) ? ")) ==
          QMessageBox::Yes) {
    // Goes first because AddAllBtnClick() takes its names from the list and its parent from
    // listFolder_. From "/", a listed "home" is added as "/home".
    goToFolder(QStringLiteral("/"));
    AddAllBtnClick();
  }
  // The text as the user sees it goes into the catalog's header; the mask it stands for is worked
  // out below for the patterns.
  Globals1.CATALOG_FILTER = CMBFILTER->currentText();
  Globals1.CATALOG_NAME = name;
  Globals1.CATALOG_DESC = Text2->text();
  host_.showCatalogPage();
  // The check box is worded as a refusal, hence the negation; the same flag becomes
  // request.reportPaths.
  Globals1.CATLSHOWADD_FLG = !CHKDSPNODES->isChecked();

  // The build makes the new catalog beside the old one, which stays until the new one is whole.
  BuildRequest request;
  request.databasePath = path;
  // Read once, so the date, the time and the combined text in the header describe the same moment
  // even around midnight.
  const QDateTime now = QDateTime::currentDateTime();
  request.header = {Globals1.CATALOG_NAME, Globals1.CATALOG_DESC, Globals1.CATALOG_FILTER,
                 DateToKey(now.date()), TimeToKey(now.time()), dateTimeText(now)};
  for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
    request.folders << TreeView1->topLevelItem(i)->text(0);
  const int index = CMBFILTER->currentIndex();
  request.patterns = includePatterns(
      catalogMask(index, index >= 0 ? CMBFILTER->itemText(index) : QString(), CMBFILTER->currentText()));
  request.recurse = CHKSUBFOLDERS->isChecked();
  request.reportPaths = Globals1.CATLSHOWADD_FLG;
  // A new catalog starts in the order of the second sort entry, in its variant with folders when
  // CATLFOLDER_FLG is set.
  request.sortOrder = Globals1.CATLFOLDER_FLG ? sortEntries()[1].orderWithFolders
                                              : sortEntries()[1].order;
  request.locale = QLocale();
  // Last of the job setup: the request must be complete here, with its folders, patterns and order
  // filled in.
  page_.startBuild(request);
  host_.setStatusPanel(1, Globals1.CATALOG_NAME);
}

}  // namespace vardex::catalog
