/*
 * Shows the file system's folders as a tree and hands the path of a clicked one to the tied list.
 */
#include "vardex/app/standins/ShellTreeStandin.h"

#include <QFileSystemModel>
#include <QHeaderView>

#include "vardex/app/standins/ShellListStandin.h"

namespace vardex {

ShellTreeStandin::ShellTreeStandin(QWidget* parent) : QTreeView(parent) {
  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
  // QFileSystemModel loads nothing until it has a root path.
  model_->setRootPath(QStringLiteral("/"));
  setModel(model_);
  for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
  header()->hide();
}

void ShellTreeStandin::tieTo(ShellListStandin* list) {
  // The list is the connection's context, so the link ends when the list is destroyed.
  connect(this, &QTreeView::clicked, list,
          [this, list](const QModelIndex& index) { list->setFolder(folderAt(index)); });
}

QString ShellTreeStandin::folderAt(const QModelIndex& index) const {
  return model_->filePath(index);
}

}  // namespace vardex
