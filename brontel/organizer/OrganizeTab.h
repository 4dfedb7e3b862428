#pragma once
#include <QWidget>
#include <array>

#include "brontel/organizer/Organizer.h"
#include "brontel/organizer/OrganizerLayout.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace brontel {

struct SharedState;
class TabHost;

// The "Organize" tab: photo albums and play lists kept in the organizer files, shown as a tree
// of top groups, albums or lists and files, with the panel that creates, renames and fills them.
class OrganizeTab : public QWidget {
  Q_OBJECT
 public:
  explicit OrganizeTab(TabHost& host, QWidget* parent = nullptr);

  // Start-up, in this order: the fixed top groups, the two organizer files, the tree.
  void InitOrganizerTree();
  void OpenDataFile();
  void OpenDataFile2();
  void LoadOrganizerTree();
  // Fills the album and play-list boxes of the other tabs (CMBALBUM, CMBALBUM2, CMBALBUMS2,
  // CMBPLYLST, CMBVPLST) and selects the start album and music list of the options.
  void LoadListCombos();
  // Closes the organizer files (their records are written).
  void closeDataFiles();
  // Gives the list-name box the focus when the tab becomes active.
  void focusListName();
  // A list begun with New List and not saved yet: asks before it goes (when: "before Brontel
  // closes", as the question ends). Yes saves it (false when that fails), No lets it go, Cancel
  // (false) keeps it as it stands.
  bool settleNewList(const QString& when);

  // Adds one file to the album or list named by CURRENT_GROUP and CURRENTGRP_NAME; warns and
  // adds nothing when none has been chosen. The tree is not rebuilt. True when it was added.
  bool AddFileToGroup(const QString& fileName, const QString& filePath);
  // The Open command's end on this tab: adds every chosen file, then reloads the organizer.
  void AddOpenedFilesToGroup(const QStringList& paths);
  // The file-type filter the Open command preselects for the checked type (1-based; 0 leaves
  // the filter as it was).
  int addFilesFilterIndex() const;

  // The organizer reload: files closed and opened again, the tree rebuilt, and the combo boxes
  // refilled when withCombos.
  void OrganizerReload(bool withCombos);
  // Rebuilds the tree from the open files.
  void rebuildTree();

  // Index of the first entry equal to name (case matters) in the album, music or video list
  // box; -1 when there is none.
  int GetAPListIndex(const QString& name) const;
  int GetMPListIndex(const QString& name) const;
  int GetVPListIndex(const QString& name) const;

  // The top-group position whose radio button is checked.
  int checkedTopGroup() const;
  // Checks the radio button of CURRENT_GROUP.
  void SetGroupRadio();

  // The record files, for the tabs that play, print or copy lists.
  Organizer& organizer() { return organizer_; }

 public slots:
  void TreeView1Click();
  void TreeView1DblClick();
  void OrNewBtnClick();
  void OrSaveBtnClick();
  void ORAddBtnClick();
  void ORDeltBtnClick();
  void ORRefreshBtnClick();
  void ORPrintBtnClick();
  void Edit4DblClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What the panel needs to show New List's boxes whole.
  int newListPanelHeight() const;
  void buildPanel(QWidget* panel);
  void openFiles();
  void showOpenError();
  bool saveGroup(qint64 id);
  bool saveItem(qint64 id);
  void addToPlayListCombo(const QString& group, const QString& name);
  void deleteGroupNode(QTreeWidgetItem* node);
  void deleteFileNode(QTreeWidgetItem* node);
  void removeNodes(const QList<QTreeWidgetItem*>& nodes);
  QStringList namesUnderTopGroup(int position) const;

  TabHost& host_;

  SharedState& state_;
  Organizer organizer_;
  bool newListPending_ = false;  // New List was pressed and Save List has not posted it yet
  bool rebuilding_ = false;      // the tree's selection moves by program, not by the user
  bool splitPlaced_ = false;     // the tree and panel split is set once, at the first showing

  QPushButton* OrNewBtn_;
  QPushButton* OrSaveBtn_;
  QPushButton* ORAddBtn_;
  QPushButton* ORDeltBtn_;
  QPushButton* ORRefreshBtn_;
  QPushButton* ORPrintBtn_;
  QSplitter* Splitter1_;
  QTreeWidget* TreeView1_;
  QWidget* Panel1_;
  QLabel* Label3_;
  QLabel* Label4_;
  QLabel* Label5_;
  QLineEdit* Edit2_;
  QLineEdit* Edit3_;
  QLineEdit* Edit4_;
  QGroupBox* GRPTYPE_;
  std::array<QRadioButton*, TOP_GROUP_COUNT> radios_{};  // by top-group position
};

}  // namespace brontel
