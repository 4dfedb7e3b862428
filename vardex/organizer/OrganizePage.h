#pragma once
#include <QStringList>
#include <QWidget>

class QAction;
class QLabel;
class QToolButton;
class QTreeWidget;

namespace vardex {

class FrameHost;

namespace organizer {

struct NodeRef;

// The main window's "Organize" page: the organizer as a read-only tree from which the user opens
// a file, plays a whole list, shows an album as thumbnails and feeds the windows in automatic
// mode, with the album print, backup and restore commands.
class OrganizePage : public QWidget {
  Q_OBJECT
 public:
  explicit OrganizePage(FrameHost& host, QWidget* parent = nullptr);

  // The absolute index of the first node whose name part (its text before the first " - ",
  // or that of the last earlier node that had one) equals the name, letters a to z compared
  // without case; -1 when none. An empty name gives 0.
  int FindOrganizerNode(const QString& name) const;
  // The album names offered by the slide show: the level-1 nodes under "Photo Albums", each
  // text before its first " - ".
  QStringList photoAlbumNames() const;
  // The paths of the selected file nodes, in tree order (what Add and a drop take from here).
  QStringList selectedFilePaths() const;

  QTreeWidget* TreeView2 = nullptr;
  QLabel* Label3 = nullptr;
  QToolButton *TbNewListBtn = nullptr, *TOrgBrowseBtn = nullptr, *TRefreshBtn = nullptr,
              *TORSdeShwBtn = nullptr;
  QAction *PrintAlbumsandPlayLists1 = nullptr, *SaveAlbumsandPlayLists1 = nullptr,
          *RestoreAlbumsandPlayLists1 = nullptr;

 public slots:
  void TreeView2Click();
  void TreeView2DblClick();
  void PlayEntireList();
  void TOrgBrowseBtnClick();
  void TORSdeShwBtnClick();
  void TRefreshBtnClick();
  void PrintAlbumsandPlayLists1Click();
  void SaveAlbumsandPlayLists1Click();
  void RestoreAlbumsandPlayLists1Click();

 private:
  NodeRef selectedNode() const;
  void showBackup(const char* choice);

  FrameHost& host_;
};

}  // namespace organizer
}  // namespace vardex
