/*
 * Runs the FTP window: a button or tree event starts an operation on client_, and its callback
 * reports the result and, where the listing may have changed, asks for a new one that FillFtpTree
 * turns into rows. Two states steer the controls: connected_, set once the first listing has
 * arrived, and the client's busy signal, which setBusy combines with it. SELECTED_FILE carries the
 * clicked name from the tree to the download and is emptied at each refill. The host list is read
 * when the window is shown and written when it closes.
 */
#include "brontel/share/ftp/TFTPFM1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SecretSettings.h"
#include "brontel/app/THelpWin1.h"
#include "brontel/app/SecretSettings.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/share/ftp/FtpRows.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

// No button of this window becomes the default one that Enter presses.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
  QPushButton* b = makeButton(parent, name, text);
  b->setAutoDefault(false);
  return b;
}

// Icons by index, as the tree's rows name them: 0 folder, 2 picture, 3 text, 4 document or web
// page, 5 database, 6 media.
QIcon rowIcon(const QStyle* style, int index) {
  // Where the desktop theme lacks the named icon, the style's standard one is used. Indexes
  // without a case, such as 1, give a null icon.
  switch (index) {
    case 0: return style->standardIcon(QStyle::SP_DirIcon);
    case 2: return QIcon::fromTheme(QStringLiteral("image-x-generic"),
                                    style->standardIcon(QStyle::SP_FileIcon));
    case 3: return QIcon::fromTheme(QStringLiteral("text-x-generic"),
                                    style->standardIcon(QStyle::SP_FileIcon));
    case 4: return QIcon::fromTheme(QStringLiteral("x-office-document"),
                                    style->standardIcon(QStyle::SP_FileDialogDetailedView));
    case 5: return QIcon::fromTheme(QStringLiteral("x-office-spreadsheet"),
                                    style->standardIcon(QStyle::SP_DriveHDIcon));
    case 6: return QIcon::fromTheme(QStringLiteral("audio-x-generic"),
                                    style->standardIcon(QStyle::SP_MediaPlay));
    default: return {};
  }
}

}  // namespace

// Builds the widgets first and connects them afterwards. The direct calls to Timer1Timer and
// setConnected write to Label2_ and the buttons, so both must stay below the lines that create
// these.
TFTPFM1::TFTPFM1(TabHost& host, QWidget* parent) : QDialog(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TFTPFM1"));
  setWindowTitle(tr("Send and Receive using FTP"));
  setModal(false);
  resize(980, 480);

  auto* bar = new QWidget(this);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(0, 0, 0, 0);
  CMBIPLIST_ = new QComboBox(bar);
  CMBIPLIST_->setObjectName(QStringLiteral("CMBIPLIST"));
  CMBIPLIST_->setEditable(true);
  // Pressing Enter in the box must not add the typed text to the list, since the whole list is
  // saved on closing. A new host gets in through ConnectBtnClick, after its first listing has
  // succeeded.
  CMBIPLIST_->setInsertPolicy(QComboBox::NoInsert);
  CMBIPLIST_->setMinimumWidth(160);
  CMBIPLIST_->setToolTip(tr("Enter or Select WebSite Domain name or IP Address"));
  EdtUserID_ = new QLineEdit(bar);
  EdtUserID_->setObjectName(QStringLiteral("EdtUserID"));
  EdtUserID_->setToolTip(tr("Enter Web Site User ID"));
  EdtUserID_->setMinimumWidth(120);
  EdtPasswrd_ = new QLineEdit(bar);
  EdtPasswrd_->setObjectName(QStringLiteral("EdtPasswrd"));
  EdtPasswrd_->setToolTip(tr("Enter Web Site Password"));
  EdtPasswrd_->setEchoMode(QLineEdit::Password);
  EdtPasswrd_->setMinimumWidth(100);
  // QLineEdit has no double-click signal, so eventFilter watches the box for one and lets it show
  // or hide the password.
  EdtPasswrd_->installEventFilter(this);
  ConnectBtn_ = button(bar, "ConnectBtn", tr("Connect"));
  UPFldrBtn_ = button(bar, "UPFldrBtn", tr("Up Folder"));
  UpLoadBtn_ = button(bar, "UpLoadBtn", tr("UpLoad"));
  DownLoadBtn_ = button(bar, "DownLoadBtn", tr("DownLoad"));
  DeleteBtn_ = button(bar, "DeleteBtn", tr("Delete"));
  MakFldrBtn_ = button(bar, "MakFldrBtn", tr("New Folder"));
  HelpBtn_ = button(bar, "HelpBtn", tr("Help"));
  // Each box says what it wants, and its letter takes the keyboard to it.
  const auto caption = [bar](const QString& text, QWidget* box) {
    auto* label = new QLabel(text, bar);
    label->setBuddy(box);
    return label;
  };
  for (QWidget* w : std::initializer_list<QWidget*>{
           caption(tr("&Server:"), CMBIPLIST_), CMBIPLIST_, caption(tr("&User ID:"), EdtUserID_),
           EdtUserID_, caption(tr("&Password:"), EdtPasswrd_), EdtPasswrd_, ConnectBtn_,
           UPFldrBtn_, UpLoadBtn_, DownLoadBtn_, DeleteBtn_, MakFldrBtn_, HelpBtn_})
    barLayout->addWidget(w);

  TreeView1_ = new QTreeWidget(this);
  TreeView1_->setObjectName(QStringLiteral("TreeView1"));
  TreeView1_->setHeaderLabels({tr("File Name"), tr("Permissions"), tr("Date Modified")});
  // The rows are one flat folder listing without children, so the space for expand arrows is not
  // needed.
  TreeView1_->setRootIsDecorated(false);
  TreeView1_->header()->setSectionResizeMode(QHeaderView::Interactive);
  TreeView1_->setColumnWidth(0, 240);
  TreeView1_->setColumnWidth(1, 300);

  Panel1_ = new QWidget(this);
  Panel1_->setObjectName(QStringLiteral("Panel1"));
  auto* panelLayout = new QHBoxLayout(Panel1_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(new QLabel(tr("Folder Name"), Panel1_));
  Edit1_ = new QLineEdit(Panel1_);
  Edit1_->setObjectName(QStringLiteral("Edit1"));
  Edit1_->setToolTip(tr("Enter Name for New Folder"));
  OKBtn_ = button(Panel1_, "OKBtn", tr("OK"));
  panelLayout->addWidget(Edit1_, 1);
  panelLayout->addWidget(OKBtn_);
  Panel1_->hide();

  auto* status = new QWidget(this);
  auto* statusLayout = new QHBoxLayout(status);
  statusLayout->setContentsMargins(0, 0, 0, 0);
  progress_ = new QProgressBar(status);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->hide();
  Label2_ = new QLabel(status);
  Label2_->setObjectName(QStringLiteral("Label2"));
  Label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  statusLayout->addStretch(1);
  statusLayout->addWidget(progress_);
  statusLayout->addWidget(Label2_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar);
  layout->addWidget(TreeView1_, 1);
  layout->addWidget(Panel1_);
  layout->addWidget(status);

  Timer1_ = new QTimer(this);
  Timer1_->setObjectName(QStringLiteral("Timer1"));
  Timer1_->setInterval(1000);
  connect(Timer1_, &QTimer::timeout, this, &TFTPFM1::Timer1Timer);
  Timer1_->start();
  // Fills the clock at once; the timer's first tick comes a second later.
  Timer1Timer();

  connect(ConnectBtn_, &QPushButton::clicked, this, &TFTPFM1::ConnectBtnClick);
  connect(UPFldrBtn_, &QPushButton::clicked, this, &TFTPFM1::UPFldrBtnClick);
  connect(UpLoadBtn_, &QPushButton::clicked, this, &TFTPFM1::UpLoadBtnClick);
  connect(DownLoadBtn_, &QPushButton::clicked, this, &TFTPFM1::DownLoadBtnClick);
  connect(DeleteBtn_, &QPushButton::clicked, this, &TFTPFM1::DeleteBtnClick);
  connect(MakFldrBtn_, &QPushButton::clicked, this, &TFTPFM1::MakFldrBtnClick);
  connect(OKBtn_, &QPushButton::clicked, this, &TFTPFM1::OKBtnClick);
  connect(HelpBtn_, &QPushButton::clicked, this, &TFTPFM1::HelpBtnClick);
  connect(TreeView1_, &QTreeWidget::itemClicked, this, &TFTPFM1::TreeView1Click);
  connect(TreeView1_, &QTreeWidget::itemDoubleClicked, this, &TFTPFM1::TreeView1NodeDblClick);
  connect(&client_, &ftp::Client::busyChanged, this, &TFTPFM1::setBusy);
  connect(&client_, &ftp::Client::progress, this, [this](qint64 done, qint64 total) {
    // A range of 0 to 0 makes the bar show plain activity when the total is unknown. Otherwise the
    // value is scaled to thousandths, which keeps sizes beyond the range of int out of the bar:
    // 512000 of 2048000 bytes gives 250. The product is formed in qint64 before the cast.
    progress_->setRange(0, total > 0 ? 1000 : 0);
    if (total > 0) progress_->setValue(int(done * 1000 / total));
  });

  // FormCreate
  NEW_FOLDER.clear();
  setConnected(false);
}

TFTPFM1::~TFTPFM1() = default;

QString TFTPFM1::hostsFile() const {
  return state_.ROOTPATH + state_.FILE_DELIM + QStringLiteral("IPAddresses.Ini");
}

void TFTPFM1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. They must not reset the selection or reload the host list.
  if (!event->spontaneous()) FormShow();
}

void TFTPFM1::FormShow() {
  // Arms TreeView1Click to let the first click after showing pass without choosing a file.
  FIRSTCLICK_FLG = true;
  SELECTED_FILE.clear();
  LoadFtpHosts();
}

void TFTPFM1::closeEvent(QCloseEvent* event) {
  SaveFtpHosts();  // every attempt to close writes the list; closing is always allowed
  if (client_.isConnected()) {
    // Stops a running operation before ending the session. setConnected then resets the buttons,
    // so a window shown again starts out disconnected.
    client_.stop();
    client_.quit();
    setConnected(false);
  }
  QDialog::closeEvent(event);
}

void TFTPFM1::keyPressEvent(QKeyEvent* event) {
  // QDialog closes on Escape. While an operation runs, the key stops that instead and the window
  // stays open; the return keeps the event from the base class.
  if (event->key() == Qt::Key_Escape && client_.busy()) {
    client_.stop();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TFTPFM1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EdtPasswrd_ && event->type() == QEvent::MouseButtonDblClick)
    EdtPasswrdDblClick();
  return QDialog::eventFilter(watched, event);
}

void TFTPFM1::EdtPasswrdDblClick() {
  EdtPasswrd_->setEchoMode(EdtPasswrd_->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                          : QLineEdit::Password);
}

void TFTPFM1::Timer1Timer() {
  Label2_->setText(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

// Keeps the flag, the button's caption and the five session buttons in step, so connected_ should
// be changed through here. The caption matters because the same button connects and disconnects.
void TFTPFM1::setConnected(bool connected) {
  connected_ = connected;
  ConnectBtn_->setText(connected ? tr("DisConnect") : tr("Connect"));
  for (QPushButton* b : {UPFldrBtn_, UpLoadBtn_, DownLoadBtn_, DeleteBtn_, MakFldrBtn_})
    b->setEnabled(connected);
}

// Locks the controls that could start a second operation. The session buttons also depend on
// connected_, so the end of a failed connect does not enable them. The server, user and password
// boxes stay editable throughout.
void TFTPFM1::setBusy(bool busy) {
  for (QWidget* w : std::initializer_list<QWidget*>{ConnectBtn_, HelpBtn_, OKBtn_, TreeView1_})
    w->setEnabled(!busy);
  for (QPushButton* b : {UPFldrBtn_, UpLoadBtn_, DownLoadBtn_, DeleteBtn_, MakFldrBtn_})
    b->setEnabled(!busy && connected_);
  // Qt keeps override cursors on a stack, so one busy signal must be matched by one idle signal; a
  // repeated true would leave the wait cursor on after the work ends.
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
  if (!busy) progress_->hide();
}

void TFTPFM1::report(const ftp::Result& r) {
  // A stop the user asked for is not shown as an error.
  if (!r.ok && !r.stopped) ui::critical(this, windowTitle(), r.error);
}

void TFTPFM1::relist() {
  client_.list([this](const ftp::Result& r) {
    report(r);
    // After a failed listing the old rows and the selection stay as they are.
    if (r.ok) FillFtpTree();
  });
}

void TFTPFM1::ConnectBtnClick() {
  if (connected_) {
    client_.quit();
    setConnected(false);
    return;
  }
  const struct {
    QWidget* box;
    QString text;
    QString message;
  } checks[] = {
      {CMBIPLIST_, CMBIPLIST_->currentText(), tr("You must Enter a URL or IP Address.")},
      {EdtUserID_, EdtUserID_->text(), tr("You must Enter a User ID.")},
      {EdtPasswrd_, EdtPasswrd_->text(), tr("You must Enter a Password.")},
  };
  // The checks run in the order of the boxes and end at the first empty one, which gets the focus.
  // Trimming serves the test alone: a text of spaces counts as empty, but the values go to
  // connectTo as typed.
  for (const auto& c : checks) {
    if (c.text.trimmed().isEmpty()) {
      ui::information(this, windowTitle(), c.message);
      c.box->setFocus();
      return;
    }
  }
  client_.setTls(net::TlsSettings{host_.secrets().value(Secret::ExtraCAFile).trimmed()});
  // Copied now and captured by value, because the box stays editable while the connection is made
  // and the name added to the list must be the one connected to.
  const QString host = CMBIPLIST_->currentText();
  // Failures of connect, login and the first listing leave the window as it was and say why.
  client_.connectTo({host, EdtUserID_->text(), EdtPasswrd_->text()},
                    [this, host](const ftp::Result& r) {
                      if (!r.ok) {
                        client_.quit();
                        report(r);
                        return;
                      }
                      // Login alone does not count as connected. The listing runs inside the first
                      // callback because it needs the session, and a failure here ends that
                      // session again.
                      client_.list([this, host](const ftp::Result& listed) {
                        if (!listed.ok) {
                          client_.quit();
                          report(listed);
                          return;
                        }
                        FillFtpTree();
                        setConnected(true);
                        // IsFtpHostListed compares exactly, case included, so "Example.org" is
                        // added beside "example.org". The new item reaches the disk when the
                        // window closes.
                        if (!IsFtpHostListed(host)) CMBIPLIST_->addItem(host);
                      });
                    });
}

void TFTPFM1::FillFtpTree() {
  // Holds back repainting while the rows are replaced, so a long listing is not drawn row by row.
  // It must be switched on again below or the tree stays frozen.
  TreeView1_->setUpdatesEnabled(false);
  TreeView1_->clear();
  SELECTED_FILE.clear();  // a name from the old listing must not survive into the new one
  for (const ftp::Entry& entry : client_.listing()) {
    const FtpRow row = ftpRowFor(state_, entry);
    // A folder gets an empty kind, even one named "photos.jpg". The flag members are overwritten
    // for each entry, so after the loop they describe the last one.
    const MediaKind k =
        row.tag == 0 ? ClassifyFtpName(state_, ftpNameExtension(row.name)) : MediaKind{};
    IMAGEFILE_FLG = k.IMAGEFILE_FLG;
    MEDIAFILE_FLG = k.MEDIAFILE_FLG;
    TEXTFILE_FLG = k.TEXTFILE_FLG;
    DOCUMENT_FLG = k.DOCUMENT_FLG;
    HTMLFILE_FLG = k.HTMLFILE_FLG;
    DATABASE_FLG = k.DATABASE_FLG;
    auto* item = new QTreeWidgetItem(TreeView1_, {row.shown, row.permissions, row.modified});
    item->setData(0, Qt::UserRole, row.tag);
    // Commands must take the name from this role and not from the text of column 0, where control
    // characters appear as escapes and the server would not know the name.
    item->setData(0, kNameRole, row.name);
    if (row.icon >= 0) item->setIcon(0, rowIcon(style(), row.icon));
  }
  TreeView1_->setUpdatesEnabled(true);
}

void TFTPFM1::TreeView1Click() {
  if (TreeView1_->topLevelItemCount() == 0) return;
  // Uses up the mark set by FormShow: the first click highlights a row but leaves SELECTED_FILE
  // empty, so a download does nothing until the next click.
  if (FIRSTCLICK_FLG) {
    FIRSTCLICK_FLG = false;
    return;
  }
  if (QTreeWidgetItem* item = TreeView1_->currentItem()) SELECTED_FILE = item->data(0, kNameRole).toString();
}

void TFTPFM1::TreeView1NodeDblClick() {
  QTreeWidgetItem* item = TreeView1_->currentItem();
  // Rows stay in the tree after a disconnect, so the connection is tested here as well as the tag.
  // Files, with tag 0, do not react to a double click.
  if (!item || !connected_ || item->data(0, Qt::UserRole).toInt() != 1) return;
  client_.changeFolder(item->data(0, kNameRole).toString(), [this](const ftp::Result& r) {
    report(r);
    if (r.ok) relist();
  });
}

void TFTPFM1::UPFldrBtnClick() {
  // The new listing is asked for inside the callback, once the folder change has succeeded; after
  // a failure the tree still shows the folder the session is in.
  client_.folderUp([this](const ftp::Result& r) {
    report(r);
    if (r.ok) relist();
  });
}

void TFTPFM1::DownLoadBtnClick() {
  if (SELECTED_FILE.trimmed().isEmpty()) return;
  QString why;
  // The name comes from the server, so it is checked before it becomes a local path. An empty
  // target means refusal, and nothing is transferred.
  const QString target = ftpDownloadTarget(state_.WKDWNLD_PATH, SELECTED_FILE, &why);
  if (target.isEmpty()) {
    ui::critical(this, windowTitle(),
                 tr("\"%1\" cannot be downloaded: %2.").arg(SELECTED_FILE, why));
    return;
  }
  // Clears the value left by an earlier transfer. setBusy hides the bar when the operation ends,
  // whether it succeeded or not.
  progress_->setValue(0);
  progress_->show();
  client_.get(SELECTED_FILE, target, [this](const ftp::Result& r) { report(r); });
}

void TFTPFM1::UpLoadBtnClick() {
  // The file to send is whatever path the host's status text holds. If that is not an existing
  // regular file, the click does nothing and no message appears.
  const QString source = host_.statusText();
  if (source.isEmpty() || !QFileInfo(source).isFile()) return;
  // Takes the part after the last delimiter: with "/" as delimiter, "/home/a/pic.jpg" has its last
  // one at 7, so the name starts at 8 and is "pic.jpg". Without a delimiter the index is -1, and a
  // one-character delimiter brings the start to 0, the whole text.
  const QString name =
      source.mid(source.lastIndexOf(state_.FILE_DELIM) + state_.FILE_DELIM.size()).trimmed();
  progress_->setValue(0);
  progress_->show();
  client_.put(source, name, [this](const ftp::Result& r) {
    report(r);
    // Lists again even after a failure, since a broken transfer may have left part of the file on
    // the server.
    relist();
  });
}

void TFTPFM1::DeleteBtnClick() {
  // A name must have been chosen by a click since the last refill; a row that is merely current is
  // not enough to delete it.
  if (SELECTED_FILE.trimmed().isEmpty()) return;
  QTreeWidgetItem* item = TreeView1_->currentItem();
  if (!item) return;
  // Name and kind both from the focused node, so the question names what is deleted.
  const QString name = item->data(0, kNameRole).toString();
  const int tag = item->data(0, Qt::UserRole).toInt();
  const auto answer = ui::question(this, windowTitle(),
                                   tr("Do Your want to Delete - ") + name + tr(" From ") +
                                       CMBIPLIST_->currentText() + QStringLiteral(" ?"));
  if (answer == QMessageBox::No) return;
  auto after = [this](const ftp::Result& r) {
    report(r);
    relist();
  };
  // Folders and files need different client calls, and the tag stored with the row decides between
  // them. Both share the same callback, which lists again whatever the result.
  if (tag == 1)
    client_.removeFolder(name, after);
  else
    client_.remove(name, after);
}

// The button is a toggle: a second press hides the panel again, and the typed name stays in
// Edit1_.
void TFTPFM1::MakFldrBtnClick() { Panel1_->setVisible(Panel1_->isHidden()); }

void TFTPFM1::OKBtnClick() {
  NEW_FOLDER = Edit1_->text();
  client_.makeFolder(NEW_FOLDER, [this](const ftp::Result& r) {
    report(r);
    if (r.ok) relist();
  });
}

void TFTPFM1::HelpBtnClick() {
  // The flag lives in the state shared with the host and is set first, so it is already true while
  // mnuHelpContClick runs.
  state_.FRMFTP_FLG = true;
  host_.mnuHelpContClick();
}

bool TFTPFM1::IsFtpHostListed(const QString& text) const {
  for (int i = 0; i < CMBIPLIST_->count(); ++i)
    if (CMBIPLIST_->itemText(i) == text) return true;
  return false;
}

bool TFTPFM1::SaveFtpHosts() {
  QStringList hosts;
  for (int i = 0; i < CMBIPLIST_->count(); ++i) hosts << CMBIPLIST_->itemText(i);
  QString error;
  // The namespace is needed: inside the class the member of the same name hides the free function.
  // The same holds in LoadFtpHosts.
  if (brontel::SaveFtpHosts(hostsFile(), hosts, &error)) return true;
  // The list on the disk is still the one read at the start.
  ui::warning(this, windowTitle(), error);
  return false;
}

bool TFTPFM1::LoadFtpHosts() {
  // Clearing the box drops the typed text, and adding items to an empty one selects the first
  // host. Saving the text and putting it back afterwards leaves what the user had entered.
  const QString typed = CMBIPLIST_->currentText();
  CMBIPLIST_->clear();
  QStringList hosts;
  const bool ok = brontel::LoadFtpHosts(hostsFile(), &hosts);
  CMBIPLIST_->addItems(hosts);
  CMBIPLIST_->setEditText(typed);
  return ok;
}

}  // namespace brontel
