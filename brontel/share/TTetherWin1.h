#pragma once
#include <QDateTime>
#include <QDialog>
#include <QImage>

#include <functional>

#include "brontel/share/ReceivedPictures.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace brontel {

struct SharedState;
class TabHost;

// "Photos Sent from another Computer or Device": the pictures received from peers, shown
// modeless; each can be saved, all can be saved into one folder, and one can be handed to the
// photo view for editing. Lives as long as the program; its list is never cleared.
class TTetherWin1 : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kItemHeight = 102;
  static constexpr int kPictureSize = 85;
  static constexpr int kCaptionWidth = 180;
  static constexpr int kCaptionHeight = 25;

  explicit TTetherWin1(TabHost& host, QWidget* parent = nullptr);

  // Shows the window with a picture just received and adds it to the list.
  void showReceived(const QImage& picture);

  // The clock the names are made from (tests fix it).
  void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

  const ReceivedPictures& pictures() const { return pictures_; }
  QImage image1() const { return image1_; }

  QString WKTHMBNAME;
  QString WKFILTER;

  // The save dialog's settings, kept between showings as the dialog object would keep them.
  struct SaveDialogState {
    QString filter;
    QString title;
    int filterIndex = 1;  // from 1
    QString fileName;
  };
  const SaveDialogState& SaveDialog1() const { return saveDialog1_; }

  // The picture filter of the save dialog, in the dialog's own form, both letter cases.
  static QString pictureFilter();

 public slots:
  void AddThmbBtnClick();
  void ListBox1Click();
  void ListBox1DblClick();
  void SelctBtnClick();
  void SaveBtnClick();
  void SaveAllBtnClick();
  void HelpBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  QString MakeThumbName(const QString& prefix) const;
  void AddThumbItem(const QImage& picture, const QString& name);
  void setImage1(const QImage& picture);
  // Runs the save dialog with its current settings; the chosen path, "" when cancelled.
  QString runSaveDialog();

  TabHost& host_;

  SharedState& state_;
  QLabel* Image1_;
  QListWidget* ListBox1_;
  QPushButton* SaveBtn_;
  QPushButton* SaveAllBtn_;
  QPushButton* SelctBtn_;
  QPushButton* HelpBtn_;
  QPushButton* AddThmbBtn_;
  QGroupBox* cameraGroup_;
  QLabel* Label1_;
  QImage image1_;
  ReceivedPictures pictures_;
  SaveDialogState saveDialog1_;
  QString dialogFolder_;  // where the dialog opened last; a bare file name starts there
  std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };
};

}  // namespace brontel
