#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QTreeView;

namespace vardex {

class TShellList;
class FrameHost;

// "Select List of Folders for Quick Viewing": edits the quick folder list. Every opening copies
// the main window's filter box, list and mask; OK writes "FldrList.Ini" and replaces the main
// window's list, Cancel drops the changes.
class TSetFolder1 : public QDialog {
  Q_OBJECT
 public:
  explicit TSetFolder1(FrameHost& host, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QTreeView* PTxShTree1 = nullptr;
  TShellList* PTxShList1 = nullptr;
  QComboBox* CMBFILTER = nullptr;
  QListWidget* ListBox1 = nullptr;

  // Writes the list; the file writer can be replaced (a test makes it fail).
  std::function<bool(const QString& root, const QStringList& lines, QString* error)> writer;
  bool SaveFolderList();
  QString focusLetter() const { return focus_; }
  QString selectedPath() const { return selected_; }

 public slots:
  void CMBFILTERClick();
  void PTxShTree1Enter();
  void PTxShList1Enter();
  void AddFileBtnClick();
  void DelFileBtnClick();
  void DelAllBtnClick();
  void UpBtnClick();
  void DownBtnClick();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void InitColors();
  QString treeFolder() const;

  FrameHost& host_;
  QFileSystemModel* folders_ = nullptr;
  QString focus_ = QStringLiteral("T");
  QString selected_;
};

}  // namespace vardex
