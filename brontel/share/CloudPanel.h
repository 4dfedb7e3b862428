#pragma once
// The shared panel of the cloud pages: the picture to send (Image13, Edit13C) and the picture
// last received from a service (Image14, Edit14), with Open, Move, Add to an album and Send.

#include <QImage>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brontel {

struct SharedState;
class TabHost;

class CloudPanel : public QWidget {
  Q_OBJECT
 public:
  CloudPanel(TabHost& host, QWidget* parent = nullptr);

  QImage toSend() const { return toSend_; }
  QImage received() const { return received_; }
  void setToSend(const QImage& picture, const QString& name);
  void setReceived(const QImage& picture);
  QString Edit13C() const;
  QString Edit14() const;
  void setEdit14(const QString& text);
  QString Label43() const;
  void setLabel44(const QString& text);
  // The mail panel's status label.
  void setLabel24(const QString& text);
  // Governed by the services' connects and disconnects.
  void setSendEnabled(bool on);

  // The photo pages' Download: saves the received picture where the user says.
  void downloadReceived();
  // Writes the picture to send to a new work file in the current folder named by stem; "" and
  // the user told when it cannot be written.
  QString writeWorkFile(const QString& stem);

 public slots:
  void CldOpenBtnClick();
  void CldMovBtnClick();
  void CAddAlbBtnClick();
  void CldSndBtnClick();
  void CMBALBUMS2Change(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showPicture(QLabel* label, const QImage& picture);

  TabHost& host_;

  SharedState& state_;
  QImage toSend_;
  QImage received_;
  QLabel* Image13_;
  QLabel* Image14_;
  QLabel* Image6_;
  QLabel* Label43_;
  QLabel* Label44_;
  QLineEdit* Edit13C_;
  QLineEdit* Edit14_;
  QPushButton* CldOpenBtn_;
  QPushButton* CAddAlbBtn_;
  QPushButton* CldSndBtn_;
  QPushButton* CldMovBtn_;
  QComboBox* CMBALBUMS2_;
};

}  // namespace brontel
