#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <stdexcept>

#include "vardex/app/ChildWindow.h"
#include "vardex/organizer/OrganizerTree.h"

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QMdiSubWindow;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace vardex {

class GradientPanel;
class FrameHost;

namespace organizer {
class RadioGroup;
}

// AddFileToOrganizer's failure when the current album or list is not in the editor's tree;
// each caller shows it in its own way.
class OrganizerListNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The organizer editor "Create and Maintain Photo Albums and Play Lists": its own copy of the
// organizer tree, the entry panel that creates and changes albums, lists and files, and the
// buttons that reorder, delete, view and play them. It exists at most once (FRMORGN_FLG); its
// changes reach the organizer files when it is deactivated or closed and before a new entry,
// a backup or a print, and when it closes or the program does, a failed write keeping it open.
// An entry typed in the entry panel and not yet saved is asked about before it goes.
class TMDIChild6 : public QWidget, public UnsavedWork {
  Q_OBJECT
 public:
  explicit TMDIChild6(FrameHost& host, QWidget* parent = nullptr);
  ~TMDIChild6() override;

  // Window state.
  QString ORLIST_NAME;   // name of the current album or list
  QString ORGROUP_TEXT;  // top-group caption of the current album or list
  int ORGNEDIT_MODE =
      1;  // what the entry edits: 0 a new album or list, 1 the current one, 2 the file
  bool ORGNCHG_FLG = false;

  bool LoadOrganizer();
  // Writes both organizer files from this tree (both or neither), then reloads the main
  // window's tree. False, with a message, when the files could not be written.
  bool SaveOrganizer();
  int FindOrganizeIndex(const QString& name, const QString& group) const;
  // Adds a file to the current album or list (ORLIST_NAME in ORGROUP_TEXT); throws
  // OrganizerListNotFound when that is not in the tree. False when the file was refused.
  bool AddFileToOrganizer(const QString& path);
  // The top-group caption of the group choice, "" when none is chosen.
  QString GetOrganizeGroup() const;
  const organizer::OrganizerTree& tree() const { return tree_; }

  // Work not written: the tree's changes, and an entry typed and not saved.
  bool hasUnsavedWork() const override;
  // Asks about a typed entry (Yes saves it into the tree, No leaves it out), then writes the
  // tree's changes; false on Cancel, on an entry refused, or when the files were not written.
  bool settleUnsavedWork() override;
  void dropUnsavedWork() override;
  // An entry typed in the entry panel and not saved into the tree.
  bool entryTyped() const;

  // Controls.
  GradientPanel* Frame1 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label12 = nullptr;
  QToolButton *NewListBtn = nullptr, *ORViewBtn = nullptr, *ORPrintBtn = nullptr,
              *ORBackRestBtn = nullptr, *ORSdeShwBtn = nullptr;
  QToolButton *ORAutoBtn = nullptr, *ORAddBtn = nullptr, *ORAddAll = nullptr,
              *ORDelFileBtn = nullptr, *ORDelAllBtn = nullptr, *ORUpBtn = nullptr,
              *ORDownBtn = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  GradientPanel* Frame2 = nullptr;
  QLabel *ORLabel1 = nullptr, *ORLabel2 = nullptr, *ORLabel3 = nullptr;
  QLineEdit *ORText1 = nullptr, *ORText2 = nullptr, *ORText3 = nullptr;
  organizer::RadioGroup* RDORGN = nullptr;
  QPushButton *ORAdd = nullptr, *ORSaveBtn = nullptr, *ORHelpBtn = nullptr, *ORExitBtn = nullptr;

 public slots:
  void FormActivate();
  void FormDeactivate();
  void NewListBtnClick();
  void ORExitBtnClick();
  void ORAddClick();
  void ORText1Enter();
  void RDORGNEnter();
  void ORText2DblClick();
  void ORSaveBtnClick();
  void TreeView1Click();
  void TreeView1DblClick();
  void ORDelFileBtnClick();
  void ORDelAllBtnClick();
  void ORUpBtnClick();
  void ORDownBtnClick();
  void ORViewBtnClick();
  void ORSdeShwBtnClick();
  void ORPrintBtnClick();
  void ORBackRestBtnClick();
  void ORHelpBtn_Click();
  void ORAutoBtnClick();
  void ORAddBtnClick();
  void ORAddAllBtnClick();
  void TreeView1DragDrop();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildControls();
  // The entry panel beside the tree where the window is wide enough, below it where not (the
  // main window's default size), so no control is cut off at the window's edge.
  void arrangeBody();
  void FormShow();
  void InitColors();
  void TreeView1KeyDown(int key);
  void watchActivation();
  // The selected node of the tree, invalid when none.
  organizer::NodeRef selectedNode() const;
  void selectNode(const organizer::NodeRef& ref);
  void refreshTree();
  // Asks before a node goes; true when it may.
  bool confirmDelete(const organizer::NodeRef& ref);
  void deleteNode(const organizer::NodeRef& ref);
  void moveSelected(bool up);
  // The name field holds at most 35 characters for an album or list; a file's name is longer.
  void limitNameField(bool albumOrList);
  bool refuseUnstorable(const QStringList& texts);
  // Adds what is selected on the main window's active page (Add and a drop).
  void AddSelectedToOrganizer();
  // The selection of the System page: false, with its message, when nothing can be added.
  bool addFromFileList();

  FrameHost& host_;
  organizer::OrganizerTree tree_;
  QPointer<QMdiSubWindow> activeSub_;
  QWidget* frame_ = nullptr;                 // the host's frame, and its class while it is whole
  const QMetaObject* frameType_ = nullptr;
  bool active_ = false;  // the active child window of the area
  bool shown_ = false;
  bool saving_ = false;
  bool typed_ = false;  // the entry panel's fields were typed in since they were last filled
  QScrollArea* body_ = nullptr;     // everything below the header; scrolls when the window is low
  QBoxLayout* bodyLayout_ = nullptr;
  QGridLayout* header_ = nullptr;
  bool arranged_ = false, besides_ = false;  // the arrangement made last
};

// The editor, when it exists.
TMDIChild6* organizerEditor(FrameHost& host);
// Shows the existing editor (its tree and unsaved changes kept) or creates it.
TMDIChild6* ShowOrganizerEditor(FrameHost& host);

}  // namespace vardex
