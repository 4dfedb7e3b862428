#pragma once
// FrameHost: what a child window, tool window or pager page asks of the multi-document frame
// that holds it. The main window (TTamsel1) implements it and hands itself over as a FrameHost
// to every window and page it makes; a test builds one window with a small host of its own.
// The rule: outside vardex/app a window knows only this interface and the shared state it
// hands out, never the main window or its controls; where it needs another window, a page or
// a control of the frame, it asks for the operation, not for the widget.
#include <QFont>
#include <QStringList>
#include <stdexcept>

#include "vardex/app/ChildFactory.h"

class QImage;
class QMdiArea;
class QMdiSubWindow;
class QObject;
class QWidget;

namespace safefile {
class FileOps;
}

namespace vardex {

struct TMainFields;
struct TToolWindows;

// The pages of the main window's pager, in their order.
enum class PagerPage { Files, Catalog, Organizer, History, Other };

class FrameHost {
 public:
  virtual ~FrameHost() = default;

  // The frame: parent of the dialogs a window raises and of the frame-wide helper objects.
  virtual QWidget* frameWidget() = 0;
  // Shared state: the main window's fields (TGlobals is Globals1).
  virtual TMainFields& fields() = 0;

  // Child windows and tool windows.
  virtual QMdiArea* mdiArea() const = 0;
  virtual TToolWindows& tools() = 0;
  virtual QMdiSubWindow* addChildWindow(QWidget* child, bool addTab = true) = 0;
  virtual QWidget* openChild(ChildKind kind, bool addTab = true) = 0;
  // What every child does on activation (window box, caption, status panels, file name): the
  // window box and the status take the file the child shows, the frame's caption its caption.
  virtual void announceActiveChild(const QWidget* child) = 0;
  // Only the window box's entry and the frame's caption (the thumbnail window's activation).
  virtual void showActiveCaption(const QString& caption) = 0;
  // The window box's entry of the file a closing child showed.
  virtual void RemoveWindowEntry(const QString& file) = 0;
  virtual void renameWindowEntry(const QString& before, const QString& after) = 0;
  // A web address shown in the window box while it is editable.
  virtual void showAddress(const QString& address) = 0;

  // Status line, merged menus, busy cursor.
  virtual void setStatusPanel(int index, const QString& text) = 0;  // a missing panel: nothing
  // Enables the frame's menu item and tool button of an object name.
  virtual void enableFrameCommand(const QString& name, bool enabled) = 0;
  virtual void setBusy(bool busy) = 0;

  // Files and help.
  virtual void ProcessFile(const QString& path) = 0;
  virtual void DetermineMedia(const QString& ext) = 0;
  virtual safefile::FileOps& fileOps() = 0;
  virtual void addSuccessfulUrl(const QString& address) = 0;
  virtual void ShowHelpPage(const QString& page) = 0;
  virtual void QuickTips1Click() = 0;
  virtual void HelpAboutBrontelClick() = 0;
  virtual void InitColors() = 0;
  // The thumbnails of the file list's folder.
  virtual void TBrowseClick() = 0;

  // The browsing panel: the main file list, its filter and the quick folder list.
  virtual QString listFolder() const = 0;
  virtual QString listMask() const = 0;
  virtual void showListFolder(const QString& folder) = 0;
  virtual void refreshList() = 0;
  virtual QStringList selectedListFiles() const = 0;
  virtual int selectedListRow() const = 0;  // the first selected row, -1 for none
  // The entry after the file list's ADDALL_POS becomes the one selected (Add, one by one).
  virtual void selectNextListEntry() = 0;
  // The names the list shows; false (and nothing) when it does not show the folder tree's
  // current folder.
  virtual bool namesOfTreeFolder(QStringList* names) const = 0;
  virtual void setListMultiSelect(bool several) = 0;
  virtual QStringList filterTexts() const = 0;
  virtual int filterIndex() const = 0;
  virtual void applyFilterRow(int row) = 0;
  virtual void applyTypedFilter(const QString& mask) = 0;
  virtual QStringList quickFolders() const = 0;
  virtual void replaceFolderList(const QStringList& lines) = 0;
  virtual PagerPage currentPage() const = 0;
  virtual void showCatalogPage() = 0;
  // True when a drag started on one of the pager's views (file list, catalogs, organizer,
  // history).
  virtual bool isPagerView(const QObject* source) const = 0;
  // What the pager's views have selected. strict: nothing selected where a selection is needed
  // throws NothingSelected, and only entries at the file level count.
  virtual QStringList catalogSelection(bool strict) const = 0;
  virtual QStringList organizerSelection(bool strict) const = 0;
  virtual QStringList historySelection(bool strict) const = 0;

  // The hand-overs between windows: the pictures for the thumbnail window, the play list, the
  // picture shown last.
  virtual void setPictureList(const QStringList& paths) = 0;
  virtual QStringList pictureList() const = 0;
  virtual void setPlayList(const QStringList& paths) = 0;
  virtual QStringList playList() const = 0;
  virtual void setLastPicture(const QImage& picture, const QString& path) = 0;
  // The web picture the dispatch fetched for the picture window opening now (once; else null).
  virtual QImage takeWebPicture() = 0;

  // The organizer and the catalogs.
  virtual bool LoadOrganizer() = 0;
  virtual int FindOrganizeIndex(const QString& name, const QString& group) = 0;
  virtual int FindOrganizerNode(const QString& name) const = 0;
  // The pictures of the album whose node is at an index of the organizer tree.
  virtual QStringList albumPictures(int albumNode) const = 0;
  // The organizer page's title label type (its family and whether it is bold).
  virtual QFont organizerTitleFont() const = 0;
  virtual void openOrganizerEditor() = 0;
  virtual void setCatalogRunning(bool running) = 0;
};

// Nothing selected where the pager's page needs a selection.
struct NothingSelected : std::runtime_error {
  NothingSelected() : std::runtime_error("nothing selected") {}
};

}  // namespace vardex
