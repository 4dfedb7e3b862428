#pragma once
#include <QListWidget>
#include <QString>

namespace vardex {

// A plain stand-in for the main shell file list: shows the sub-folders and the files of one
// folder that match a ";"-separated wildcard mask (case ignored; an empty mask shows every
// file). The browsing issue replaces it with the real list.
class ShellListStandin : public QListWidget {
  Q_OBJECT
 public:
  explicit ShellListStandin(QWidget* parent = nullptr);

  void setFolder(const QString& folder);
  QString folder() const { return folder_; }
  void setMask(const QString& mask);
  QString mask() const { return mask_; }
  void refresh();

 private:
  QString folder_;
  QString mask_;
};

}  // namespace vardex
