#pragma once
#include <QPointer>
#include <QWidget>

#include <memory>

#include "brontel/share/Distribution.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

namespace brontel {

struct SharedState;
class TabHost;

// The "Distribute" tab: files chosen with Open are gathered into eight type groups, then copied,
// moved or zipped into one place in a run that goes on beside the window.
class DistributeTab : public QWidget {
  Q_OBJECT
 public:
  explicit DistributeTab(TabHost& host, QWidget* parent = nullptr);
  ~DistributeTab() override;

  // Empties the list and the tree down to the eight groups.
  void InitDistributionTree();
  // Gives the result-location box the focus when the tab becomes active.
  void focusResultFolder();

  // The open dialog's hooks: the filter for the chosen group (0 when nothing is chosen), and
  // the files chosen there.
  int distributeFilterChoice() const;
  void AddOpenedFilesToDistribution(const QStringList& files);
  void AddDistributionFile(const QString& name, const QString& fullPath);

  const DistributionList& list() const { return list_; }
  bool running() const { return worker_ != nullptr; }

  void DstCopyBtnClick();
  void DstMoveBtnClick();
  void DstZipBtnClick();
  void DstClrBtnClick();
  void DstGoBtnClick();
  void Edit13DblClick();
  void TreeView3DblClick();
  void DstHelpBtnClick();

 signals:
  // A run ended and its result is shown.
  void distributionFinished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool CheckDistribution();
  void setMode(const QString& letter);
  // For a zip run: the location holds no file, or an archive the user agreed to replace.
  bool zipLocationAgreed();
  void startRun();
  void runEnded();
  void stopRun();

  TabHost& host_;

  SharedState& state_;
  QTreeWidget* TreeView3_;
  QLineEdit* Edit13_;
  QLabel* Label30_;
  QPushButton* DstGoBtn_;
  QTreeWidgetItem* groups_[kDistributionGroups] = {};
  DistributionList list_;

  struct Job {
    DistributionMode mode;
    QString location;
    DistributionRun run;
    DistributionOutcome outcome;
    Job(DistributionMode m, QStringList p, QString l)
        : mode(m), location(l), run(m, std::move(p), std::move(l)) {}
  };
  std::shared_ptr<Job> job_;
  QThread* worker_ = nullptr;
};

}  // namespace brontel
