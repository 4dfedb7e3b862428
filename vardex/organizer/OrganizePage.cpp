/*
 * Shows the organizer as a tree and turns clicks on it into actions of the frame. The tree
 * handlers go from an item, through the id it carries, to a node of the shared MainOrganizer tree,
 * whose records supply the names and paths. A click stores the list name and group caption in the
 * frame's fields; browsing and whole-list playing find the list again from those two values, so
 * the click must come first. Printing, backup and reloading are handed to the frame and its tool
 * windows.
 */
#include "vardex/organizer/OrganizePage.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/MainFields.h"
#include "vardex/app/ToolButton.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/organizer/AutoHandOver.h"
#include "vardex/organizer/ListPlayer.h"
#include "vardex/organizer/MainOrganizer.h"
#include "vardex/organizer/OrganizerTreeWidget.h"
#include "vardex/viewers/thumbs/ThumbnailRules.h"

namespace vardex::organizer {

namespace {

// Positions in the group table of OrganizerRecord.cpp; a change of order there must be repeated
// here.
constexpr int kPhotoAlbums = 0, kVideoLists = 1, kMusicLists = 2, kSounds = 3;

// Cuts at the first separator, so "A - B - note" gives "A"; a text without one comes back whole.
QString namePart(const QString& text) {
  const qsizetype at = text.indexOf(QStringLiteral(" - "));
  return at < 0 ? text : text.left(at);
}

// The owner becomes the Qt parent, which deletes the action with it.
QAction* menuItem(QWidget* owner, const char* name, const char* caption, Qt::Key key) {
  auto* a = new QAction(QString::fromLatin1(caption), owner);
  a->setObjectName(QString::fromLatin1(name));
  a->setShortcut(key);
  a->setShortcutContext(Qt::WindowShortcut);
  return a;
}

// Keeps the order of the list, which matters because playing and browsing both open the first
// path.
QStringList filePaths(const OrganizerList& list) {
  QStringList out;
  for (const OrganizerNode& file : list.files) out << file.rec.ORPath;
  return out;
}

}  // namespace

OrganizePage::OrganizePage(FrameHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("TabSheet3"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  TbNewListBtn = makeToolButton(this, "TbNewListBtn", QStringLiteral("Create Albums and Play Lists"),
                                QStringLiteral("New"));
  TOrgBrowseBtn = makeToolButton(this, "TOrgBrowseBtn",
                                 QStringLiteral("Click on a Photo Album, and click here for ThumbNails"),
                                 QStringLiteral("Browse"));
  TRefreshBtn = makeToolButton(this, "TRefreshBtn", QStringLiteral("Refresh Albums and Play Lists"),
                               QStringLiteral("Refresh"));
  TORSdeShwBtn = makeToolButton(this, "TORSdeShwBtn", QStringLiteral("Show Slide Show when playing Music."),
                                QStringLiteral("Slide Show"));
  TbNewListBtn->setProperty("picture", QStringLiteral("Albums.bmp"));
  TOrgBrowseBtn->setProperty("picture", QStringLiteral("Thumbs.bmp"));
  TRefreshBtn->setProperty("picture", QStringLiteral("Undo3.Bmp"));
  TORSdeShwBtn->setProperty("picture", QStringLiteral("Pictures.bmp"));
  for (QToolButton* b : {TbNewListBtn, TOrgBrowseBtn, TRefreshBtn, TORSdeShwBtn}) row->addWidget(b);
  row->addStretch();
  layout->addLayout(row);
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  // Stays hidden until a click on a node gives it a text.
  Label3->hide();
  layout->addWidget(Label3);
  TreeView2 = new QTreeWidget(this);
  TreeView2->setObjectName(QStringLiteral("TreeView2"));
  TreeView2->setHeaderHidden(true);
  // Items can be dragged out but neither edited nor dropped in, so the user cannot make the view
  // differ from the shared tree it shows.
  TreeView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView2->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TreeView2->setDragEnabled(true);
  TreeView2->setDragDropMode(QAbstractItemView::DragOnly);
  layout->addWidget(TreeView2, 1);

  PrintAlbumsandPlayLists1 =
      menuItem(this, "PrintAlbumsandPlayLists1", "Print Albums and Play Lists", Qt::Key_F5);
  SaveAlbumsandPlayLists1 =
      menuItem(this, "SaveAlbumsandPlayLists1", "Save Albums and Play Lists", Qt::Key_F6);
  RestoreAlbumsandPlayLists1 =
      menuItem(this, "RestoreAlbumsandPlayLists1", "Restore Albums and Play Lists", Qt::Key_F7);

  connect(TbNewListBtn, &QToolButton::clicked, this, [this] { host_.openOrganizerEditor(); });
  connect(TOrgBrowseBtn, &QToolButton::clicked, this, &OrganizePage::TOrgBrowseBtnClick);
  connect(TRefreshBtn, &QToolButton::clicked, this, &OrganizePage::TRefreshBtnClick);
  connect(TORSdeShwBtn, &QToolButton::clicked, this, &OrganizePage::TORSdeShwBtnClick);
  // Qt reports a click before the double click, so TreeView2Click has already stored the list name
  // and group when TreeView2DblClick starts PlayEntireList, which reads them.
  connect(TreeView2, &QTreeWidget::itemClicked, this, &OrganizePage::TreeView2Click);
  connect(TreeView2, &QTreeWidget::itemDoubleClicked, this, &OrganizePage::TreeView2DblClick);
  connect(PrintAlbumsandPlayLists1, &QAction::triggered, this,
          &OrganizePage::PrintAlbumsandPlayLists1Click);
  connect(SaveAlbumsandPlayLists1, &QAction::triggered, this,
          &OrganizePage::SaveAlbumsandPlayLists1Click);
  connect(RestoreAlbumsandPlayLists1, &QAction::triggered, this,
          &OrganizePage::RestoreAlbumsandPlayLists1Click);
}

// Asks for a current item that is also selected, since Qt keeps an item current after Ctrl+click
// has deselected it. Without one a default NodeRef comes back; callers act on levels 1 and 2 only.
NodeRef OrganizePage::selectedNode() const {
  QTreeWidgetItem* item = TreeView2->currentItem();
  if (!item || !item->isSelected()) return {};
  return mainOrganizer(host_).tree.findById(nodeIdOf(item));
}

int OrganizePage::FindOrganizerNode(const QString& name) const {
  int index = 0;
  QString part;
  // The iterator visits a parent before its children, collapsed or not. With "Photo Albums" at 0
  // and "Trip - Rome" at 1, part is empty at 0 and becomes "Trip" at 1, so the name "trip" returns
  // 1.
  for (QTreeWidgetItemIterator it(TreeView2); *it; ++it, ++index) {
    const QString text = (*it)->text(0);
    if (text.contains(QStringLiteral(" - "))) part = namePart(text);
    if (sameName(part, name)) return index;
  }
  return -1;
}

QStringList OrganizePage::photoAlbumNames() const {
  QStringList out;
  for (int i = 0; i < TreeView2->topLevelItemCount(); ++i) {
    QTreeWidgetItem* group = TreeView2->topLevelItem(i);
    // Tells the group by its caption instead of its position, so this does not depend on the order
    // of the top nodes.
    if (group->text(0) != groupCaption(kPhotoAlbums)) continue;
    for (int j = 0; j < group->childCount(); ++j) out << namePart(group->child(j)->text(0));
  }
  return out;
}

QStringList OrganizePage::selectedFilePaths() const {
  const OrganizerTree& tree = mainOrganizer(host_).tree;
  QStringList out;
  for (QTreeWidgetItemIterator it(TreeView2, QTreeWidgetItemIterator::Selected); *it; ++it) {
    const NodeRef ref = tree.findById(nodeIdOf(*it));
    // Selected groups and lists are passed over: selecting an album does not add the files in it.
    if (ref.level() == 2) out << tree.node(ref)->rec.ORPath;
  }
  return out;
}

// A list or file click stores its list's name and group for the later commands. A click on a top
// group changes only the label, so the fields still name the list clicked before and
// TOrgBrowseBtnClick would act on that one.
void OrganizePage::TreeView2Click() {
  QTreeWidgetItem* item = TreeView2->currentItem();
  if (!item) return;
  Label3->setText(item->text(0));
  Label3->show();
  const OrganizerTree& tree = mainOrganizer(host_).tree;
  const NodeRef ref = tree.findById(nodeIdOf(item));
  if (ref.level() == 1) {
    host_.fields().CURRENTGRP_NAME = tree.node(ref)->rec.ORName;
    host_.fields().CURRENT_GROUP = groupCaption(ref.group);
  } else if (ref.level() == 2) {
    // The list's own record name: a name holding " - " ("A - B") is found again.
    host_.fields().CURRENTGRP_NAME = tree.lists(ref.group).at(ref.list).rec.ORName;
    host_.fields().CURRENT_GROUP = groupCaption(ref.group);
    const QString path = tree.node(ref)->rec.ORPath;
    Globals1.PRINT_PATH = path;
    // Unlike the file list, the tree feeds both windows when both are in automatic mode.
    handToAutomaticOrganizer(host_, path);
    handToAutomaticDistribution(host_, path);
  }
}

// A list is played whole and a file is opened by itself; a top group does nothing.
void OrganizePage::TreeView2DblClick() {
  const NodeRef ref = selectedNode();
  if (ref.level() == 1) {
    PlayEntireList();
  } else if (ref.level() == 2) {
    Globals1.CURRENT_FILE = mainOrganizer(host_).tree.node(ref)->rec.ORPath;
    host_.ProcessFile(Globals1.CURRENT_FILE);
  }
}

void OrganizePage::PlayEntireList() {
  // The flag stays set while a list plays, so a second start is refused before it can replace the
  // running list.
  if (Globals1.PLAYLIST_FLG) return;
  const NodeRef ref = selectedNode();
  // Albums and the other groups end here, before the user is asked anything.
  if (ref.level() != 1 || (ref.group != kVideoLists && ref.group != kMusicLists && ref.group != kSounds))
    return;
  Globals1.PLAYLIST_NAME = host_.fields().CURRENTGRP_NAME;
  if (ui::question(this, applicationTitle(),
                   QStringLiteral("Do you want Play the entire List - ") + Globals1.PLAYLIST_NAME +
                       QStringLiteral(" ?")) != QMessageBox::Yes)
    return;
  // Emptied before the lookup, so that a list no longer found leaves no earlier paths in the
  // frame.
  host_.setPlayList({});
  const OrganizerTree& tree = mainOrganizer(host_).tree;
  // Looked up by name and group once the question is answered, so the reference taken before the
  // dialog is not used on a tree that may have been reloaded meanwhile.
  const NodeRef list = tree.findList(host_.fields().CURRENTGRP_NAME, host_.fields().CURRENT_GROUP);
  if (!list.valid()) return;
  // False for music and sound lists, which makes playWholeList offer the slide show dialog first.
  playWholeList(host_, filePaths(tree.lists(list.group).at(list.list)), list.group == kVideoLists);
}

// Starts the selected list just as a double click does; a video list therefore plays without the
// slide show dialog.
void OrganizePage::TORSdeShwBtnClick() { PlayEntireList(); }

void OrganizePage::TOrgBrowseBtnClick() {
  if (host_.fields().CURRENTGRP_NAME.trimmed().isEmpty()) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("Please Click on a Photo Album to Display ThumbNails"));
    return;
  }
  const int group = groupOfCaption(host_.fields().CURRENT_GROUP);
  // A caption that names no group gives -1 and ends here, together with sounds and the remaining
  // groups.
  if (group != kPhotoAlbums && group != kVideoLists && group != kMusicLists) return;
  const OrganizerTree& tree = mainOrganizer(host_).tree;
  const NodeRef list = tree.findList(host_.fields().CURRENTGRP_NAME, host_.fields().CURRENT_GROUP);
  if (!list.valid()) return;
  const QStringList paths = filePaths(tree.lists(list.group).at(list.list));
  host_.setPictureList(paths);
  // An empty list leaves CURRENT_FILE as it was. An empty album still goes on to open the
  // thumbnail window, while an empty video or music list opens nothing.
  if (!paths.isEmpty()) Globals1.CURRENT_FILE = paths.first();
  // Video and music lists open their first file only: PLAYLIST_FLG is not set here, unlike in
  // PlayEntireList.
  if (group != kPhotoAlbums) {
    if (!paths.isEmpty()) host_.ProcessFile(Globals1.CURRENT_FILE);
    return;
  }
  // Set before the window opens, so that code run during the opening already finds it.
  Globals1.THUMB_SOURCE = QStringLiteral("O");
  if (QWidget* window = host_.openChild(ChildKind::Thumbnail))
    window->setWindowTitle(thumbnails::organizerListCaption(QDateTime::currentDateTime()));
}

void OrganizePage::TRefreshBtnClick() { host_.LoadOrganizer(); }

void OrganizePage::PrintAlbumsandPlayLists1Click() {
  // The tool window may be absent; the command then does nothing.
  if (QWidget* print = host_.tools().ORPrint1) {
    print->show();
    print->raise();
  }
}

// Checks the named option before showing the window, so that it comes up on the requested choice.
// An option that is not found is passed over and the window is still shown. In Qt, setChecked
// emits toggled but not clicked, so handlers of clicked do not run.
void OrganizePage::showBackup(const char* choice) {
  QWidget* backup = host_.tools().BkUpRest1;
  if (!backup) return;
  if (auto* option = backup->findChild<QAbstractButton*>(QString::fromLatin1(choice)))
    option->setChecked(true);
  backup->show();
  backup->raise();
}

void OrganizePage::SaveAlbumsandPlayLists1Click() { showBackup("RDOPTION1"); }

void OrganizePage::RestoreAlbumsandPlayLists1Click() { showBackup("RDOPTION2"); }

}  // namespace vardex::organizer
