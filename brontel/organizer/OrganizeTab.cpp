/*
 * Shows the organizer's top groups, lists and files as a tree with an edit panel below it, and
 * runs New, Save, Add, Delete and Refresh on them. The records live in organizer_; tree nodes
 * carry an id that leads back to the record. Selecting a node fills the panel and sets
 * CURRENT_GROUP and CURRENTGRP_NAME in the shared state, which decide where added files go. The
 * groups and items must be opened before the tree is loaded, as OrganizerReload does. While code
 * changes the tree, rebuilding_ mutes the selection handler; newListPending_ marks a proposed list
 * that is not stored yet.
 */
#include "brontel/organizer/OrganizeTab.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/organizer/OrganizerRules.h"
#include "brontel/organizer/OrganizerTreeWidget.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/ProposedText.h"

namespace brontel {

namespace {

const QString TITLE = QStringLiteral("Brontel Express");
constexpr int TREE_HEIGHT = 450;
constexpr int NEW_LIST_PANEL_HEIGHT = 128;

// The order of the type radio buttons in their box (positions in TOP_GROUPS).
constexpr int RADIO_ORDER[TOP_GROUP_COUNT] = {0, 1, 2, 3, 5, 6, 4, 7};

}  // namespace

OrganizeTab::OrganizeTab(TabHost& host, QWidget* parent) : QWidget(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TabOrgnz"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);

  auto* bar = new QHBoxLayout;
  column->addLayout(bar);
  OrNewBtn_ = makeButton(this, "OrNewBtn", QStringLiteral("New List"), QStringLiteral("Create New Play List"));
  OrSaveBtn_ = makeButton(this, "OrSaveBtn", QStringLiteral("Save List"), QStringLiteral("Save Current Play List"));
  ORAddBtn_ = makeButton(this, "ORAddBtn", QStringLiteral("Add Files"), QStringLiteral("Add Files to current Play List"));
  ORDeltBtn_ = makeButton(this, "ORDeltBtn", QStringLiteral("Delete"), QStringLiteral("Delete File from current Play List"));
  ORRefreshBtn_ = makeButton(this, "ORRefreshBtn", QStringLiteral("Refresh"), QStringLiteral("Refresh Organizer Tree View"));
  ORPrintBtn_ = makeButton(this, "ORPrintBtn", QStringLiteral("Print"), QStringLiteral("Print Play Lists"));
  auto* help = makeButton(this, "HelpBtn7", tr("Help"));
  for (QPushButton* b : {OrNewBtn_, OrSaveBtn_, ORAddBtn_, ORDeltBtn_, ORRefreshBtn_, ORPrintBtn_}) bar->addWidget(b);
  bar->addStretch(1);
  bar->addWidget(help);

  Splitter1_ = makeNamed<QSplitter>(this, "Splitter1", Qt::Vertical);
  column->addWidget(Splitter1_, 1);
  TreeView1_ = makeNamed<QTreeWidget>(Splitter1_, "TreeView1");
  TreeView1_->setHeaderHidden(true);
  TreeView1_->setUniformRowHeights(false);
  TreeView1_->setIndentation(10 + 16);
  TreeView1_->setExpandsOnDoubleClick(false);
  Panel1_ = makeNamed<QWidget>(Splitter1_, "Panel1");
  buildPanel(Panel1_);
  Splitter1_->addWidget(TreeView1_);
  Splitter1_->addWidget(Panel1_);
  // Extra height goes to the tree when the tab grows; the panel keeps its size.
  Splitter1_->setStretchFactor(0, 1);
  Splitter1_->setChildrenCollapsible(false);

  connect(help, &QPushButton::clicked, this, [this] { host_.mnuHelpContClick(); });
  connect(OrNewBtn_, &QPushButton::clicked, this, &OrganizeTab::OrNewBtnClick);
  connect(OrSaveBtn_, &QPushButton::clicked, this, &OrganizeTab::OrSaveBtnClick);
  connect(ORAddBtn_, &QPushButton::clicked, this, &OrganizeTab::ORAddBtnClick);
  connect(ORDeltBtn_, &QPushButton::clicked, this, &OrganizeTab::ORDeltBtnClick);
  connect(ORRefreshBtn_, &QPushButton::clicked, this, &OrganizeTab::ORRefreshBtnClick);
  connect(ORPrintBtn_, &QPushButton::clicked, this, &OrganizeTab::ORPrintBtnClick);
  // Kept beside currentItemChanged because a click on the node that is already current changes
  // nothing there, yet should fill the panel again. A click on another node may run the handler
  // twice, which is harmless since it only reads the current node afresh.
  connect(TreeView1_, &QTreeWidget::itemClicked, this, &OrganizeTab::TreeView1Click);
  // Moving through the tree with the keys selects as a click does, so Save and Delete always
  // act on the node whose fields the panel shows.
  connect(TreeView1_, &QTreeWidget::currentItemChanged, this, [this] {
    if (!rebuilding_) TreeView1Click();
  });
  connect(TreeView1_, &QTreeWidget::itemDoubleClicked, this, &OrganizeTab::TreeView1DblClick);
  // Edit4_ is created in buildPanel, so this has to come after that call.
  Edit4_->installEventFilter(this);
}

void OrganizeTab::buildPanel(QWidget* panel) {
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 4, 0, 0);
  auto* fields = new QGridLayout;
  row->addLayout(fields, 1);
  Label3_ = makeNamed<QLabel>(panel, "Label3");
  Label3_->setText(QStringLiteral("Enter Album or Play List Name:"));
  Label4_ = makeNamed<QLabel>(panel, "Label4");
  Label4_->setText(QStringLiteral("Enter Description:"));
  Label5_ = makeNamed<QLabel>(panel, "Label5");
  Label5_->setText(QStringLiteral("Enter Icon Location:"));
  Edit2_ = makeNamed<QLineEdit>(panel, "Edit2");
  Edit2_->setToolTip(QStringLiteral("Enter Play List Name"));
  Edit3_ = makeNamed<QLineEdit>(panel, "Edit3");
  Edit3_->setToolTip(QStringLiteral("Enter Description for Play List"));
  // New List proposes a name and a description: typing replaces them.
  ui::selectProposalOnEntry(Edit2_);
  ui::selectProposalOnEntry(Edit3_);
  Edit4_ = makeNamed<QLineEdit>(panel, "Edit4");
  Edit4_->setToolTip(QStringLiteral("Double Click to Locate Icon for Tree View"));
  fields->addWidget(Label3_, 0, 0);
  fields->addWidget(Edit2_, 0, 1);
  fields->addWidget(Label4_, 1, 0);
  fields->addWidget(Edit3_, 1, 1);
  fields->addWidget(Label5_, 2, 0);
  fields->addWidget(Edit4_, 2, 1);
  fields->setRowStretch(3, 1);

  GRPTYPE_ = makeNamed<QGroupBox>(panel, "GRPTYPE");
  GRPTYPE_->setTitle(QStringLiteral(" Type "));
  GRPTYPE_->setToolTip(QStringLiteral("Select type of Play List"));
  auto* radios = new QGridLayout(GRPTYPE_);
  for (int i = 0; i < TOP_GROUP_COUNT; ++i) {
    const TopGroup& top = TOP_GROUPS[RADIO_ORDER[i]];
    auto* radio = makeNamed<QRadioButton>(GRPTYPE_, top.radio.toLatin1().constData());
    radio->setText(top.radioCaption.toString());
    // Four buttons to a row: i = 5 lands in row 1, column 1.
    radios->addWidget(radio, i / 4, i % 4);
    // Stored by position in TOP_GROUPS, not by place in the box: the fifth button (i = 4) goes
    // into radios_[5]. That lets checkedTopGroup and SetGroupRadio use group positions without
    // knowing RADIO_ORDER.
    radios_[RADIO_ORDER[i]] = radio;
  }
  radios_[PHOTO_ALBUMS]->setChecked(true);
  row->addWidget(GRPTYPE_);
}

// --- Start-up and reload ---------------------------------------------------------------------

void OrganizeTab::InitOrganizerTree() {
  // Resetting the tree can change its current item, and the handler would then overwrite the panel
  // and the shared selection halfway through.
  rebuilding_ = true;
  initOrganizerTree(TreeView1_);
  rebuilding_ = false;
  // The reset also ends a pending New List, so the next Save is decided by the selected node
  // alone.
  newListPending_ = false;
}

void OrganizeTab::OpenDataFile() {
  organizer_.setRootPath(state_.ROOTPATH);
  if (!organizer_.openGroups()) showOpenError();
}

void OrganizeTab::OpenDataFile2() {
  organizer_.setRootPath(state_.ROOTPATH);
  if (!organizer_.openItems()) showOpenError();
}

void OrganizeTab::showOpenError() {
  ui::warning(this, TITLE, QStringLiteral("The Organizer cannot be loaded.\n%1").arg(organizer_.errorString()));
}

void OrganizeTab::LoadOrganizerTree() {
  rebuilding_ = true;
  loadOrganizerTree(TreeView1_, organizer_.loadTree());
  rebuilding_ = false;
}

// The constant is a floor; when the panel's layout needs more, for instance with a large font, the
// layout wins.
int OrganizeTab::newListPanelHeight() const {
  return qMax(NEW_LIST_PANEL_HEIGHT, Panel1_->minimumSizeHint().height());
}

void OrganizeTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The split is placed once, when the tab first shows at its real size, with the panel as tall
  // as New List needs: a rebuild after Save or Refresh, or New List itself, then leaves the panel
  // where the user sees it, so a click aimed at one of its boxes does not land in another.
  if (splitPlaced_) return;
  const int total = Splitter1_->height();
  // The tree gets at most TREE_HEIGHT and the panel the rest, but never less than New List needs.
  // With a total of 700 and a need of 128, the panel gets 250; with a total of 500 it gets 128 and
  // the tree 372.
  const int panel = qMax(newListPanelHeight(), total - TREE_HEIGHT);
  Splitter1_->setSizes({qMax(0, total - panel), panel});
  splitPlaced_ = true;
}

void OrganizeTab::closeDataFiles() { organizer_.close(); }

void OrganizeTab::focusListName() { Edit2_->setFocus(); }

// Redraws from the data files already open and leaves the list choices alone; OrganizerReload is
// the fuller way, which closes and reopens the files.
void OrganizeTab::rebuildTree() {
  InitOrganizerTree();
  LoadOrganizerTree();
}

// The order matters: the files are closed first, and opening them takes ROOTPATH from the shared
// state again, so a changed root takes effect here. The tree and the list choices come last
// because both are read from the opened files.
void OrganizeTab::OrganizerReload(bool withCombos) {
  closeDataFiles();
  InitOrganizerTree();
  OpenDataFile();
  OpenDataFile2();
  LoadOrganizerTree();
  if (withCombos) LoadListCombos();
}

void OrganizeTab::LoadListCombos() {
  // The flag is up while the choices are replaced and down again before the start lists are chosen
  // below, so code that looks at it can tell the two apart.
  state_.SKIP_FLG = true;
  const QStringList albums = organizer_.namesIn(topGroupText(PHOTO_ALBUMS));
  host_.setListChoices(TabHost::ListKind::Albums, albums);
  host_.setListChoices(TabHost::ListKind::MusicLists, organizer_.namesIn(topGroupText(MUSIC_PLAY_LISTS)));
  host_.setListChoices(TabHost::ListKind::VideoLists, organizer_.namesIn(topGroupText(VIDEO_PLAY_LISTS)));
  host_.selectFirstTransition();
  state_.SKIP_FLG = false;
  if (!state_.START_MUSPHLBM.isEmpty())
    host_.setCurrentListChoice(TabHost::ListKind::Albums, GetAPListIndex(state_.START_MUSPHLBM));
  if (!state_.START_MUSICLST.isEmpty())
    host_.setCurrentListChoice(TabHost::ListKind::MusicLists, GetMPListIndex(state_.START_MUSICLST));
}

// The match is exact, including case. A name that is not among the choices gives -1, which
// LoadListCombos passes on as it is.
int OrganizeTab::GetAPListIndex(const QString& name) const {
  return int(host_.listChoices(TabHost::ListKind::Albums).indexOf(name));
}

int OrganizeTab::GetMPListIndex(const QString& name) const {
  return int(host_.listChoices(TabHost::ListKind::MusicLists).indexOf(name));
}

int OrganizeTab::GetVPListIndex(const QString& name) const {
  return int(host_.listChoices(TabHost::ListKind::VideoLists).indexOf(name));
}

// --- Adding files ------------------------------------------------------------------------------

bool OrganizeTab::AddFileToGroup(const QString& fileName, const QString& filePath) {
  // The target comes from the last list or file node selected, not from the panel, so an empty
  // name means that no list has been chosen.
  if (state_.CURRENTGRP_NAME.isEmpty()) {
    ui::warning(this, TITLE, organizer_text::selectGroupToAddFiles());
    return false;
  }
  // A negative result means the file was not added; the reason is then in errorString.
  if (organizer_.addFileToGroup(state_.CURRENT_GROUP, state_.CURRENTGRP_NAME, fileName, filePath) >= 0) return true;
  ui::warning(this, TITLE, organizer_.errorString());
  return false;
}

void OrganizeTab::AddOpenedFilesToGroup(const QStringList& paths) {
  if (paths.isEmpty()) return;
  // One commit for the whole choice: a few hundred files are added at once.
  cds::Dataset& items = organizer_.itemsDataset();
  // When no batch can be started the files are still added one by one, and endBatch is then not
  // called.
  const bool batch = items.isOpen() && items.beginBatch();
  for (const QString& path : paths) {
    // If FILE_DELIM2 is "/", the path "/music/a.mp3" gives slash = 6 and the name "a.mp3". A path
    // without the delimiter is used whole as the name.
    const int slash = path.lastIndexOf(state_.FILE_DELIM2);
    // The result is ignored on purpose of the loop: a file that fails gives its own warning and
    // the remaining ones are still tried.
    AddFileToGroup(slash < 0 ? path : path.mid(slash + 1), path);
  }
  if (batch && !items.endBatch()) ui::warning(this, TITLE, items.errorString());
  // Must follow endBatch, because the reload closes the dataset the batch belongs to.
  OrganizerReload(true);
}

// The file filter follows the checked radio button, which the user may have changed since
// selecting a node.
int OrganizeTab::addFilesFilterIndex() const { return TOP_GROUPS[checkedTopGroup()].openFilterIndex; }

void OrganizeTab::ORAddBtnClick() { host_.openFiles(); }

// --- Selection ---------------------------------------------------------------------------------

int OrganizeTab::checkedTopGroup() const {
  for (int i = 0; i < TOP_GROUP_COUNT; ++i)
    if (radios_[i]->isChecked()) return i;
  return PHOTO_ALBUMS;
}

void OrganizeTab::SetGroupRadio() {
  const int i = topGroupIndex(state_.CURRENT_GROUP);
  // A group text that is not a known top group gives a negative index and leaves the radio buttons
  // as they are.
  if (i >= 0) radios_[i]->setChecked(true);
}

// Relies on the top-level nodes standing in the same order as TOP_GROUPS. A position without a
// node gives an empty list.
QStringList OrganizeTab::namesUnderTopGroup(int position) const {
  QStringList names;
  if (QTreeWidgetItem* top = TreeView1_->topLevelItem(position))
    for (int i = 0; i < top->childCount(); ++i) names << nodeTag(top->child(i));
  return names;
}

void OrganizeTab::TreeView1Click() {
  QTreeWidgetItem* node = TreeView1_->currentItem();
  if (!node) return;
  // Both labels go back to the list wording first, so only the File case has to change them.
  Label3_->setText(QStringLiteral("Enter Album or Play List Name:"));
  Label5_->setText(QStringLiteral("Icon Path: (Double Click Field)"));
  switch (nodeLevel(node)) {
    case NodeLevel::TopGroup:
      // The boxes and newListPending_ are left alone here. After New List, a click on another top
      // group therefore only changes the type the list will be saved under, since saveGroup reads
      // the checked radio button.
      state_.CURRENT_GROUP = topGroupText(TreeView1_->indexOfTopLevelItem(node));
      SetGroupRadio();
      break;
    case NodeLevel::Group:
      // The boxes are about to show another record, so an unsaved proposal ends here.
      newListPending_ = false;
      if (const auto g = organizer_.group(nodeId(node))) {
        state_.CURRENT_GROUP = g->group;
        Edit2_->setText(g->name);
        Edit3_->setText(g->desc);
        Edit4_->setText(g->iconPath);
        SetGroupRadio();
      }
      // The stored name, not the shown line: names may hold " - " or edge blanks.
      state_.CURRENTGRP_NAME = nodeTag(node);
      break;
    case NodeLevel::File:
      newListPending_ = false;
      if (const auto f = organizer_.item(nodeId(node))) {
        state_.CURRENT_GROUP = f->group;
        state_.CURRENTGRP_NAME = f->groupName;
        // The three boxes serve files as well: name, description and path. OrSaveBtnClick reads
        // them back by the level of the selected node.
        Edit2_->setText(f->fileName);
        Edit3_->setText(f->fileDesc);
        Edit4_->setText(f->filePath);
        SetGroupRadio();
        Label3_->setText(QStringLiteral("Enter File Name:"));
        Label5_->setText(QStringLiteral("File Path: (Double Click Field)"));
      }
      break;
    case NodeLevel::None:
      return;
  }
  const QTreeWidgetItem* parent = node->parent();
  // The zero-based place among the node's siblings; a top-level node has no parent and is looked
  // up in the tree itself.
  const int index = parent ? parent->indexOfChild(node) : TreeView1_->indexOfTopLevelItem(node);
  host_.showStatus(state_.CURRENTGRP_NAME + QStringLiteral("   ") + QString::number(index));
}

void OrganizeTab::TreeView1DblClick() {
  QTreeWidgetItem* node = TreeView1_->currentItem();
  if (nodeLevel(node) == NodeLevel::File) host_.ProcessFile(nodeTag(node));
}

bool OrganizeTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit4_ && event->type() == QEvent::MouseButtonDblClick) {
    ui::guarded(this, [this] { Edit4DblClick(); });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void OrganizeTab::Edit4DblClick() {
  const QString path = ui::prompter().openFileName(this, QStringLiteral("Open"), state_.SETFOLDER, {});
  // An empty result leaves the path in the box unchanged.
  if (!path.isEmpty()) Edit4_->setText(path);
}

// --- New, Save, Delete, Refresh, Print -----------------------------------------------------

void OrganizeTab::OrNewBtnClick() {
  if (!TreeView1_->currentItem()) {
    host_.confirm(organizer_text::selectItemFirst());
    return;
  }
  QList<int> sizes = Splitter1_->sizes();
  const int needed = newListPanelHeight();
  // The panel only grows, and the tree pays for it: sizes of 400 and 100 with 128 needed become
  // 372 and 128. The test for two sizes guards the indexing.
  if (sizes.size() == 2 && sizes[1] < needed) {
    sizes[0] = qMax(0, sizes[0] + sizes[1] - needed);
    sizes[1] = needed;
    Splitter1_->setSizes(sizes);
  }
  const int top = checkedTopGroup();
  // The names already under the checked top group are passed along so that the proposal can take
  // them into account.
  Edit2_->setText(proposedListName(top, namesUnderTopGroup(top)));
  Edit3_->setText(Edit2_->text() + QStringLiteral(" Description"));
  Edit4_->clear();
  // Nothing is stored yet. The flag makes Save treat the boxes as a new list, until a list or file
  // node is selected, the list is saved or the tree is reset.
  newListPending_ = true;
  Edit2_->setFocus();
  Edit2_->selectAll();
}

// True means the caller may go on: nothing was pending, the user answered No, or the list was
// stored. Cancel and a refused save both give false. The text in when completes the question, as
// in "Save it before closing?".
bool OrganizeTab::settleNewList(const QString& when) {
  if (!newListPending_) return true;
  // The user sees the list the question is about.
  host_.showTab(TabHost::Tab::Organize);
  const QMessageBox::StandardButton answer = ui::question(
      this, TITLE,
      QStringLiteral("The new album or list \"%1\" in %2 is not saved.\n\nSave it %3?")
          .arg(Edit2_->text(), topGroupText(checkedTopGroup()), when),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::No) return true;
  // An id of -1 asks saveGroup for a new record.
  if (answer != QMessageBox::Yes || !saveGroup(-1)) return false;
  rebuildTree();
  return true;
}

void OrganizeTab::OrSaveBtnClick() {
  QTreeWidgetItem* node = TreeView1_->currentItem();
  bool saved = false;
  switch (saveActionFor(nodeLevel(node), newListPending_)) {
    case SaveAction::Refuse:
      host_.confirm(organizer_text::selectItemFirst());
      return;
    case SaveAction::PostNewGroup:
      saved = saveGroup(-1);
      break;
    case SaveAction::UpdateGroup:
      saved = saveGroup(nodeId(node));
      break;
    case SaveAction::UpdateItem:
      saved = saveItem(nodeId(node));
      break;
  }
  // A refused save keeps the panel and the selection as they are, so nothing typed is lost.
  if (saved) rebuildTree();
}

// Stores the panel as a list record: a negative id posts a new one, any other updates that record.
// On false the tree has not been touched and a pending list stays pending.
bool OrganizeTab::saveGroup(qint64 id) {
  const QString group = topGroupText(checkedTopGroup());
  const QString name = normalizedListName(Edit2_->text());
  if (name.isEmpty()) {
    ui::warning(this, TITLE, organizer_text::nameRequired());
    return false;
  }
  // The box shows the name in the form it is stored in, even when the save below fails.
  Edit2_->setText(name);
  // Read before the save, which replaces the old group and name that the comparison below needs. A
  // new list has no old record.
  const std::optional<GroupRecord> old = id >= 0 ? organizer_.group(id) : std::nullopt;
  if (organizer_.saveGroup({id, group, name, Edit3_->text(), Edit4_->text(), {}}) < 0) {
    ui::warning(this, TITLE, organizer_.errorString());
    return false;
  }
  if (id < 0) newListPending_ = false;
  addToPlayListCombo(group, name);
  // Adding the new name is not enough after a rename or a move, because the old one would stay
  // among the choices. Renaming "Mix" to "Mix 2" therefore reloads the choices from the records.
  if (old && (old->group != group || old->name != name)) {
    // The chosen album moved with its record, so files added next still reach it.
    if (state_.CURRENT_GROUP == old->group && state_.CURRENTGRP_NAME == old->name) {
      state_.CURRENT_GROUP = group;
      state_.CURRENTGRP_NAME = name;
    }
    LoadListCombos();
  }
  return true;
}

void OrganizeTab::addToPlayListCombo(const QString& group, const QString& name) {
  if (group == topGroupText(VIDEO_PLAY_LISTS))
    host_.addListChoice(TabHost::ListKind::VideoLists, name);
  else if (group == topGroupText(MUSIC_PLAY_LISTS))
    host_.addListChoice(TabHost::ListKind::MusicLists, name);
}

bool OrganizeTab::saveItem(qint64 id) {
  if (organizer_.saveItem(id, Edit2_->text(), Edit3_->text(), Edit4_->text())) return true;
  ui::warning(this, TITLE, organizer_.errorString());
  return false;
}

void OrganizeTab::ORDeltBtnClick() {
  QTreeWidgetItem* node = TreeView1_->currentItem();
  if (!node) return;
  // Only lists and files can be deleted; a top group falls through to the default and stays.
  switch (nodeLevel(node)) {
    case NodeLevel::Group:
      deleteGroupNode(node);
      break;
    case NodeLevel::File:
      deleteFileNode(node);
      break;
    default:
      break;
  }
  // A confirmation can leave this flag set when the user declines, and that answer should not
  // count as a cancel for later work.
  state_.CANCEL_FLG = false;
}

void OrganizeTab::deleteGroupNode(QTreeWidgetItem* node) {
  const qint64 id = nodeId(node);
  // This copy outlives the record, and its group and name are compared with the shared selection
  // after the delete.
  const std::optional<GroupRecord> g = organizer_.group(id);
  if (!g) return;
  const QString name = nodeTag(node);
  // A list that still holds files is not deleted; the files have to go first.
  if (organizer_.hasItems(g->group, g->name)) {
    host_.confirm(organizer_text::cannotDeleteWithFiles(name));
    return;
  }
  if (!host_.confirm(organizer_text::confirmDeleteGroup(name))) return;
  if (organizer_.deleteGroup(id) != Organizer::DeleteResult::Deleted) {
    ui::warning(this, TITLE, organizer_.errorString());
    return;
  }
  newListPending_ = false;
  // The parent is a top group, so the selection made in removeNodes sets CURRENT_GROUP but not
  // CURRENTGRP_NAME. The test below clears that name if it still points to the deleted list,
  // unless another list of the same name remains in the group.
  removeNodes({node});
  // Files added next must not go to an album that is no longer there.
  if (state_.CURRENT_GROUP == g->group && state_.CURRENTGRP_NAME == g->name &&
      !organizer_.namesIn(g->group).contains(g->name))
    state_.CURRENTGRP_NAME.clear();
}

void OrganizeTab::removeNodes(const QList<QTreeWidgetItem*>& nodes) {
  // The panel then shows the parent of the first node, as if it had been clicked.
  QTreeWidgetItem* parent = nodes.isEmpty() ? nullptr : nodes.first()->parent();
  rebuilding_ = true;
  // The selection moves off the nodes before they are destroyed, with the handler muted, so it
  // never runs on a node that is going away. It is called once by hand afterwards.
  TreeView1_->setCurrentItem(parent);
  // Deleting a QTreeWidgetItem also takes it out of its tree. No node in the list may appear twice
  // or be a child of another one.
  qDeleteAll(nodes);
  rebuilding_ = false;
  if (parent) TreeView1Click();
}

void OrganizeTab::deleteFileNode(QTreeWidgetItem* node) {
  const qint64 id = nodeId(node);
  const std::optional<ItemRecord> f = organizer_.item(id);
  if (!f) return;
  if (!host_.confirm(organizer_text::confirmDeleteItem(f->fileName, nodeTag(node->parent())))) return;
  if (organizer_.deleteItem(id) != Organizer::DeleteResult::Deleted) {
    ui::warning(this, TITLE, organizer_.errorString());
    return;
  }
  // Albums of the same name show the same entry: every node of it goes.
  QList<QTreeWidgetItem*> nodes = {node};
  for (int t = 0; t < TreeView1_->topLevelItemCount(); ++t) {
    QTreeWidgetItem* top = TreeView1_->topLevelItem(t);
    for (int g = 0; g < top->childCount(); ++g)
      for (int i = 0; i < top->child(g)->childCount(); ++i) {
        QTreeWidgetItem* file = top->child(g)->child(i);
        // The clicked node is already first in the list; adding it again would delete it twice.
        // Being first, it also decides which parent is selected afterwards.
        if (file != node && nodeId(file) == id) nodes << file;
      }
  }
  // The nodes are gathered first and deleted only now, so the child counts and indexes in the
  // loops above stay valid.
  removeNodes(nodes);
}

// The list choices are not reloaded, so what is chosen in them stays as it is.
void OrganizeTab::ORRefreshBtnClick() { OrganizerReload(false); }

void OrganizeTab::ORPrintBtnClick() { host_.mnuPrntOrgClick(); }

}  // namespace brontel
