#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "vardex/transfer/mail/AccountStore.h"
#include "vardex/transfer/mail/MailReceive.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace keyring {
class Keyring;
}
namespace net {
class Session;
struct Outcome;
}
namespace webview {
class WebBrowser;
}

namespace vardex::mail {

class FieldMenu;

// The e-mail window "Send and Receive EMail with Pictures": a tree of every account's mailbox,
// the message fields, and sending in send mode. All network work runs on a session of its own
// off this thread; the window stays usable and Escape stops what runs.
class TEMail2 : public QWidget {
  Q_OBJECT
 public:
  // What the window asks of the program around it; any may be left unset.
  struct Links {
    std::function<void(const QString&)> processFile;  // open a file or web address
    std::function<void(const QString&)> showHelp;     // a help page
    std::function<void()> showAccounts;               // the account window
    std::function<void(const QString&)> showBook;     // the address book, address field filled
    std::function<void()> showTips;
    std::function<QStringList()> selectedFiles;       // the main window's chosen files
  };

  explicit TEMail2(QWidget* parent = nullptr);
  ~TEMail2() override;

  void setLinks(Links links) { links_ = std::move(links); }
  // The data folder (ROOTPATH unless set) and the keyring used for the accounts' passwords.
  void setFolder(const QString& folder) { folder_ = folder; }
  void setExtraCaFile(const QString& path);
  // The most one received message may take ("Mail/MessageLimitMiB" of "Secrets.ini").
  void setMessageLimit(qint64 bytes) { limits_.messageBytes = bytes; }
  // The product's web page "Go" opens when no text is selected ("Help/ProductPage").
  void setProductPage(const QString& page) { productPage_ = page.trimmed(); }

  // The To field, for the address book.
  QString toText() const;
  void setToText(const QString& text);
  QStringList toList() const;
  void addToList(const QString& text);

  bool sendMode() const;
  bool busy() const { return jobs_ > 0; }
  bool loading() const { return loading_; }

  // Handlers, as the controls call them.
  void LoadMail();
  void RecvBtnClick();
  void SendBtnClick();
  void SRModeBtnClick();
  void PreparetoSend();
  void ReplyBtnClick();
  void ForwardBtnClick();
  void GoBtnClick();
  void AllToBtnClick();
  void AddrBtnClick();
  void AddrAddBtnClick();
  void ConFigureBtnClick();
  void HelpBtnClick();
  void EMLogBtnClick();
  void TogMsgBtnClick();
  void OpenAttBtnClick();
  void OpnMsgBtnClick();
  void Text5DblClick();
  void ListBox1DblClick();
  void CMBTOADRKeyPress();
  void TreeView1Change();
  void TreeView1Delete();
  void stop();  // Escape
  void Copy1Click();
  void Cut1Click();
  void Paste1Click();
  // The fields' Cut / Copy / Paste pop-up (the address book turns its items off while active).
  FieldMenu* popupMenu() const { return PopupMenu1; }
  int FindTreeNode(const QString& text) const;

 signals:
  // A listing, a message shown, a send or a deletion has ended (for whoever waits on it).
  void workDone();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Pending;  // listed messages waiting to become nodes
  void build();
  void InitColors();
  void FormShow();
  void setModeButton(bool send);
  void showPlain(bool plain);
  void showLog(bool log);
  void setBusy(bool on);
  // Returns the job's number on the session.
  quint64 queue(std::function<void(net::Transfer&)> work,
                std::function<void(const net::Outcome&)> done);
  // A message the user picked while other work ran: shown once it has ended.
  void waitFor(QTreeWidgetItem* node);
  void showWaiting();
  // Whether the user has typed into the message fields since they were last filled or sent:
  // then nothing the window does by itself fills them.
  bool fieldsTouched() const;
  void markFieldsUntouched();
  // whole: part of a listing of every account (not a relisting of one).
  void listAccount(int row, QTreeWidgetItem* inbox, bool whole);
  void drainPending();
  void finishListing(bool whole);
  void ShowMessage(QTreeWidgetItem* node);
  void GetMessage(const ShownMessage& shown);
  void AddSentEntry(const QString& text);
  void NewSession();
  void useAccount(qint64 id);
  QTreeWidgetItem* inboxOf(qint64 id) const;
  QString root() const;

  Links links_;
  QString folder_;
  ::mail::Pop3Limits limits_;
  QString productPage_;
  std::unique_ptr<keyring::Keyring> keys_;
  AccountStore store_;
  std::vector<EMailAccount> accounts_;
  std::unique_ptr<net::Session> session_;
  std::shared_ptr<Pending> pending_;
  QTimer* batch_ = nullptr;
  int jobs_ = 0;
  int listingJobs_ = 0;  // of jobs_, the accounts still being listed
  bool loading_ = false;
  bool listingStopped_ = false;
  bool shownOnce_ = false;
  bool cursorSet_ = false;
  quint64 sendJob_ = 0;  // the send queued or running (its percent on the status line); 0: none
  qint64 waitingId_ = 0;  // the message picked while work ran: its account and uid
  QByteArray waitingUid_;
  qint64 connectedId_ = 0;  // the account the POP3 connection is signed in to
  qint64 shownId_ = 0;      // the message on display: its account and uid
  QByteArray shownUid_;

  QToolButton *RecvBtn, *SendBtn, *ForwardBtn, *ReplyBtn, *AddrBtn, *AddrAddBtn, *GoBtn,
      *AllToBtn, *SRModeBtn, *HelpBtn, *ConFigureBtn;
  QToolButton *OpnMsgBtn, *OpenAttBtn, *EMLogBtn, *TogMsgBtn;
  QComboBox* CMBTOADR = nullptr;
  QLineEdit *Text2, *Text3, *Text5;
  QPlainTextEdit* Text4 = nullptr;
  QStackedWidget* Panel1 = nullptr;
  webview::WebBrowser* WebBrowser1 = nullptr;
  QStackedWidget* lists_ = nullptr;
  QListWidget *ListBox1, *ListBox2;
  QCheckBox* CHKOMITZIP = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  QLabel* Label7 = nullptr;
  FieldMenu* PopupMenu1 = nullptr;
};

}  // namespace vardex::mail
