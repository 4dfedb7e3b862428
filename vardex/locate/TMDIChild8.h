#pragma once
#include <QStringList>
#include <QWidget>

#include "vardex/locate/QuickList.h"

class QComboBox;
class QListWidget;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QTreeView;
class QFileSystemModel;

namespace thumbs {
class TileProvider;
}

namespace vardex {

class TShellList;
class FrameHost;

// "Locate Files": a folder tree, a file list in five view styles and a tool bar. Keeps its own
// folder history and its own copy of the quick folder list; opens files through the main
// window's dispatch and hands its folder and filter to the main window's list.
class TMDIChild8 : public QWidget {
  Q_OBJECT
 public:
  explicit TMDIChild8(FrameHost& host, QWidget* parent = nullptr);
  ~TMDIChild8() override;

  QSplitter* PTSplitter1 = nullptr;
  QTreeView* PTShellTree1 = nullptr;
  TShellList* PTShellList1 = nullptr;
  QStackedWidget* ListPages = nullptr;  // the details tree or the icon view of the list
  QMenu* PopupMenu3 = nullptr;
  QToolBar* AdvToolBar1 = nullptr;
  QComboBox* CMBFILTER = nullptr;
  QListWidget* ListBox1 = nullptr;  // hidden: the quick folder list
  QListWidget* ListBox2 = nullptr;  // hidden: the folder history

  const FolderHistory& history() const { return history_; }
  bool FolderInHistory(const QString& folder) const { return history_.contains(folder); }
  bool LoadFolderList();

 public slots:
  // The opener's hand-over: another folder and filter after the set-up.
  void setListFolder(const QString& folder, const QString& mask);

  void TNewFldrBtnClick();
  void IconsLargBtnClick();
  void IconsSmallBtnClick();
  void IconListBtnClick();
  void IconReportBtnClick();
  void FoldrUpBtnClick();
  void TThumbBtnClick();
  void TBackBtnClick();
  void TFrwdBtnClick();
  void Back1Click() { TBackBtnClick(); }
  void Forward1Click() { TFrwdBtnClick(); }
  void CMBFILTERClick();
  void ButtonFilterClick(int row);
  void FPictBtnClick() { ButtonFilterClick(31); }
  void FVideoBtnClick() { ButtonFilterClick(28); }
  void FMusicBtnClick() { ButtonFilterClick(29); }
  void FWaveBtnClick() { ButtonFilterClick(26); }
  void FTextBtnClick() { ButtonFilterClick(34); }
  void FDataBtnClick() { ButtonFilterClick(35); }
  void FAllBtnClick() { ButtonFilterClick(37); }
  void SetExpBtnClick();
  void FolderBtnClick();
  void THelpBtnClick();
  void InitColors();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void buildToolBar();
  void FormShow();
  void PTShellList1FolderChanged(const QString& folder);
  void PTShellList1Change(const QString& caption, const QString& path);
  void PTShellList1SelectItem(const QString& caption, const QString& path);
  void PTShellList1DblClick(const QString& path);
  void showHistoryEntry(const QString& folder);
  void applyRow(int row);
  void syncHistoryBox();

  FrameHost& host_;
  QFileSystemModel* folders_ = nullptr;
  thumbs::TileProvider* tiles_ = nullptr;
  FolderHistory history_;
  bool shown_ = false;
  bool navigating_ = false;
};

}  // namespace vardex
