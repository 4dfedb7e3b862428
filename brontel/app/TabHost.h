#pragma once
// What a tab, or a window a tab opens, may ask of the main window. TTamsel1 implements it and
// hands itself, as a TabHost, to every tab and window it makes; a test builds a tab with a small
// host of its own. The rule: outside brontel/app a tab knows only this interface, never the main
// window or another tab. Where a tab needs something done by another tab it asks the host for
// that operation by name (showPictureWithoutFile, openMedia, ...), and the host passes it on.

#include <QString>
#include <QStringList>

class QImage;
class QWidget;

namespace finder {
class FolderWalk;
}
namespace media {
class Player;
}

namespace brontel {

struct SharedState;
class SecretSettings;
class Organizer;
class OpenDialogSettings;

class TabHost {
 public:
  // The tabs, in tab order.
  enum class Tab {
    Folders, Thumbnails, Photos, Videos, Music, Documents, Database, Organize, Catalog, Cloud,
    Distribute
  };
  // The kinds of lists whose names the other tabs offer in their combo boxes.
  enum class ListKind { Albums, MusicLists, VideoLists };

  virtual ~TabHost() = default;

  // Shared state and settings.
  virtual SharedState& state() = 0;
  virtual SecretSettings& secrets() = 0;
  virtual bool singleFileMode() const = 0;
  virtual void SetGridColor() = 0;
  // What dialogs and messages that belong to no tab are made children of.
  virtual QWidget& dialogParent() = 0;

  // The status line and the confirmation window.
  virtual void showStatus(const QString& text) = 0;
  virtual QString statusText() const = 0;
  virtual bool confirm(const QString& question) = 0;

  // Switching tabs.
  virtual Tab currentTab() const = 0;
  virtual void showTab(Tab tab) = 0;

  // Opening files the way the dispatch does, and the shared Open command and its settings.
  virtual void ProcessFile(const QString& path) = 0;
  virtual void DetermineMedia(const QString& upperExtWithDot) = 0;
  virtual void ClearTempFiles() = 0;
  virtual void openFiles() = 0;
  virtual OpenDialogSettings& openDialogSettings() = 0;

  // The organizer, and the album and play-list names the tabs offer.
  virtual Organizer& organizer() = 0;
  virtual bool AddFileToGroup(const QString& fileName, const QString& filePath) = 0;
  virtual void rebuildOrganizerTree() = 0;
  virtual void OrganizerReload(bool withCombos) = 0;
  virtual QStringList listChoices(ListKind kind) const = 0;
  virtual void setListChoices(ListKind kind, const QStringList& names) = 0;
  virtual void addListChoice(ListKind kind, const QString& name) = 0;
  virtual void setCurrentListChoice(ListKind kind, int index) = 0;
  virtual void selectFirstTransition() = 0;

  // The folder list of the whole volume that the folder listing and the catalog build share;
  // folderListBuilt() says whether it holds a complete walk.
  virtual finder::FolderWalk& FIND_ARR() = 0;
  virtual bool& folderListBuilt() = 0;

  // The main window's commands: help, options, about, printing.
  virtual void mnuHelpContClick() = 0;
  virtual void mnuSetOptionsClick() = 0;
  virtual void OptionsBtnClick() = 0;
  virtual void AboutBtnClick() = 0;
  virtual void mnuPrntFileClick() = 0;
  virtual void mnuPrntOrgClick() = 0;

  // Hand-overs to the Photos, Videos, Music and Database tabs and the local-network share.
  virtual bool ChkSaveEdits() = 0;
  virtual void showPictureWithoutFile(const QImage& picture, const QString& path) = 0;
  virtual void loadNewPicture(const QImage& picture) = 0;
  virtual media::Player& mediaPlayer(Tab tab) = 0;
  virtual void openMedia(Tab tab, const QString& pathOrAddress) = 0;
  virtual QString openTableName() const = 0;
  virtual bool SendToPeer(const QImage& picture) = 0;
};

}  // namespace brontel
