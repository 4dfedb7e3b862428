// The organizer editor's handlers: loading and saving its tree, the entry panel, selecting,
// deleting, moving, viewing, playing and adding files.
#include <QAbstractButton>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QTreeWidget>

#include "common/paths.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/MainFields.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/organizer/ListPlayer.h"
#include "vardex/organizer/MainOrganizer.h"
#include "vardex/viewers/thumbs/ThumbnailRules.h"
#include "vardex/organizer/OrganizerFiles.h"
#include "vardex/organizer/OrganizerTreeWidget.h"
#include "vardex/organizer/RadioGroup.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/settings/GradientPanel.h"

namespace vardex {

using namespace organizer;

namespace {

// Longest album or list name, in characters. File entries are exempt: limitNameField lifts the
// limit for them and ORSaveBtnClick cuts only album and list names to it.
constexpr int kListNameLimit = 35;

QStringList filePathsOf(const OrganizerList& list) {
  QStringList paths;
  for (const OrganizerNode& file : list.files) paths << file.rec.ORPath;
  return paths;
}

// Where the icon chooser opens: beside the icon already named, else in the data folder.
QString folderOfPathOrData(const QString& path) {
  // Trimming matters because ORSaveBtnClick stores a single blank for "no icon". So " " opens the
  // data folder, while "C:/icons/a.ico" opens "C:/icons".
  const QString trimmed = path.trimmed();
  return trimmed.isEmpty() ? Globals1.ROOTPATH : QFileInfo(trimmed).absolutePath();
}

}  // namespace

// Replaces the tree from the files in ROOTPATH and refills the widget with the image list shared
// with the main window. The first list found becomes the current one; when there is none, the mode
// is set to 0 so that the next save creates an entry instead of looking for one to change.
bool TMDIChild6::LoadOrganizer() {
  MainOrganizer& shared = mainOrganizer(host_);
  const LoadResult result = loadTree(Globals1.ROOTPATH, &tree_, &shared.images);
  fillTreeWidget(TreeView1, tree_, shared.images);
  if (!result.firstGroupCaption.isEmpty()) {
    ORLIST_NAME = result.firstName;
    ORGROUP_TEXT = result.firstGroupCaption;
    Label10->setText(ORLIST_NAME);
  } else {
    ORGNEDIT_MODE = 0;
  }
  // The tree has just come from the files, so nothing is waiting to be written.
  ORGNCHG_FLG = false;
  return result.ok;
}

// The change flag is cleared only after a successful write, so a failure leaves the changes
// pending for the next attempt. The host reloads in both cases, and saving_ stays set until that
// reload has returned.
bool TMDIChild6::SaveOrganizer() {
  saving_ = true;
  QStringList listLines, detailLines;
  tree_.toLines(&listLines, &detailLines);
  QString error;
  const bool written = writeOrganizerFiles(Globals1.ROOTPATH, listLines, detailLines, &error);
  if (written) {
    ORGNCHG_FLG = false;
  } else {
    ui::warning(this, applicationTitle(),
                QStringLiteral("The Albums and Play Lists were not saved: %1 The organizer "
                               "files were left as they were.")
                    .arg(error));
  }
  host_.LoadOrganizer();
  saving_ = false;
  return written;
}

int TMDIChild6::FindOrganizeIndex(const QString& name, const QString& group) const {
  return tree_.FindOrganizeIndex(name, group);
}

QString TMDIChild6::GetOrganizeGroup() const { return groupCaption(RDORGN->itemIndex()); }

NodeRef TMDIChild6::selectedNode() const {
  QTreeWidgetItem* item = TreeView1->currentItem();
  // Qt can keep a current item that is not selected; that counts as no selection, and callers get
  // an invalid reference.
  if (!item || !item->isSelected()) return {};
  return tree_.findById(nodeIdOf(item));
}

// Finds the widget item through the node's id rather than its position, so it works after
// refreshTree has refilled the widget. A reference no longer in the tree is dropped here, before
// node() is dereferenced. The parent is expanded so that the selected item can be seen.
void TMDIChild6::selectNode(const NodeRef& ref) {
  const int index = tree_.indexOf(ref);
  if (index < 0) return;
  quint64 id = ref.level() == 0 ? tree_.groupId(ref.group) : tree_.node(ref)->id;
  if (QTreeWidgetItem* item = itemForId(TreeView1, id)) {
    if (item->parent()) item->parent()->setExpanded(true);
    TreeView1->setCurrentItem(item);
  }
}

void TMDIChild6::refreshTree() { fillTreeWidget(TreeView1, tree_, mainOrganizer(host_).images); }

// Call this before putting text into the field: QLineEdit cuts text to its maximum length,
// including text already there when the limit shrinks. A 50-character file name would be left with
// 35 characters under the album limit.
void TMDIChild6::limitNameField(bool albumOrList) {
  ORText1->setMaxLength(albumOrList ? kListNameLimit : 32767);
}

// True means refused, with the message already shown, so callers just return. It stops at the
// first bad text, giving one message however many fields are wrong. The separator is banned
// because the organizer files use it to divide a line into fields.
bool TMDIChild6::refuseUnstorable(const QStringList& texts) {
  for (const QString& text : texts) {
    if (isStorable(text)) continue;
    ui::information(this, applicationTitle(),
                    QStringLiteral("Names, Paths and Descriptions cannot contain \"%1\" or a "
                                   "line break.")
                        .arg(kFieldSeparator));
    return true;
  }
  return false;
}

// Entry panel.

void TMDIChild6::NewListBtnClick() {
  if (ORGNCHG_FLG) SaveOrganizer();
  Frame2->show();
  ORText1->setFocus();
}

// Only hides the panel. The field contents, the mode and typed_ stay as they are.
void TMDIChild6::ORExitBtnClick() { Frame2->hide(); }

void TMDIChild6::ORAddClick() {
  ORGNEDIT_MODE = 0;
  limitNameField(true);
  // A new entry is an album or list, even when a file was shown last.
  ORText2->setEnabled(true);
  ORLabel2->setText(QStringLiteral("Icon Path:"));
  ORText1->clear();
  ORText2->clear();
  ORText3->clear();
  // The cleared fields hold nothing the user could lose, so there is no typed entry to ask about.
  typed_ = false;
  ORText1->setFocus();
}

// Entering the name field makes the next save create a new album or list. An existing one is
// changed through its other fields, which leave the mode at 1.
void TMDIChild6::ORText1Enter() {
  ORGNEDIT_MODE = 0;
  limitNameField(true);
}

void TMDIChild6::RDORGNEnter() { ORGNEDIT_MODE = 0; }

void TMDIChild6::ORText2DblClick() {
  const QString chosen = ui::prompter().openFileName(
      this, QString(), folderOfPathOrData(ORText2->text()),
      QStringLiteral("Bitmaps or Icons (*.Bmp *.Ico *.bmp *.ico *.BMP *.ICO)"));
  if (chosen.isEmpty()) return;
  ORText2->setText(chosen);
  // QLineEdit does not emit textEdited for setText, so a path picked in the dialog is marked as
  // typed by hand.
  typed_ = true;
}

// Saves the entry panel into the tree, not to disk; ORGNCHG_FLG marks the change for a later
// SaveOrganizer. ORGNEDIT_MODE picks the case: 0 adds a list to the chosen group, 1 updates the
// current list, 2 updates the selected file. Both checks come before any state changes, so a
// refused entry stays in the fields as typed.
void TMDIChild6::ORSaveBtnClick() {
  const QString path = ORText2->text();
  // A blank path is allowed and means no icon; anything else must exist on disk.
  if (!path.trimmed().isEmpty() && !QFileInfo::exists(path)) {
    ui::prompter().message(this, QMessageBox::Critical, QStringLiteral("Error! "),
                           QStringLiteral("File does not Exist - Double Click Space to find File."),
                           QMessageBox::Ok, QMessageBox::Ok);
    return;
  }
  if (refuseUnstorable({ORText1->text(), path, ORText3->text()})) return;
  typed_ = false;
  // Must come before the record is built below, which reads the field again: an empty path is thus
  // stored as one blank.
  if (path.isEmpty()) ORText2->setText(QStringLiteral(" "));

  const int group = RDORGN->itemIndex();
  const QString target = groupCaption(group);
  const bool fileEntry = ORGNEDIT_MODE == 2;
  // A 40-character album name is cut to 35 here, while a file's name is kept whole.
  const QString name = fileEntry ? ORText1->text() : ORText1->text().left(kListNameLimit);
  const QString desc = ORText3->text();
  const TORRec entered{name, ORText2->text(), desc, groupLetter(group)};
  const QString text = nodeText(name, desc);

  NodeRef changed;
  if (group >= 0) {
    NodeRef existing;
    if (ORGNEDIT_MODE == 0)
      ORLIST_NAME = target;
    else if (ORGNEDIT_MODE == 1)
      existing = tree_.findList(ORLIST_NAME, target);
    else if (NodeRef selected = selectedNode(); selected.level() == 2)
      existing = selected;

    if (existing.level() >= 1) {
      // Works on a copy of the stored record, so ORGroup and anything else the panel does not edit
      // is carried over.
      TORRec rec = tree_.node(existing)->rec;
      rec.ORName = entered.ORName;
      rec.ORPath = entered.ORPath;
      rec.ORDesc = entered.ORDesc;
      int image = tree_.node(existing)->image;
      if (existing.level() == 1) {
        const int icon = mainOrganizer(host_).images.SetOrganizerIcon(rec.ORPath);
        const int own = groupOfLetter(rec.ORGroup);
        // A list's own icon wins if it got an index of 1 or more. Otherwise the picture of the
        // group in its record is used, and if that letter is unknown the present image stays. A
        // file skips this and keeps its image.
        image = icon >= 1 ? icon : own >= 0 ? groupInfo(own).image : image;
      }
      tree_.update(existing, rec, text, image);
      changed = existing;
    } else if (ORGNEDIT_MODE == 0) {
      const int icon = mainOrganizer(host_).images.SetOrganizerIcon(entered.ORPath);
      changed = tree_.addList(group, entered, text, icon >= 1 ? icon : groupInfo(group).image);
    } else if (ORGNEDIT_MODE == 2) {
      // The file is gone from the tree: the entry goes back into its list as a new file.
      const NodeRef list = tree_.findList(ORLIST_NAME, ORGROUP_TEXT);
      changed = tree_.addFile(list, entered, text, groupInfo(group).image);
    }
  }
  if (changed.valid()) {
    // Refill first, then select: the refill would otherwise undo the selection.
    refreshTree();
    selectNode(changed);
    ORGNCHG_FLG = true;
  }

  if (fileEntry) {
    // The current list stays the file's list, so the next add still goes there.
    if (changed.valid()) Label10->setText(text);
    return;
  }
  // What was just saved becomes the current list in mode 1. After creating "Summer", changing its
  // description and saving again therefore updates "Summer" instead of adding a second one.
  ORLIST_NAME = name;
  ORGROUP_TEXT = GetOrganizeGroup();
  ORGNEDIT_MODE = 1;
  Label10->setText(ORLIST_NAME);
}

// Selecting.

void TMDIChild6::TreeView1Click() {
  const NodeRef ref = selectedNode();
  if (!ref.valid()) return;
  QTreeWidgetItem* item = TreeView1->currentItem();
  Label10->setText(item->text(0));
  // Levels and modes share their numbers: a group (0) means a new entry, a list (1) means editing
  // it, a file (2) means editing that file.
  ORGNEDIT_MODE = ref.level();
  if (ref.level() == 0) {
    limitNameField(true);
    return;
  }
  const OrganizerNode& node = *tree_.node(ref);
  const OrganizerList& list = tree_.lists(ref.group).at(ref.list);
  // Set before ORText1 is filled, or a long file name would be cut to the album limit.
  limitNameField(ref.level() == 1);
  if (ref.level() == 1) {
    ORText2->setEnabled(true);
    ORLabel2->setText(QStringLiteral("Icon Path:"));
  } else {
    ORText2->setEnabled(false);
    ORLabel2->setText(QStringLiteral("File Path:"));
    Globals1.PRINT_PATH = node.rec.ORPath;
  }
  // For a file this is the list that holds it, so files added next go into the same list.
  ORLIST_NAME = list.rec.ORName;
  ORGROUP_TEXT = groupCaption(ref.group);
  ORText1->setText(node.rec.ORName);
  ORText2->setText(node.rec.ORPath);
  ORText3->setText(node.rec.ORDesc);
  typed_ = false;
  const int group = groupOfLetter(node.rec.ORGroup);
  // An unknown group letter leaves the group choice as it was.
  if (group >= 0) RDORGN->setItemIndex(group);
}

void TMDIChild6::TreeView1DblClick() {
  const NodeRef ref = selectedNode();
  if (ref.level() != 2) return;
  Globals1.CURRENT_FILE = tree_.node(ref)->rec.ORPath;
  host_.ProcessFile(Globals1.CURRENT_FILE);
}

// Deleting and moving.

bool TMDIChild6::confirmDelete(const NodeRef& ref) {
  const QString text = ref.level() == 0 ? groupCaption(ref.group) : tree_.node(ref)->text;
  return ui::question(this, applicationTitle(),
                      QStringLiteral("Do You want to Delete the File from the Organizer Play "
                                     "Lists - %1?")
                          .arg(text)) == QMessageBox::Yes;
}

// Refreshes and marks a change only if something was removed. ORLIST_NAME and ORGROUP_TEXT are not
// reset, so after the current list goes, looking it up gives an invalid reference, which callers
// must handle.
void TMDIChild6::deleteNode(const NodeRef& ref) {
  if (!tree_.remove(ref)) return;
  refreshTree();
  ORGNCHG_FLG = true;
}

void TMDIChild6::ORDelFileBtnClick() {
  const NodeRef ref = selectedNode();
  if (!ref.valid()) return;
  // A whole group or album goes only after the same question the Delete key asks.
  if (ref.level() < 2 && !confirmDelete(ref)) return;
  deleteNode(ref);
}

// Deletes the current list itself along with its files. It is found by name and group, not by the
// selection, so it also works while one of its files is selected.
void TMDIChild6::ORDelAllBtnClick() {
  const NodeRef list = tree_.findList(ORLIST_NAME, ORGROUP_TEXT);
  if (!list.valid() || !confirmDelete(list)) return;
  deleteNode(list);
}

// Unlike the delete button, the key asks before removing a single file too.
void TMDIChild6::TreeView1KeyDown(int key) {
  if (key != Qt::Key_Delete) return;
  const NodeRef ref = selectedNode();
  if (!ref.valid() || !confirmDelete(ref)) return;
  deleteNode(ref);
}

void TMDIChild6::moveSelected(bool up) {
  NodeRef ref = selectedNode();
  // Rules out both no selection and a top group, since groups keep their fixed order.
  if (ref.level() < 1) return;
  // The move gets a pointer to ref so that ref follows the node to its new place; selectNode below
  // relies on that to keep the same node selected for repeated clicks.
  if (!(up ? tree_.moveUp(&ref) : tree_.moveDown(&ref))) return;
  refreshTree();
  selectNode(ref);
  ORGNCHG_FLG = true;
}

void TMDIChild6::ORUpBtnClick() { moveSelected(true); }

void TMDIChild6::ORDownBtnClick() { moveSelected(false); }

// Viewing and playing.

void TMDIChild6::ORViewBtnClick() {
  if (ORLIST_NAME.trimmed().isEmpty()) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("Please Click on a Photo Album to Display ThumbNails"));
    return;
  }
  const int group = groupOfCaption(ORGROUP_TEXT);
  if (group < 0 || group > 2) return;  // albums, video and music lists only
  // The editor's own tree: what the user sees here, unsaved changes included.
  const NodeRef ref = tree_.findList(ORLIST_NAME, ORGROUP_TEXT);
  if (!ref.valid()) return;
  const QStringList paths = filePathsOf(tree_.lists(ref.group).at(ref.list));
  host_.setPictureList(paths);
  if (!paths.isEmpty()) Globals1.CURRENT_FILE = paths.first();
  // Video and music lists start with their first file; albums go on to the thumbnail window. An
  // empty list still replaces the host's picture list but plays nothing.
  if (group != 0) {
    if (!paths.isEmpty()) host_.ProcessFile(Globals1.CURRENT_FILE);
    return;
  }
  // Set before the window opens, so that the source is in place when the thumbnail child is
  // created or shown.
  Globals1.THUMB_SOURCE = QStringLiteral("O");
  if (QWidget* thumbs = host_.openChild(ChildKind::Thumbnail))
    thumbs->setWindowTitle(thumbnails::organizerListCaption(QDateTime::currentDateTime()));
}

void TMDIChild6::ORSdeShwBtnClick() {
  if (Globals1.PLAYLIST_FLG) return;
  const NodeRef ref = selectedNode();
  // Video, music and sound lists only.
  if (ref.level() != 1 || ref.group < 1 || ref.group > 3) return;
  // The last argument is true for video (group 1) and false for music and sound (2 and 3).
  playWholeList(host_, filePathsOf(tree_.lists(ref.group).at(ref.list)), ref.group == 1);
}

// Other windows.

void TMDIChild6::ORPrintBtnClick() {
  if (ORGNCHG_FLG) SaveOrganizer();
  if (QWidget* print = host_.tools().ORPrint1) print->show();
}

void TMDIChild6::ORBackRestBtnClick() {
  if (ORGNCHG_FLG) SaveOrganizer();
  QWidget* backup = host_.tools().BkUpRest1;
  if (!backup) return;
  if (auto* choice = backup->findChild<QAbstractButton*>(QStringLiteral("RDOPTION1")))
    choice->setChecked(true);
  backup->show();
}

void TMDIChild6::ORHelpBtn_Click() {
  host_.ShowHelpPage(QStringLiteral("Organizing_Files_in_Brontel.htm"));
}

// Adding files.

bool TMDIChild6::AddFileToOrganizer(const QString& path) {
  const QString ext = common::upperExtension(path);
  // A path without an extension cannot be classified and is refused without a message.
  if (ext.isEmpty()) return false;
  if (refuseUnstorable({path})) return false;
  // Has to run before the test below, which reads the host's flags for this extension. An album
  // (0) needs the image flag, and video and music lists (1 and 2) the media flag; another choice,
  // such as 3, takes either kind.
  host_.DetermineMedia(ext);
  const int choice = RDORGN->itemIndex();
  if ((choice == 0 && !host_.fields().IMAGEFILE_FLG) ||
      ((choice == 1 || choice == 2) && !host_.fields().MEDIAFILE_FLG)) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("Cannot Add Picture to a PlayList or Media File to a Photo "
                                   "Album."));
    return false;
  }
  // With no current group, the target comes from the panel: the chosen group, and the typed name
  // if the current name is blank or merely repeats the group caption. This must happen before
  // ORText1 is overwritten with the file's name below.
  if (ORGROUP_TEXT.trimmed().isEmpty()) {
    ORGROUP_TEXT = GetOrganizeGroup();
    if (ORLIST_NAME.trimmed().isEmpty()) ORLIST_NAME = ORText1->text();
    if (ORLIST_NAME == ORGROUP_TEXT) ORLIST_NAME = ORText1->text();
  }
  const QString name = common::fileNameOf(path);
  const QString desc = name + QStringLiteral(" Description Entry");
  limitNameField(false);
  ORText1->setText(name);
  ORText2->setText(path);
  ORText3->setText(desc);
  typed_ = false;
  // The lookup comes after the fields are filled. When it fails, the panel already shows the file,
  // but the tree and the change flag are untouched.
  const NodeRef list = tree_.findList(ORLIST_NAME, ORGROUP_TEXT);
  if (!list.valid())
    throw OrganizerListNotFound(
        QStringLiteral("The Album or Play List \"%1\" is not in the Organizer.")
            .arg(ORLIST_NAME)
            .toStdString());
  // The new file takes over its list's image.
  tree_.addFile(list, {name, path, desc, groupLetter(choice)}, nodeText(name, path),
                tree_.node(list)->image);
  refreshTree();
  ORGNCHG_FLG = true;
  return true;
}

// Turns events of the watched controls into handler calls. Focus, double-click and key events are
// passed on afterwards, so the controls still react normally; drags and drops over the tree are
// consumed by returning true, which keeps the tree widget's own drop handling out.
bool TMDIChild6::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      // Focus coming back with the window (after a message box, say) is no entering.
      if (const auto reason = static_cast<QFocusEvent*>(event)->reason();
          reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        break;
      if (watched == ORText1)
        ORText1Enter();
      else if (qobject_cast<QAbstractButton*>(watched) && watched->parent() == RDORGN)
        RDORGNEnter();
      break;
    case QEvent::MouseButtonDblClick:
      if (watched == ORText2) ORText2DblClick();
      break;
    case QEvent::KeyPress:
      if (watched == TreeView1) TreeView1KeyDown(static_cast<QKeyEvent*>(event)->key());
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
      // Dragging over the tree is always welcome.
      if (watched == TreeView1->viewport()) {
        static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
        return true;
      }
      break;
    case QEvent::Drop:
      if (watched == TreeView1->viewport()) {
        static_cast<QDropEvent*>(event)->acceptProposedAction();
        TreeView1DragDrop();
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vardex
