#pragma once
#include <QTreeView>

class QFileSystemModel;

namespace vardex {

class ShellListStandin;

// A plain stand-in for the main shell folder tree: the folders of the file system; once tied to
// a file list, the list shows the folder chosen in the tree. The browsing issue replaces it.
class ShellTreeStandin : public QTreeView {
  Q_OBJECT
 public:
  explicit ShellTreeStandin(QWidget* parent = nullptr);

  void tieTo(ShellListStandin* list);
  QString folderAt(const QModelIndex& index) const;

 private:
  QFileSystemModel* model_ = nullptr;
};

}  // namespace vardex
