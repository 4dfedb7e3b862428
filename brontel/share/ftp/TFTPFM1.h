#pragma once
#include <QDialog>

#include "platform/ftp/Client.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QWidget;

namespace brontel {

struct SharedState;
class TabHost;

// "Send and Receive using FTP": sign in to a server, walk its folders, upload the main
// window's current file, download into the download folder, make and remove folders, delete.
// Commands run off the window's thread; while one runs the buttons are disabled and the wait
// cursor shows, and Escape stops a transfer.
class TFTPFM1 : public QDialog {
  Q_OBJECT
 public:
  explicit TFTPFM1(TabHost& host, QWidget* parent = nullptr);
  ~TFTPFM1() override;

  // Where a node keeps the entry's own name (column 0 shows it on one line).
  static constexpr int kNameRole = Qt::UserRole + 1;

  ftp::Client& client() { return client_; }
  QString hostsFile() const;

  bool IMAGEFILE_FLG = false, MEDIAFILE_FLG = false, TEXTFILE_FLG = false, DOCUMENT_FLG = false,
       DATABASE_FLG = false, HTMLFILE_FLG = false;
  bool FIRSTCLICK_FLG = true;
  QString SELECTED_FILE;
  QString NEW_FOLDER;

 public slots:
  void FormShow();
  void ConnectBtnClick();
  void TreeView1Click();
  void TreeView1NodeDblClick();
  void UPFldrBtnClick();
  void DownLoadBtnClick();
  void UpLoadBtnClick();
  void DeleteBtnClick();
  void MakFldrBtnClick();
  void OKBtnClick();
  void EdtPasswrdDblClick();
  void Timer1Timer();
  void HelpBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillFtpTree();
  bool IsFtpHostListed(const QString& text) const;
  bool SaveFtpHosts();
  bool LoadFtpHosts();
  void setConnected(bool connected);
  void setBusy(bool busy);
  // Lists the current folder and refills the tree; failures show the server's words.
  void relist();
  void report(const ftp::Result& r);

  TabHost& host_;

  SharedState& state_;
  ftp::Client client_;
  bool connected_ = false;
  QComboBox* CMBIPLIST_;
  QLineEdit* EdtUserID_;
  QLineEdit* EdtPasswrd_;
  QPushButton* ConnectBtn_;
  QPushButton* UPFldrBtn_;
  QPushButton* UpLoadBtn_;
  QPushButton* DownLoadBtn_;
  QPushButton* DeleteBtn_;
  QPushButton* MakFldrBtn_;
  QPushButton* HelpBtn_;
  QTreeWidget* TreeView1_;
  QWidget* Panel1_;
  QLineEdit* Edit1_;
  QPushButton* OKBtn_;
  QLabel* Label2_;
  QProgressBar* progress_;
  QTimer* Timer1_;
};

}  // namespace brontel
