#pragma once
#include <QAbstractListModel>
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

// The flat list shown while a catalog is built with its files shown: one row per added path,
// held as the paths themselves; node data and icons are made when the view asks for them.
class CatalogFlatModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void append(const QStringList& paths);
  void clear();
  QString pathAt(int row) const { return paths_.value(row); }

 private:
  QStringList paths_;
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
