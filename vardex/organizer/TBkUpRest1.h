#pragma once
#include <QDialog>

#include "vardex/organizer/OrganizerFiles.h"

class QPushButton;
class QRadioButton;

namespace vardex {
class FrameHost;
class GradientPanel;
}

namespace vardex::organizer {

// The companion of a chosen backup name: its last four characters dropped, then "D.Obm"
// ("May.Obk" -> "MayD.Obm", "May.bk" -> "MaD.Obm").
QString companionBackupName(const QString& chosen);

// "BackUp and Restore Organizer": copies the two organizer files to a pair of backup files, or
// such a pair back over them, always both or neither. Modeless, created once and reused.
class TBkUpRest1 : public QDialog {
  Q_OBJECT
 public:
  explicit TBkUpRest1(FrameHost& host, QWidget* parent = nullptr);

  GradientPanel* Frame1 = nullptr;
  QRadioButton *RDOPTION1 = nullptr, *RDOPTION2 = nullptr;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

  // A test seam: how each written file is put in place.
  CommitStep commitStep;

 public slots:
  void FormShow();
  void InitColors();
  void RDOPTION1Click();
  void RDOPTION2Click();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtn_Click();
  bool BackupOrganizer();
  bool RestoreOrganizer();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void failed(const QString& text);

  FrameHost& host_;
  bool guard_ = false;
};

}  // namespace vardex::organizer
