#pragma once
#include <QWidget>

class QLineEdit;
class QTreeWidget;

namespace brontel {

class TTamsel1;

// The "Organize" tab: photo albums and play lists kept in the organizer files.
class OrganizeTab : public QWidget {
  Q_OBJECT
 public:
  explicit OrganizeTab(TTamsel1& main, QWidget* parent = nullptr);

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

 private:
  TTamsel1& main_;
  QTreeWidget* TreeView1_;
  QLineEdit* Edit2_;
};

}  // namespace brontel
