#pragma once
#include <QWidget>

#include "brontel/browse/Volumes.h"

class QComboBox;
class QFileDialog;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace brontel {

class TTamsel1;

// The "Folders" tab: drive box, type filter, history, find box and the folder tree.
class FoldersTab : public QWidget {
  Q_OBJECT
 public:
  explicit FoldersTab(TTamsel1& main, QWidget* parent = nullptr);

  // Fills the type filter box with the filter labels and selects "All Files".
  void fillTypeFilter();
  // Selects "All Files" in the type filter box.
  void selectAllFilesFilter();
  // Empties the drive box.
  void clearDrives();
  // The tree buttons' hints.
  void setTreeButtonHints();
  // Fills the drive box from the volumes (at most two; "/" when there are none) and returns
  // what it put there.
  DriveList fillDrives(const VolumeSource& volumes);
  // Shows folder in the tree and makes it the current folder.
  void ShowFolderTree(const QString& folder);
  // Prepares the tree's columns (name, type, created, modified, free space).
  void setupTreeColumns();
  // Turns the tree's bold text on or off.
  void setBoldText(bool bold);

  QString lastShownFolder() const { return lastShown_; }

 public slots:
  void mnuOpenClick();
  void FindBtnClick();
  void FindNxtBtnClick();

 private:
  TTamsel1& main_;
  QComboBox* CMBDRVS_;
  QComboBox* CMBFILTER_;
  QComboBox* CMBHIST_;
  QLineEdit* Edit1_;
  QTreeView* DirectryView1_;
  QFileDialog* OpenDialog1_;
  QString lastShown_;
};

}  // namespace brontel
