#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace vardex {

class GradientPanel;
struct TToolWindows;

// "Quick Slide Show": chooses the transition, the starting photo album and the display time of
// a slide show before a music or sound list plays. Created once at start-up; each showing
// rebuilds its three lists. OK hands back SLIDESHOW_FLG, SLIDE_INTERVAL and SLIDE_ALBUM;
// Cancel changes nothing.
class TQuikShow1 : public QDialog {
  Q_OBJECT
 public:
  explicit TQuikShow1(QWidget* parent = nullptr);

  // The photo albums offered, in tree order (the main window gives them).
  std::function<QStringList()> albumNames;

  // The transition chosen: the number of the transition effect the media window plays (the
  // row of ListBox1 plus one, ListBox1 listing the effects in their order; 0 when none is
  // chosen), and its name.
  int transitionNumber() const;
  QString transitionName() const;

  GradientPanel* Panel1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QComboBox* CMBSSTIME = nullptr;
  QComboBox* CMBALBUM = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

 public slots:
  void FormShow();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();

 signals:
  void helpRequested(const QString& page);

 protected:
  void showEvent(QShowEvent* event) override;
};

// The dialog among the tool windows (nullptr while a stand-in holds its place).
TQuikShow1* quickSlideShow(TToolWindows& tools);

}  // namespace vardex
