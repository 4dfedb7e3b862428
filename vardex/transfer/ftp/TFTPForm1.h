#pragma once
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/ftp/Client.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vardex {

class GradientPanel;
class FrameHost;

// "FTP Access": signs on to an FTP server, walks its folders and copies single files between the
// server's current folder and the main file list's folder; deletes remote entries and makes
// remote folders. Every command runs on the client's worker: the window shows the wait cursor
// with its buttons off meanwhile and never blocks; Escape stops a transfer. Reached servers are
// kept in "IPAddresses.Ini" (addresses only).
class TFTPForm1 : public QWidget {
  Q_OBJECT
 public:
  // Node data of the tree: the entry's name and its kind image.
  static constexpr int kNameRole = Qt::UserRole;
  static constexpr int kImageRole = Qt::UserRole + 1;

  explicit TFTPForm1(FrameHost& host, QWidget* parent = nullptr);
  ~TFTPForm1() override;

  GradientPanel* Frame1 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  QComboBox* CMBIPLIST = nullptr;
  QLineEdit* Text2 = nullptr;  // user ID
  QLineEdit* Text3 = nullptr;  // password, masked
  QTreeWidget* TreeView1 = nullptr;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr, *UpFldrBtn = nullptr,
              *FileTrLocalBtn = nullptr, *FileTrRemoteBtn = nullptr, *DeleteBtn = nullptr,
              *MakeDirBtn = nullptr;
  QProgressBar* FTPProgress = nullptr;

  ftp::Client& client() { return client_; }
  bool isConnected() const { return connected_; }
  bool busy() const { return busy_; }
  // The name of the entry last clicked ("" after a rebuild of the tree).
  QString lastClickedName() const { return lastName_; }
  QString addressFile() const;

  bool GetIPList();
  bool SaveIPList();
  bool ChkIPList(const QString& address) const;
  void BuildFTPTreeList();
  // The tree from listing entries (the client's last listing, above).
  void BuildFTPTreeList(const QList<ftp::Entry>& entries);

 signals:
  // A command the user started has ended, its outcome shown (for whoever waits on it).
  void commandDone();

 public slots:
  void FormShow();
  void InitColors();
  void OKBtn1Click();
  void TreeView1Click(QTreeWidgetItem* item);
  void TreeView1DblClick(QTreeWidgetItem* item);
  void UpFldrBtnClick();
  void FileTrLocalBtnClick();
  void FileTrRemoteBtnClick();
  void DeleteBtnClick();
  void MakeDirBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();
  // Stops the running transfer (Escape).
  void stopTransfer();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  using Done = ftp::Client::Done;
  void setBusy(bool busy, bool transfer = false);
  void setConnected(bool connected);
  void finish();
  // Shows a failed command's reply; true when the command went well.
  bool report(const ftp::Result& r);
  // Lists the current folder and rebuilds the tree, then finishes the command.
  void relist();
  // A folder command followed by a listing; on failure the tree keeps what it shows.
  void commandThenList(const std::function<void(Done)>& command);
  // The selected node's entry name, when a node was clicked since the last rebuild.
  QTreeWidgetItem* chosenNode() const;

  FrameHost& host_;
  ftp::Client client_;
  bool connected_ = false;
  bool busy_ = false;
  bool shown_ = false;
  bool closing_ = false;
  QString lastName_;
};

}  // namespace vardex
