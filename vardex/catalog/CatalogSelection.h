#pragma once
#include <QModelIndex>
#include <QStringList>
#include <functional>

class QAbstractItemModel;

namespace vardex::catalog {

// The level of the catalog view's file nodes: 2 when catalogs show their folders, else 1; 0 in
// the flat list of a build (where every row is a file).
int fileLevel(bool withFolders, bool flat);

// The locations of the file nodes at a level, in tree order, that `take` accepts (every node
// carrying the catalog's node data; group and folder nodes carry none).
QStringList fileLocations(const QAbstractItemModel& model, int level,
                          const std::function<bool(const QModelIndex&)>& take);

}  // namespace vardex::catalog
