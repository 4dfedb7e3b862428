#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;

namespace brontel {

class TTamsel1;

// The "Distribute" tab: copy, move or zip batches of files.
class DistributeTab : public QWidget {
  Q_OBJECT
 public:
  explicit DistributeTab(TTamsel1& main, QWidget* parent = nullptr);

  // Builds the tree of folders to distribute to.
  void InitDistributionTree();
  // Gives the result-folder box the focus when the tab becomes active.
  void focusResultFolder();

 private:
  TTamsel1& main_;
  QLineEdit* Edit13_;
  QLabel* Label30_;
};

}  // namespace brontel
