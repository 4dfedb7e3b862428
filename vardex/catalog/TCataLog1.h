#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeView;
class QTreeWidget;

namespace vardex {
class FrameHost;
class GradientPanel;
}

namespace vardex::catalog {

class CatalogPage;

// The catalog dialog: folders (or the whole root volume), a filter, a name and a description;
// OK makes the catalog file and starts the build on the Catalog page. Modeless, on top, reused.
class TCataLog1 : public QDialog {
  Q_OBJECT
 public:
  TCataLog1(FrameHost& host, CatalogPage& page, QWidget* parent = nullptr);

  GradientPanel* Frame1 = nullptr;
  QComboBox* PTShellCombo1 = nullptr;
  QTreeView* PTShellTree1 = nullptr;
  QListWidget* PTShellList1 = nullptr;
  QTreeWidget* TreeView1 = nullptr;  // the folder list
  QToolButton *AddBtn1 = nullptr, *AddAllBtn = nullptr, *DeleteBtn = nullptr,
              *DeleteAllBtn = nullptr;
  QComboBox* CMBFILTER = nullptr;
  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QCheckBox* CHKSUBFOLDERS = nullptr;
  QCheckBox* CHKDSPNODES = nullptr;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

  // The shell tree goes to a folder (selecting it) and the shell list shows its sub-folders.
  void goToFolder(const QString& folder);
  // The folder whose sub-folders the shell list shows.
  QString listFolder() const { return listFolder_; }

  bool ChkDuplicateFolder(const QString& path) const;
  void AddFolderToTree(const QString& path);

 public slots:
  void FormShow();
  // The colour scheme on the dialog's own controls, each time it is shown.
  void InitColors();
  void FormActivate();
  void AddBtn1Click();
  void AddAllBtnClick();
  void DeleteBtnClick();
  void DeleteAllBtnClick();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void fillShellList(const QString& folder);
  // What the folder box holds when the user typed another folder than the one shown ("" else).
  QString typedFolder() const;
  // Goes to the typed folder; a folder that does not exist is refused with a message.
  bool goToTypedFolder();
  void buildControls();

  FrameHost& host_;
  CatalogPage& page_;
  QFileSystemModel* shellModel_ = nullptr;
  QString listFolder_;
};

}  // namespace vardex::catalog
