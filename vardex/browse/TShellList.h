#pragma once
#include <QList>
#include <QString>
#include <QTreeView>
#include <QUrl>

class QFileSystemModel;
class QListView;
class QAbstractItemDelegate;

namespace vardex {

// The main window's shell file list: the sub-folders and files of one folder in a details view.
// Files are shown when their name matches one of the ";"-separated wildcard patterns of the mask,
// ignoring case ("*.*" also shows names without a dot); folders are always shown; hidden files
// are shown; FIFOs, sockets and devices never are. The view follows changes on disk by itself.
class TShellList : public QTreeView {
  Q_OBJECT
 public:
  explicit TShellList(QWidget* parent = nullptr);

  // How the items are shown: the details are this tree; the other styles are a list view over
  // the same model, folder and mask (made by iconView on first use, placed by the owner).
  enum class ViewStyle { LargeIcons, SmallIcons, List, Details, Thumbnails };
  void setViewStyle(ViewStyle style);
  ViewStyle viewStyle() const { return style_; }
  QListView* iconView(QWidget* parent);
  QListView* iconViewIfMade() const { return iconView_; }
  // What paints the tiles of the thumbnail style (not owned; set before choosing the style).
  void setThumbnailDelegate(QAbstractItemDelegate* delegate, int tileSize);

  void setFolder(const QString& folder);
  // The folder shown, without a trailing separator ("/" for the root); "" before any.
  QString folder() const { return folder_; }
  void setMask(const QString& mask);
  QString mask() const { return mask_; }
  // Nothing to do: the model follows the disk by itself. Kept for callers that changed it.
  void refresh() {}

  QFileSystemModel* fileModel() const { return model_; }
  // The caption (name) and full path of an item; whether it is a folder.
  QString captionOf(const QModelIndex& index) const;
  QString pathOf(const QModelIndex& index) const;
  bool isFolder(const QModelIndex& index) const;
  // The full paths of the selected items, in view order.
  QStringList selectedPaths() const;
  // The names of the items shown, in view order, once the folder has been read.
  QStringList shownNames() const;
  // Selects and makes current the item of a name; false when it is not shown.
  bool selectName(const QString& name);
  // Goes up one folder (nothing at the root).
  void goUp();
  // The raw names of the folder's entries that are not valid UTF-8. The model cannot show
  // them (no text names them), so the window lists them apart.
  QList<QByteArray> undecodableNames() const;

 signals:
  void folderChanged(const QString& folder);
  void maskChanged(const QString& mask);
  // The current item changed: its caption, full path and row.
  void currentItemChanged(const QString& caption, const QString& path, int row);
  // An item became selected.
  void itemSelected(const QString& caption, const QString& path, int row);
  // A file (not a folder) was double-clicked.
  void fileActivated(const QString& path);
  // Files were dropped on the list: to be copied (copy true) or moved into the folder shown.
  void filesDropped(const QList<QUrl>& urls, bool copy);
  void viewStyleChanged(ViewStyle style);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void watchSelection(QAbstractItemView* view);
  // The name column takes what room the other columns leave, but never less than most of the
  // view's width: in a narrow pane the names stay readable and the other columns scroll in.
  void fitNameColumn();
  void activate(const QModelIndex& index);

  QFileSystemModel* model_;
  QListView* iconView_ = nullptr;
  QAbstractItemDelegate* thumbDelegate_ = nullptr;
  QAbstractItemDelegate* plainDelegate_ = nullptr;
  int tileSize_ = 96;
  ViewStyle style_ = ViewStyle::Details;
  QString folder_;
  QString mask_;
  bool fittingName_ = false;
  bool nameWidthChosen_ = false;  // the user dragged the name column's edge
};

// The name filters a mask stands for: its ";"-separated pieces, trimmed, "*.*" as "*".
QStringList nameFiltersOfMask(const QString& mask);

}  // namespace vardex
