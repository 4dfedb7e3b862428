/*
 * Opens a typed or picked web address through the frame's dispatch and keeps a list of those that
 * worked. FormShow loads the list file into ListBox1, which is then the sole copy of the list in
 * memory; addSuccessfulUrl adds to it and FormClose writes it back. OK, Enter in the field and a
 * double click all lead to openAddress, which reads Text1. FRMGETURL_FLG is set by FormShow and
 * cleared by FormClose, so one showing is saved at most once on closing.
 */
#include "vardex/transfer/web/TGetURL1.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/DataFolder.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/transfer/web/UrlList.h"
#include "vardex/viewers/picture/TMDIChild1.h"

namespace vardex {

namespace {

const colors::WindowColoring& coloring() {
  using colors::Kind;
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{Kind::HeaderPanel, {"Frame1"}},
       {Kind::SmoothLabel, {"Label1"}},
       {Kind::Entry, {"Text1"}},
       {Kind::List, {"ListBox1"}},
       {Kind::GlowButton, {"OKBtn1", "CancelBtn", "HelpBtn"}}},
      {"Label1", "ListBox1", "Text1", "OKBtn1", "CancelBtn", "HelpBtn"}};
  return table;
}

// Guarded pointers are returned because a window may be destroyed while an address is being
// dispatched; its entry then turns null instead of dangling.
QList<QPointer<TMDIChild1>> pictureWindows(QMdiArea* area) {
  QList<QPointer<TMDIChild1>> out;
  for (QMdiSubWindow* sub : area->subWindowList())
    if (auto* w = qobject_cast<TMDIChild1*>(sub->widget())) out << w;
  return out;
}

// A scheme named before "://" (or "file:") that is not http or https: nothing of such an
// address is fetched or opened from here.
bool namesOtherScheme(const QString& address) {
  // Tested apart because "file:/tmp/a.png" has no "://" for the search below to find.
  if (address.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) return true;
  const qsizetype sep = address.indexOf(QStringLiteral("://"));
  if (sep < 0) return false;
  const QString scheme = address.left(sep).toLower();
  return scheme != u"http" && scheme != u"https";
}

}  // namespace

TGetURL1::TGetURL1(FrameHost& host, QWidget* parent) : QDialog(parent), host_(host) {
  setObjectName(QStringLiteral("TGetURL1"));
  setWindowTitle(QStringLiteral("Get Pictures and Multimedia Files on the Internet"));
  setModal(false);

  Frame1 = new GradientPanel(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setCaption(windowTitle());
  Label1 = new GradientPanel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setCaption(
      QStringLiteral("File to Display on the Internet - Double Click on List to Select"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setToolTip(QStringLiteral("Enter the File URL to find on the Internet"));
  // The filter sees Enter before the dialog's default button does.
  Text1->installEventFilter(this);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setToolTip(QStringLiteral("Successful URLs"));
  ListBox1->installEventFilter(this);
  OKBtn1 = new QPushButton(QStringLiteral("OK"), this);
  OKBtn1->setObjectName(QStringLiteral("OKBtn1"));
  OKBtn1->setToolTip(
      QStringLiteral("Display the Selected Picture or Play Multimedia Files on the Internet"));
  OKBtn1->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setToolTip(QStringLiteral("Cancel Displaying Files on the Internet"));
  CancelBtn->setAutoDefault(false);
  HelpBtn = new QPushButton(QStringLiteral("Help"), this);
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  HelpBtn->setToolTip(
      QStringLiteral("Help with Displaying Pictures and Playing Multimedia on the Internet"));
  HelpBtn->setAutoDefault(false);

  Copy1 = new QAction(QStringLiteral("&Copy"), this);
  Copy1->setObjectName(QStringLiteral("Copy1"));
  Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  Paste1 = new QAction(QStringLiteral("&Paste"), this);
  Paste1->setObjectName(QStringLiteral("Paste1"));
  Paste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  connect(Copy1, &QAction::triggered, this, &TGetURL1::Copy1Click);
  connect(Paste1, &QAction::triggered, this, &TGetURL1::Paste1Click);
  Text1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Text1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The menu lives only for this request; its actions belong to the dialog and survive it.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenu1"));
    menu.addAction(Copy1);
    menu.addAction(Paste1);
    menu.exec(Text1->mapToGlobal(at));
  });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Frame1);
  layout->addWidget(Label1);
  layout->addWidget(Text1);
  layout->addWidget(ListBox1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {OKBtn1, CancelBtn, HelpBtn}) buttons->addWidget(b);
  layout->addLayout(buttons);
  resize(560, 380);

  connect(OKBtn1, &QPushButton::clicked, this, &TGetURL1::OKBtn1Click);
  connect(CancelBtn, &QPushButton::clicked, this, &TGetURL1::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TGetURL1::HelpBtnClick);
  connect(ListBox1, &QListWidget::itemClicked, this, &TGetURL1::ListBox1Click);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TGetURL1::ListBox1DblClick);
}

// Reads the rows in display order, which is also the order they are saved in.
QStringList TGetURL1::addresses() const {
  QStringList out;
  for (int i = 0; i < ListBox1->count(); ++i) out << ListBox1->item(i)->text();
  return out;
}

void TGetURL1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for instance on restoring a minimised window.
  // Reloading then would drop addresses added since the last save.
  if (!event->spontaneous()) FormShow();
}

void TGetURL1::FormShow() {
  // The path must be set before LoadList reads it.
  listFile_ = common::joinPath(Globals1.ROOTPATH, QString::fromLatin1(urllist::kFileName));
  LoadList();
  Globals1.FRMGETURL_FLG = true;
  InitColors();
}

void TGetURL1::InitColors() { colors::applySchemeColoring(this, coloring(), Globals1); }

void TGetURL1::LoadList() {
  ListBox1->clear();
  ListBox1->addItems(urllist::load(listFile_));
}

bool TGetURL1::ChkDupURL(const QString& address) const {
  return urllist::isListed(addresses(), address);
}

void TGetURL1::addSuccessfulUrl(const QString& address) {
  // Blank text is refused, and so is an address that differs from a listed one only in letter
  // case.
  if (address.trimmed().isEmpty() || ChkDupURL(address)) return;
  ListBox1->addItem(address);
}

bool TGetURL1::SaveUrlList() {
  // Covers a save asked for before the window was first shown, when FormShow has not yet set the
  // path.
  if (listFile_.isEmpty())
    listFile_ = common::joinPath(Globals1.ROOTPATH, QString::fromLatin1(urllist::kFileName));
  QString error;
  if (urllist::save(listFile_, addresses(), &error)) return true;
  ui::warning(this, applicationTitle(), QStringLiteral("The list of addresses was not saved: ") + error);
  return false;
}

void TGetURL1::moveToTop(int y) {
  const QScreen* s = screen();
  // Keeps the horizontal position and counts y from the top of the usable screen area: with a 30
  // pixel panel above it, moveToTop(150) gives 180. Without a screen the top counts as 0.
  move(x(), (s ? s->availableGeometry().top() : 0) + y);
}

// Surrounding blanks are cut first, so the checks, the dispatch and the list all use the same
// text.
void TGetURL1::openAddress() {
  const QString address = Text1->text().trimmed();
  if (address.isEmpty()) return;
  if (namesOtherScheme(address)) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("Only http and https Addresses can be Opened from the "
                                   "Internet - %1")
                        .arg(address));
    return;
  }
  moveToTop(400);
  // Must be set before the dispatch, because a text window takes its title and the file to load
  // from CURRENT_FILE.
  Globals1.CURRENT_FILE = address;
  // A web picture is fetched first and listed when its window opens (WebPictureOpener::opened); a file
  // of that name opens from the disk, as the dispatch prefers files to addresses, and is listed
  // once its picture is shown. An address that fails is not kept.
  const QList<QPointer<TMDIChild1>> before = pictureWindows(host_.mdiArea());
  // Picture windows missing from the snapshot taken before this call are the ones opened for this
  // address.
  host_.ProcessFile(address);
  for (const QPointer<TMDIChild1>& w : pictureWindows(host_.mdiArea())) {
    if (!w || before.contains(w)) continue;
    // A picture already loaded is listed now. Otherwise the first pictureShown lists it; the
    // connection then ends, so later pictures in that window add nothing, and it also ends if this
    // dialog is destroyed.
    if (w->loaded())
      addSuccessfulUrl(address);
    else
      connect(w.data(), &TMDIChild1::pictureShown, this,
              [this, address] { addSuccessfulUrl(address); }, Qt::SingleShotConnection);
  }
}

void TGetURL1::OKBtn1Click() { openAddress(); }

void TGetURL1::ListBox1Click() {
  if (QListWidgetItem* item = ListBox1->currentItem()) Text1->setText(item->text());
}

void TGetURL1::ListBox1DblClick() {
  // openAddress reads Text1, so the row must be copied there first.
  ListBox1Click();
  openAddress();
}

bool TGetURL1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == Text1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      openAddress();
      // Passing Enter on would let the dialog press its default OK button and open the address a
      // second time.
      return true;
    }
    if (watched == ListBox1 && key == Qt::Key_Delete) {
      // Deleting an item also takes it out of the list widget, and deleting null when no row is
      // current does nothing.
      delete ListBox1->currentItem();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool TGetURL1::event(QEvent* event) {
  // Each activation brings the window back to 150, undoing the move to 400 that openAddress makes.
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(event);
}

void TGetURL1::FormActivate() { moveToTop(150); }

void TGetURL1::CancelBtnClick() { close(); }

void TGetURL1::closeEvent(QCloseEvent* event) {
  // QDialog::closeEvent calls reject() on a visible dialog, so FormClose is reached twice here;
  // the cleared flag makes the second call return at once.
  FormClose();
  QDialog::closeEvent(event);
}

void TGetURL1::reject() {
  // Escape arrives here without a close event, so the list has to be saved from this path too.
  FormClose();
  QDialog::reject();
}

void TGetURL1::FormClose() {
  // The flag is set only while a showing is open, so a repeated call neither saves nor warns
  // again.
  if (!Globals1.FRMGETURL_FLG) return;
  // An emptied list keeps the file as it was.
  if (ListBox1->count() > 0) SaveUrlList();
  Globals1.FRMGETURL_FLG = false;
}

void TGetURL1::HelpBtnClick() {
  emit helpRequested(QStringLiteral("view pictures on the internet.htm"));
}

// Copies the whole field whatever is selected, while Paste1Click inserts at the cursor or over the
// selection.
void TGetURL1::Copy1Click() { QGuiApplication::clipboard()->setText(Text1->text()); }

void TGetURL1::Paste1Click() { Text1->paste(); }

}  // namespace vardex
