#pragma once
#include <QAbstractListModel>
#include <QCache>
#include <QIcon>
#include <functional>
#include <memory>
#include <QMetaType>
#include <QStandardItemModel>
#include <QStringList>

#include "vardex/catalog/CatalogDB.h"

namespace vardex::catalog {

// The node data of the catalog tree: the entry's FileLocation (what every reader of the tree
// names the file by) and its FileIcon.
struct TCTRec {
  QString location;
  QString icon;
};

// Roles of the catalog tree's models.
enum CatalogRole {
  NodeDataRole = Qt::UserRole,  // TCTRec of an entry node; nothing on group and folder nodes
  IconSlotRole,                 // the icon slot of the tree's image list
  IdRole,                       // the row number of an entry node of the sorted tree
};

// The flat list shown while a catalog is built with its files shown: the rows the build has
// committed, read by row number in pages when the view asks (its own read connection); nothing
// is kept per path beyond a bounded cache of pages.
class CatalogFlatModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  ~CatalogFlatModel() override;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // A new build into databasePath (a fresh catalog: its rows are numbered from 1).
  void reset(const QString& databasePath);
  // The same rows, now read from databasePath (the new catalog was put in place there).
  void setPath(const QString& databasePath);
  // The build committed rows up to this count.
  void setCommitted(qint64 rows);
  void clear() { reset(QString()); }
  QString pathAt(int row) const;
  // The pictures of the icon slots (the kind pictures the sorted tree shows too).
  void setIcons(std::function<QIcon(int slot)> icon) { icon_ = std::move(icon); }

  static constexpr int kPageRows = 256;

 private:
  std::function<QIcon(int slot)> icon_;
  QString path_;
  int rows_ = 0;
  mutable std::unique_ptr<TCatalogDB> reader_;
  mutable QCache<int, QStringList> pages_{64};
};

// The sorted tree, built row by row in the order read: a group node per run of equal key
// values, a folder node per run of one folder below it (with folders on), then the entry.
class CatalogTreeBuilder {
 public:
  // keyOf gives the group text of a row; withFolders adds the folder level.
  CatalogTreeBuilder(QStandardItemModel* model, std::function<QString(const CatalogRow&)> keyOf,
                     bool withFolders);
  void add(const CatalogRow& row);

  // The entry node's text.
  static QString entryText(const CatalogRow& row);

 private:
  QStandardItemModel* model_;
  std::function<QString(const CatalogRow&)> keyOf_;
  bool withFolders_;
  bool started_ = false;
  QString group_, folder_;
  QStandardItem* groupItem_ = nullptr;
  QStandardItem* folderItem_ = nullptr;
};

}  // namespace vardex::catalog

Q_DECLARE_METATYPE(vardex::catalog::TCTRec)
