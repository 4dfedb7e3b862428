#pragma once
#include <QDialog>
#include <QList>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vardex {

class GradientPanel;

// "Find Files or File Types": one of 34 file types or a typed name or pattern, and where the
// search starts. Made once and reused; its choices stay between uses. The caller runs it
// modally and reads the outputs after OK.
class TFindFile1 : public QDialog {
  Q_OBJECT
 public:
  explicit TFindFile1(QWidget* parent = nullptr);

  // Outputs of OK: the ";"-separated mask and the filter entry (37 for a typed name).
  QString findMask() const { return mask_; }
  int findIndex() const { return index_; }
  // Where the finder must start again, when the user asked for it during the last showing:
  // "" for the beginning of the disk, otherwise the chosen folder. Taking it clears it.
  std::optional<QString> takeStartFolder();
  // Where a walk started now would begin: the folder the list shows, and the beginning of its
  // disk. The dialog shows the start folder its choices give.
  void setPlaces(const QString& shownFolder, const QString& diskRoot);
  QString shownStartFolder() const;

  QList<QRadioButton*> options() const { return options_; }
  GradientPanel* Frame1 = nullptr;

 signals:
  void helpRequested(const QString& page);

 public slots:
  void RDFIND01Click();
  void RDFIND34Click();
  void CHKBEGINFOLDERClick();
  void StrtSrchBtnClick();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void InitColors();

  QList<QRadioButton*> options_;
  QLineEdit* Text1;
  QCheckBox* CHKBEGINFOLDER;
  QPushButton* StrtSrchBtn;
  QLabel* StartFolderLbl;
  void showStartFolder();
  QString shownFolder_, diskRoot_;
  QString mask_;
  int index_ = 0;
  std::optional<QString> start_;
};

}  // namespace vardex
