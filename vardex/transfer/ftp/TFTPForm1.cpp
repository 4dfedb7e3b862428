/*
 * Drives an FTP sign-on window on top of an asynchronous client. A user action is turned away
 * while busy_ is set; otherwise it marks the window busy, hands the client a command with a
 * callback, and returns. The callback chain ends in finish(), which clears busy_ and emits
 * commandDone. Commands that change the remote folder or move to another go on to a fresh listing,
 * and that listing rebuilds the tree and forgets the last clicked name. connected_ gates the
 * remote commands, and closing_ silences error messages while the window goes away.
 */
#include "vardex/transfer/ftp/TFTPForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/archive/SafeName.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/DataFolder.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/KindImages.h"
#include "vardex/browse/TNewFolder1.h"
#include "vardex/browse/TShellList.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/settings/Secrets.h"
#include "vardex/transfer/ftp/FtpNodes.h"

namespace vardex {

namespace {

// The strings are the object names the constructor gives its controls, so a control renamed there
// has to be renamed here too. The table is built on the first call and shared afterwards.
const colors::WindowColoring& coloring() {
  using colors::Kind;
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{Kind::HeaderPanel, {"Frame1"}},
       {Kind::PlainLabel, {"Label1", "Label2", "Label3"}},
       {Kind::List, {"TreeView1", "CMBIPLIST"}},
       {Kind::Entry, {"Text2", "Text3"}},
       {Kind::GlowButton,
        {"DeleteBtn", "MakeDirBtn", "OKBtn1", "CancelBtn", "HelpBtn", "UpFldrBtn",
         "FileTrLocalBtn", "FileTrRemoteBtn"}}},
      {"Label1", "Label2", "Label3", "CMBIPLIST", "Text2", "Text3", "TreeView1", "OKBtn1",
       "CancelBtn", "HelpBtn", "UpFldrBtn", "FileTrLocalBtn", "FileTrRemoteBtn"}};
  return table;
}

// Closing waits this long for the server to take QUIT.
constexpr int kQuitWaitMs = 5000;

// The object name is what the coloring table refers to. Auto-default is switched off so that Enter
// in a text box does not press a button if the window ever sits inside a dialog.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text,
                        const QString& hint) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setAutoDefault(false);
  return b;
}

// A button that shows a shipped picture when there is one, its caption otherwise.
void givePicture(QPushButton* button, const QString& picture) {
  const QString path = pictures::pathOf(Globals1.ROOTPATH, picture);
  if (path.isEmpty()) return;
  button->setIcon(QIcon(path));
  button->setText(QString());
}

}  // namespace

// The host is kept by reference and must outlive the window. FTPWIN_FLG is raised here and lowered
// in the destructor, so it stands for the whole life of the object and not just for the time it is
// visible. The controls are children of this widget, and Qt deletes them with it.
TFTPForm1::TFTPForm1(FrameHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("TFTPForm1"));
  setWindowTitle(QStringLiteral("FTP Access"));
  // FormCreate
  Globals1.FTPWIN_FLG = true;

  Frame1 = new GradientPanel(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setCaption(windowTitle());
  Label1 = new QLabel(QStringLiteral("URL/IP:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(QStringLiteral("User ID:"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3 = new QLabel(QStringLiteral("Password:"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  CMBIPLIST = new QComboBox(this);
  CMBIPLIST->setObjectName(QStringLiteral("CMBIPLIST"));
  CMBIPLIST->setEditable(true);
  CMBIPLIST->setInsertPolicy(QComboBox::NoInsert);
  CMBIPLIST->setToolTip(QStringLiteral("Enter or Select IP or URL"));
  CMBIPLIST->setMinimumWidth(200);
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text3 = new QLineEdit(this);
  Text3->setObjectName(QStringLiteral("Text3"));
  Text3->setEchoMode(QLineEdit::Password);
  Text3->setToolTip(QStringLiteral("Enter Password to Log on to the Web Site"));
  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setRootIsDecorated(false);
  TreeView1->setToolTip(QStringLiteral("Select File for Transfer or Double Click on Folder to View."));
  OKBtn1 = makeButton(this, "OKBtn1", QStringLiteral("Connect"), QStringLiteral("Connect/Disconnect"));
  CancelBtn = makeButton(this, "CancelBtn", QStringLiteral("Cancel"),
                         QStringLiteral("Cancel FTP Access and Close Window"));
  HelpBtn = makeButton(this, "HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with File Transfer"));
  UpFldrBtn = makeButton(this, "UpFldrBtn", QStringLiteral("Up One Folder"),
                         QStringLiteral("Move Up one Folder Level"));
  FileTrLocalBtn = makeButton(this, "FileTrLocalBtn", QStringLiteral("Transfer to Local"),
                              QStringLiteral("Transfer Selected File to Local PC"));
  FileTrRemoteBtn =
      makeButton(this, "FileTrRemoteBtn", QStringLiteral("Transfer to Remote"),
                 QStringLiteral("Transfer Selected File on the Left to Remove Computer"));
  DeleteBtn = makeButton(this, "DeleteBtn", QStringLiteral("Delete"), QStringLiteral("Delete File"));
  givePicture(DeleteBtn, QStringLiteral("Delete.bmp"));
  MakeDirBtn = makeButton(this, "MakeDirBtn", QStringLiteral("New Folder"),
                          QStringLiteral("Make New Folder"));
  givePicture(MakeDirBtn, QStringLiteral("NewFolder.bmp"));
  FTPProgress = new QProgressBar(this);
  FTPProgress->setObjectName(QStringLiteral("FTPProgress"));
  // The bar counts in thousandths, the scale the progress handler below computes in.
  FTPProgress->setRange(0, 1000);
  FTPProgress->hide();

  auto* signOn = new QGridLayout;
  signOn->addWidget(Label1, 0, 0);
  signOn->addWidget(CMBIPLIST, 0, 1);
  signOn->addWidget(Label2, 1, 0);
  signOn->addWidget(Text2, 1, 1);
  signOn->addWidget(Label3, 2, 0);
  signOn->addWidget(Text3, 2, 1);
  signOn->addWidget(OKBtn1, 0, 2);
  signOn->setColumnStretch(1, 1);

  auto* side = new QVBoxLayout;
  for (QPushButton* b : {UpFldrBtn, FileTrLocalBtn, FileTrRemoteBtn}) side->addWidget(b);
  side->addStretch();
  auto* small = new QHBoxLayout;
  small->addWidget(DeleteBtn);
  small->addWidget(MakeDirBtn);
  side->addLayout(small);

  auto* middle = new QHBoxLayout;
  middle->addWidget(TreeView1, 1);
  middle->addLayout(side);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(FTPProgress, 1);
  bottom->addStretch();
  bottom->addWidget(CancelBtn);
  bottom->addWidget(HelpBtn);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Frame1);
  layout->addLayout(signOn);
  layout->addLayout(middle, 1);
  layout->addLayout(bottom);
  resize(720, 520);

  connect(OKBtn1, &QPushButton::clicked, this, &TFTPForm1::OKBtn1Click);
  connect(CancelBtn, &QPushButton::clicked, this, &TFTPForm1::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TFTPForm1::HelpBtnClick);
  connect(UpFldrBtn, &QPushButton::clicked, this, &TFTPForm1::UpFldrBtnClick);
  connect(FileTrLocalBtn, &QPushButton::clicked, this, &TFTPForm1::FileTrLocalBtnClick);
  connect(FileTrRemoteBtn, &QPushButton::clicked, this, &TFTPForm1::FileTrRemoteBtnClick);
  connect(DeleteBtn, &QPushButton::clicked, this, &TFTPForm1::DeleteBtnClick);
  connect(MakeDirBtn, &QPushButton::clicked, this, &TFTPForm1::MakeDirBtnClick);
  connect(TreeView1, &QTreeWidget::itemClicked, this, &TFTPForm1::TreeView1Click);
  connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TFTPForm1::TreeView1DblClick);
  // The total may be unknown, so the range is set on each report: a bar that was switched to the
  // moving form returns to thousandths as soon as a total is known.
  connect(&client_, &ftp::Client::progress, this, [this](qint64 done, qint64 total) {
    if (total > 0) {
      FTPProgress->setRange(0, 1000);
      // The product is formed in 64 bits and only the quotient is narrowed to int. With 1,500,000
      // of 6,000,000 bytes done the value is 250, a quarter of the bar.
      FTPProgress->setValue(int(done * 1000 / total));
    } else {
      FTPProgress->setRange(0, 0);  // size unknown: a moving bar
    }
  });
  // Also gives OKBtn1 its caption, so it has to come after the buttons are made.
  setConnected(false);
}

TFTPForm1::~TFTPForm1() {
  // The override cursor belongs to the whole application. If the window dies during a command,
  // finish() no longer gets to restore it, and the wait cursor would stay over the other windows.
  if (busy_) QApplication::restoreOverrideCursor();
  Globals1.FTPWIN_FLG = false;
}

QString TFTPForm1::addressFile() const {
  return common::joinPath(Globals1.ROOTPATH, QString::fromLatin1(ftpwindow::kAddressFile));
}

// Qt sends a show event each time the window reappears. shown_ lets FormShow run for the first one
// only, so hiding and showing the window does not wipe the address and user ID typed so far.
void TFTPForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TFTPForm1::FormShow() {
  InitColors();
  lastName_.clear();
  GetIPList();
  Text2->setText(QStringLiteral("Administrator"));
  CMBIPLIST->setFocus();
}

void TFTPForm1::InitColors() { colors::applySchemeColoring(this, coloring(), Globals1); }

// Fills the box with whatever the address file yielded and returns whether the loading went well;
// the box is usable either way.
bool TFTPForm1::GetIPList() {
  CMBIPLIST->clear();
  QStringList addresses;
  const bool ok = ftpwindow::loadAddresses(addressFile(), &addresses);
  CMBIPLIST->addItems(addresses);
  // Adding items to an empty combo box makes the first one current and puts it in the edit line.
  // Clearing the text makes the user pick or type an address.
  CMBIPLIST->setEditText(QString());
  return ok;
}

// Writes the items of the box, not the text in its edit line. Closing the window does not depend
// on the result; a failure only brings up the warning.
bool TFTPForm1::SaveIPList() {
  QStringList addresses;
  for (int i = 0; i < CMBIPLIST->count(); ++i) addresses << CMBIPLIST->itemText(i);
  QString error;
  if (ftpwindow::saveAddresses(addressFile(), addresses, &error)) return true;
  ui::warning(this, applicationTitle(), QStringLiteral("The list of FTP addresses was not saved: ") + error);
  return false;
}

// The comparison is exact and case-sensitive, so "Host" and "host" count as two addresses and both
// can stand in the list.
bool TFTPForm1::ChkIPList(const QString& address) const {
  for (int i = 0; i < CMBIPLIST->count(); ++i)
    if (CMBIPLIST->itemText(i) == address) return true;
  return false;
}

// Changes only the flag and the caption. Nothing is sent to the server from here; the caller does
// that itself.
void TFTPForm1::setConnected(bool connected) {
  connected_ = connected;
  OKBtn1->setText(connected ? QStringLiteral("DisConnect") : QStringLiteral("Connect"));
}

void TFTPForm1::setBusy(bool busy, bool transfer) {
  // Override cursors are stacked, so each one set needs exactly one restore. Returning on an
  // unchanged state keeps the two in step when finish() or a nested command calls this again.
  if (busy == busy_) return;
  busy_ = busy;
  // CancelBtn is left out on purpose of the list: it stays usable so the window can be closed
  // while a command is running.
  for (QPushButton* b : {OKBtn1, UpFldrBtn, FileTrLocalBtn, FileTrRemoteBtn, DeleteBtn, MakeDirBtn,
                         HelpBtn})
    b->setEnabled(!busy);
  TreeView1->setEnabled(!busy);
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Only a transfer shows the bar. It starts from zero in thousandths, because the previous
    // transfer may have left it full or in its moving form.
    if (transfer) {
      FTPProgress->setRange(0, 1000);
      FTPProgress->setValue(0);
      FTPProgress->show();
    }
  } else {
    QApplication::restoreOverrideCursor();
    FTPProgress->hide();
  }
}

// Each started command has to end here once, on success and on failure, or the buttons stay off.
// busy_ is cleared before the signal, so a directly connected listener can start the next command
// from its slot.
void TFTPForm1::finish() {
  setBusy(false);
  emit commandDone();
}

bool TFTPForm1::report(const ftp::Result& r) {
  if (r.ok) return true;
  // A transfer that failed after its last byte must not stand at 100 % beside its message.
  FTPProgress->setValue(FTPProgress->minimum());
  FTPProgress->hide();
  // A command the user stopped needs no message, and during closing there is no window left to
  // show it over. The result is still false, so callers do not carry on with a listing.
  if (!r.stopped && !closing_) ui::critical(this, applicationTitle(), r.error);
  return false;
}

void TFTPForm1::keyPressEvent(QKeyEvent* event) {
  // Escape reaches the window from whichever of its controls has the focus.
  if (event->key() == Qt::Key_Escape && busy_) {
    stopTransfer();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Applies to whatever command is running, not just a transfer. busy_ stays set here; it is cleared
// when the command's own callback reaches finish().
void TFTPForm1::stopTransfer() {
  if (busy_) client_.stop();
}

// One button serves both directions, and connected_ decides which. Signing on runs connectTo, then
// list, and the window counts as connected only when both have succeeded.
void TFTPForm1::OKBtn1Click() {
  if (busy_) return;
  if (connected_) {
    // The window counts as disconnected at once, whatever the server replies to QUIT. The tree
    // keeps its old nodes, but the handlers that would act on them check connected_ first.
    setConnected(false);
    setBusy(true);
    client_.quit([this](const ftp::Result&) { finish(); });
    return;
  }
  const struct {
    QWidget* field;
    QString text;
    const char* message;
  } checks[] = {
      {CMBIPLIST, CMBIPLIST->currentText(), "You must Enter a URL or IP Address."},
      {Text2, Text2->text(), "You must Enter a User ID."},
      {Text3, Text3->text(), "You must Enter a Password."},
  };
  // The fields are checked from top to bottom, and the first blank one gets its message and the
  // focus. Trimming is for this test alone: a password of three spaces is refused, while one that
  // merely begins with a space is sent with that space.
  for (const auto& c : checks) {
    if (c.text.trimmed().isEmpty()) {
      ui::information(this, applicationTitle(), QString::fromLatin1(c.message));
      c.field->setFocus();
      return;
    }
  }
  const QString address = CMBIPLIST->currentText();
  // An address that signs on successfully is added to the list that SaveIPList writes to a file. A
  // user ID or password inside it would be written there too, so such an address is refused before
  // anything is sent.
  if (ftpwindow::carriesCredentials(address)) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("Enter the User ID and Password in their own Boxes, not in "
                                   "the URL or IP Address."));
    CMBIPLIST->setFocus();
    return;
  }
  setBusy(true);
  // Read at each sign-on instead of once in the constructor, and handed over before connectTo
  // starts the connection.
  client_.setTls(net::TlsSettings{loadSecrets(Globals1.ROOTPATH).value(kExtraCAFile).trimmed()});
  // A failed sign-on, or a listing that fails right after it, leaves the window as it was and
  // says why; whatever was opened is closed.
  client_.connectTo({address, Text2->text(), Text3->text()}, [this, address](const ftp::Result& r) {
    if (!r.ok) {
      // The failure is captured by copy, because it is the sign-on error that has to be shown and
      // not the outcome of this QUIT. finish() comes first, so the controls are usable again when
      // the message appears.
      client_.quit([this, r](const ftp::Result&) {
        finish();
        report(r);
      });
      return;
    }
    client_.list([this, address](const ftp::Result& listed) {
      if (!listed.ok) {
        client_.quit([this, listed](const ftp::Result&) {
          finish();
          report(listed);
        });
        return;
      }
      BuildFTPTreeList();
      // Set before finish(), so whoever waits on commandDone already finds isConnected() true. The
      // address joins the list only at this point, which keeps mistyped and unreachable ones out
      // of it.
      setConnected(true);
      if (!ChkIPList(address)) CMBIPLIST->addItem(address);
      finish();
    });
  });
}

void TFTPForm1::BuildFTPTreeList() { BuildFTPTreeList(client_.listing()); }

// Clearing the tree deletes its items, so no item pointer may be kept across a rebuild. lastName_
// is emptied along with them; otherwise a name clicked in the previous folder would still pass the
// test in chosenNode(). Updates are off meanwhile to avoid repainting for each row.
void TFTPForm1::BuildFTPTreeList(const QList<ftp::Entry>& entries) {
  TreeView1->setUpdatesEnabled(false);
  TreeView1->clear();
  lastName_.clear();
  for (const ftp::Entry& entry : entries) {
    const ftpwindow::FtpNode node = ftpwindow::nodeFor(entry);
    auto* item = new QTreeWidgetItem(TreeView1, QStringList{node.text});
    // The raw entry name is kept apart from the displayed text. Remote commands take their
    // argument from this role, so the display form can change without affecting them.
    item->setData(0, kNameRole, node.name);
    item->setData(0, kImageRole, node.image);
    item->setIcon(0, kindimages::icon(node.image));
  }
  TreeView1->setUpdatesEnabled(true);
}

void TFTPForm1::TreeView1Click(QTreeWidgetItem* item) {
  if (item) lastName_ = item->data(0, kNameRole).toString();
}

// lastName_ serves only as proof that a node was clicked since the rebuild. The node returned is
// the tree's current one, so arrow keys pressed after the click move the choice. Callers must
// accept a null pointer.
QTreeWidgetItem* TFTPForm1::chosenNode() const {
  if (TreeView1->topLevelItemCount() == 0 || lastName_.trimmed().isEmpty()) return nullptr;
  return TreeView1->currentItem();
}

// Expects busy_ to be set already by the command it follows. When the listing fails, the old nodes
// stay in place and finish() still runs.
void TFTPForm1::relist() {
  client_.list([this](const ftp::Result& r) {
    if (report(r)) BuildFTPTreeList();
    finish();
  });
}

// The window stays busy across both the command and its listing, so nothing else can slip in
// between them. For a folder change the path is changeFolder, relist, BuildFTPTreeList, finish,
// with a single commandDone at the end.
void TFTPForm1::commandThenList(const std::function<void(Done)>& command) {
  setBusy(true);
  command([this](const ftp::Result& r) {
    if (!report(r)) {
      finish();
      return;
    }
    relist();
  });
}

void TFTPForm1::TreeView1DblClick(QTreeWidgetItem* item) {
  if (!item || busy_ || !connected_) return;
  // Only folders react to a double click; a file is fetched with its own button. The name is
  // copied out of the node because the rebuild that follows deletes it.
  if (item->data(0, kImageRole).toInt() != kindimages::kFolder) return;
  const QString name = item->data(0, kNameRole).toString();
  commandThenList([this, name](Done done) { client_.changeFolder(name, done); });
}

void TFTPForm1::UpFldrBtnClick() {
  if (busy_ || !connected_) return;
  commandThenList([this](Done done) { client_.folderUp(done); });
}

void TFTPForm1::FileTrLocalBtnClick() {
  if (busy_ || !connected_) return;
  QTreeWidgetItem* node = chosenNode();
  if (!node) return;
  const QString name = node->data(0, kNameRole).toString();
  QString target;
  // The name comes from the server, so it becomes a local path only through safeChildPath. A
  // refused name ends here with its reason, before any transfer starts.
  if (!archive::safeChildPath(host_.listFolder(), name, false, &target)) {
    ui::critical(this, applicationTitle(),
                 QStringLiteral("\"%1\" cannot be Transferred to this PC: %2")
                     .arg(name, archive::unsafeReason(name, false)));
    return;
  }
  const QFileInfo existing(target);
  // exists() follows links and is false for a link whose target is missing, so isSymLink() is
  // asked as well. Either way the name is taken, and an existing local file is not overwritten.
  if (existing.exists() || existing.isSymLink()) {
    ui::critical(this, applicationTitle(),
                 QStringLiteral("Destination file already exists: \"%1\" in \"%2\".")
                     .arg(existing.fileName(), existing.absolutePath()));
    return;
  }
  setBusy(true, true);
  // There is no listing afterwards, since fetching a file leaves the server's folder as it was.
  client_.get(name, target, [this](const ftp::Result& r) {
    report(r);
    finish();
  });
}

void TFTPForm1::FileTrRemoteBtnClick() {
  if (busy_ || !connected_) return;
  const QStringList selected = host_.selectedListFiles();
  if (selected.isEmpty()) return;
  // Only the first selected file is sent. Anything that is not a regular file ends the action
  // without a message.
  const QString source = selected.first();
  if (!datafolder::isRegularFile(source)) return;
  // The remote file gets the bare name without its local folder: "/data/a/b.txt" arrives as
  // "b.txt" in the server's current folder.
  const QString name = common::fileNameOf(source);
  setBusy(true, true);
  client_.put(source, name, [this](const ftp::Result& r) {
    if (!report(r)) {
      finish();
      return;
    }
    // The same chain as in commandThenList, but busy was set with the progress bar, which stays
    // visible until the listing has ended. The new listing is what makes the sent file appear in
    // the tree.
    relist();
  });
}

void TFTPForm1::DeleteBtnClick() {
  if (busy_ || !connected_) return;
  QTreeWidgetItem* node = chosenNode();
  if (!node) return;
  // Name and kind are copied before the question is asked, and the node is not touched again after
  // it.
  const QString name = node->data(0, kNameRole).toString();
  const bool folder = node->data(0, kImageRole).toInt() == kindimages::kFolder;
  const auto answer = ui::question(this, applicationTitle(),
                                   QStringLiteral("Do Your want to Delete - ") + name +
                                       QStringLiteral(" From ") + CMBIPLIST->currentText() +
                                       QStringLiteral(" ?"));
  // Any other answer, including a dismissed question, leaves the entry alone.
  if (answer != QMessageBox::Yes) return;
  commandThenList([this, name, folder](Done done) {
    // FTP has separate commands for removing files and directories, so the kind stored in the node
    // picks the call.
    if (folder)
      client_.removeFolder(name, done);
    else
      client_.remove(name, done);
  });
}

// The dialog is shared with other windows and hands its result back through Globals1. The flag and
// the name are therefore prepared before it runs and read right after it.
void TFTPForm1::MakeDirBtnClick() {
  if (busy_ || !connected_) return;
  auto* dialog = qobject_cast<TNewFolder1*>(host_.tools().NewFolder1);
  if (!dialog) return;
  Globals1.FTPDIR_FLG = true;
  // Emptied first, so that a name left from an earlier use cannot be taken for a new entry.
  Globals1.NEWFLDR_NAME.clear();
  const int result = ui::prompter().exec(dialog);
  Globals1.FTPDIR_FLG = false;
  // Both signs have to agree: the dialog was accepted and CANCEL_FLG is down. The flag is then
  // reset even after a cancel, so it does not carry over into the next use.
  const bool confirmed = result == QDialog::Accepted && !Globals1.CANCEL_FLG;
  Globals1.CANCEL_FLG = false;
  if (!confirmed || Globals1.NEWFLDR_NAME.isEmpty()) return;
  QString why;
  const QString name = ftpwindow::newFolderName(Globals1.NEWFLDR_NAME, &why);
  // An empty result means the typed name was refused, and why holds the text for the user.
  if (name.isEmpty()) {
    ui::information(this, applicationTitle(), why);
    return;
  }
  commandThenList([this, name](Done done) { client_.makeFolder(name, done); });
}

void TFTPForm1::CancelBtnClick() {
  // The window is the content of its frame in the main window's area; closing that frame
  // closes the window.
  if (parentWidget()) parentWidget()->close();
  else close();
}

void TFTPForm1::closeEvent(QCloseEvent* event) {
  // The wait below runs an event loop, in which a second close can arrive. It is accepted at once
  // and does not send QUIT or save the list again.
  if (closing_) {
    event->accept();
    return;
  }
  // Has to be set before stop(), because the stopped command's callback goes through report(),
  // which stays silent once closing_ is true.
  closing_ = true;
  client_.stop();
  if (connected_) {
    SaveIPList();
    setConnected(false);
    // QUIT goes out after the stopped command; the window waits for it a little, not forever.
    QEventLoop wait;
    // The reply can come after the time limit, when the local loop is already gone. The guarded
    // pointer is null by then and the late callback does nothing; a plain pointer would dangle.
    const QPointer<QEventLoop> waiting(&wait);
    client_.quit([waiting](const ftp::Result&) {
      if (waiting) waiting->quit();
    });
    // The loop is also the timer's context object, so a reply that arrives early and ends this
    // function cancels the pending timeout.
    QTimer::singleShot(kQuitWaitMs, &wait, &QEventLoop::quit);
    // Clicks and keys are held back during the wait, so the user cannot start anything in a window
    // that is half closed.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
  }
  // FTPWIN_FLG goes with the window itself (its destruction), so a new one is made only once
  // this one is gone.
  host_.RemoveWindowEntry(windowTitle());
  event->accept();
}

void TFTPForm1::HelpBtnClick() { host_.ShowHelpPage(QStringLiteral("client_ftp__sign_on_to_another.htm")); }

}  // namespace vardex
