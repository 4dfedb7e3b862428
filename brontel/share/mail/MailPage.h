#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

#include "brontel/share/mail/ComposeState.h"
#include "platform/mail/Message.h"
#include "platform/mail/Pop3.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace keyring {
class Keyring;
}
namespace net {
class Session;
}

namespace brontel {

class MailAccounts;
class TEMailAddr1;
class TEMailSet1;
struct SharedState;
class TabHost;

// The e-mail page of the "Cloud/EMail" tab: the tool bar, the message list and the message
// panel. Mail work runs on the page's mail session (one worker thread, jobs in order); each
// result is applied here on the window's thread. Escape stops the running work.
class MailPage : public QWidget {
  Q_OBJECT
 public:
  explicit MailPage(TabHost& host, QWidget* parent = nullptr);
  ~MailPage() override;

  // Start-up and close.
  void InitPasswordAlphabet();
  void OpenEMailConfig();
  void OpenEMailAddressFile();
  void FillToAddresses();
  void closeDataFiles();
  void setFromAddress(const QString& address);
  void setToAddress(const QString& address);

  MailAccounts& accounts() { return *accounts_; }
  ComposeState& compose() { return compose_; }
  const mail::Message& Msg() const { return Msg_; }
  int FMsgCount() const { return FMsgCount_; }
  bool busy() const;
  TEMailSet1* EMailSet1() const;

 public slots:
  void EMSetupBtnClick();
  void EMAddressClick();
  void CMBEMADDRChange(const QString& name);
  // Reading.
  void EMRecvBtnClick();
  void StringGrid4Click();
  void DellMsgBtnClick();
  void SaveAttBtnClick();
  void ListBox6DblClick();
  void ViewBtnClick();
  // Composing and sending.
  void EMSendBtnClick();
  void EMReplyBtnClick();
  void EMFrwdBtnClick();
  void AttachBtnClick();
  void DellAttBtnClick();
  // Escape: stops the running mail work.
  void stopWork();
  void FTPBtnClick();

 signals:
  // "FTP": the FTP window's owner opens it.
  void ftpRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildToolBar(QWidget* bar);
  // The account box lists the accounts and shows the one in use.
  void syncAccountBox();
  void buildPanel(QWidget* panel);
  void setBusy(bool busy, bool percent = false);
  void applyCompose();
  void refreshAttachmentList();
  void showMessage(const mail::Message& message);
  void SendSMTPMessage();
  void StringGrid4Resized();
  // The listed message of the selected row: its uid, size and state (see MailReading).
  QTableWidgetItem* selectedMessage() const;
  void markGone(QTableWidgetItem* row, const QString& note);
  mail::Pop3Limits popLimits() const;
  mail::ServerAccount popAccount() const;
  mail::ServerAccount smtpAccount() const;
  void prepareSession();
  QString attachmentFolder() const;
  // Saves a received attachment into "EMailAttm"; an edited file of that name is replaced only
  // when the user says so, otherwise the attachment goes under a free name. False when nothing
  // was saved (cancelled or failed, the user told).
  bool saveReceived(const mail::Attachment& attachment, QString* path);
  void reportError(const QString& text);

  TabHost& host_;

  SharedState& state_;
  std::unique_ptr<keyring::Keyring> keyring_;
  std::unique_ptr<MailAccounts> accounts_;
  std::unique_ptr<net::Session> session_;
  ComposeState compose_;
  mail::Message Msg_;
  int FMsgCount_ = 0;
  int busyJobs_ = 0;
  QPointer<TEMailSet1> setup_;
  QPointer<TEMailAddr1> book_;  // the address book last opened, while it is open

  QPushButton *EMSetupBtn_, *EMRecvBtn_, *EMFrwdBtn_, *EMReplyBtn_, *EMSendBtn_, *EMAddress_;
  QComboBox* CMBEMADDR_;
  QTableWidget* StringGrid4_;
  QWidget* Panel7_;
  QLineEdit *Edit15_, *Edit18_, *Edit16_, *Edit17_;
  QPlainTextEdit* Memo4_;
  QListWidget* ListBox6_;
  QPushButton *ViewBtn_, *DellMsgBtn_, *AttachBtn_, *DellAttBtn_, *SaveAttBtn_;
  QLabel* Label25_;
  QLabel* Label24_;
  QProgressBar* AniIndicator1_;
};

}  // namespace brontel
