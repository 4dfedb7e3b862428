/*
 * Lets the user collect web addresses, preview their pictures on a turning cube and choose one to
 * open in the main window. Addresses typed in the box are checked against the list, which fetches
 * the picture on the way, and are then added; clicking an entry previews it. Fetches are
 * asynchronous and run one at a time: pending_ holds the address and callback until fetched()
 * answers. InternetBtnClick runs the window modally, then reads CANCEL_FLG and the text of Label2_
 * to learn what was chosen. The list is loaded at each showing and written back in done().
 */
#include "brontel/share/web/TGetUrl1.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "brontel/app/Controls.h"
#include "brontel/app/CubeView.h"
#include "brontel/app/SecretSettings.h"
#include "brontel/app/TAbout1.h"
#include "brontel/app/THelpWin1.h"
#include "brontel/app/SecretSettings.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/share/web/WebList.h"
#include "common/paths.h"
#include "platform/media/Player.h"
#include "platform/ui/Prompter.h"
#include "platform/webfetch/Address.h"

namespace brontel {

namespace {

// The background FormShow sets whenever an address list file exists.
const QColor kListedColour = QColor::fromRgba(0xFF696969);

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint) {
  QPushButton* b = makeButton(parent, name, text, hint);
  // Push buttons in a QDialog are auto-default, so without this Enter could press one of them.
  b->setAutoDefault(false);
  return b;
}

void paintSwatch(QPushButton* b, const QColor& c) {
  // HexRgb drops the alpha part, so white gives "#ffffff".
  b->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name(QColor::HexRgb)));
}

}  // namespace

TGetUrl1::TGetUrl1(TabHost& host, QWidget* parent) : QDialog(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TGetUrl1"));
  setWindowTitle(tr("Get Photos and Multimedia over the Internet"));
  resize(780, 520);

  auto* bar = makeNamed<QWidget>(this, "ToolBar1");
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(0, 0, 0, 0);
  SelectBtn_ = button(bar, "SelectBtn", tr("Select"), tr("Select Photo and Close Window"));
  CMBURL_ = makeNamed<QComboBox>(bar, "CMBURL");
  CMBURL_->setEditable(true);
  // The combo box must not add entries by itself; accepted addresses go into ListBox1_.
  CMBURL_->setInsertPolicy(QComboBox::NoInsert);
  CMBURL_->setToolTip(tr("Enter URL for Photo and press enter to add to list"));
  CMBURL_->setMinimumWidth(320);
  ColorPanel1_ = button(bar, "ColorPanel1", QString(), tr("Colour behind the picture"));
  ColorPanel1_->setFixedWidth(40);
  paintSwatch(ColorPanel1_, Qt::white);
  CloseBtn_ = button(bar, "CloseBtn", tr("Close"), tr("Close Window"));
  HelpBtn_ = button(bar, "HelpBtn", tr("Help"), QString());
  barLayout->addWidget(SelectBtn_);
  barLayout->addWidget(CMBURL_, 1);
  barLayout->addWidget(ColorPanel1_);
  barLayout->addWidget(CloseBtn_);
  barLayout->addWidget(HelpBtn_);

  Splitter1_ = makeNamed<QSplitter>(this, "Splitter1");
  ListBox1_ = makeNamed<QListWidget>(Splitter1_, "ListBox1");
  ListBox1_->installEventFilter(this);
  // Item views get their mouse events on the viewport but keys on the widget itself, so both need
  // the filter.
  ListBox1_->viewport()->installEventFilter(this);
  Viewport3D1_ = makeNamed<QWidget>(Splitter1_, "Viewport3D1");
  // Without this the palette colour set by setViewColour would not be painted.
  Viewport3D1_->setAutoFillBackground(true);
  Viewport3D1_->installEventFilter(this);
  auto* viewLayout = new QVBoxLayout(Viewport3D1_);
  viewLayout->setContentsMargins(0, 0, 0, 0);
  Cube1_ = new CubeView(Viewport3D1_);
  Cube1_->setBoxSize(8, 8, 8);
  Cube1_->setPicture(builtInAboutPicture());
  viewLayout->addWidget(Cube1_);
  Splitter1_->addWidget(ListBox1_);
  Splitter1_->addWidget(Viewport3D1_);
  Splitter1_->setStretchFactor(1, 1);
  Splitter1_->setSizes({260, 520});
  setViewColour(Qt::white);

  FloatAnimation1_ = new CubeTurn(Cube1_, 359, 8000, this);
  FloatAnimation1_->setObjectName(QStringLiteral("FloatAnimation1"));

  auto* status = makeNamed<QWidget>(this, "StatusBar1");
  auto* statusLayout = new QHBoxLayout(status);
  statusLayout->setContentsMargins(0, 0, 0, 0);
  Label2_ = makeNamed<QLabel>(status, "Label2");
  Label2_->setText(QStringLiteral("."));
  Label2_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Label1_ = makeNamed<QLabel>(status, "Label1");
  Label1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  statusLayout->addWidget(Label2_, 1);
  statusLayout->addWidget(Label1_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar);
  layout->addWidget(Splitter1_, 1);
  layout->addWidget(status);

  Timer1_ = new QTimer(this);
  Timer1_->setObjectName(QStringLiteral("Timer1"));
  Timer1_->setInterval(1000);
  connect(Timer1_, &QTimer::timeout, this, &TGetUrl1::Timer1Timer);
  Timer1_->start();
  // Called once directly so that the clock is not blank for the first second.
  Timer1Timer();

  connect(SelectBtn_, &QPushButton::clicked, this, &TGetUrl1::SelectBtnClick);
  connect(CloseBtn_, &QPushButton::clicked, this, &TGetUrl1::CloseBtnClick);
  connect(HelpBtn_, &QPushButton::clicked, this, &TGetUrl1::HelpBtnClick);
  connect(ColorPanel1_, &QPushButton::clicked, this, &TGetUrl1::ColorPanel1Click);
  // Enter is taken here and goes no further. The keyboard's keys reach the combo box first, which
  // hands them to its line edit by a direct call no filter sees; a key that does reach the line
  // edit would be passed back up to the combo box as a second Enter.
  CMBURL_->installEventFilter(this);
  CMBURL_->lineEdit()->installEventFilter(this);
  connect(&fetch_, &webfetch::PictureFetch::finished, this, &TGetUrl1::fetched);
}

QString TGetUrl1::listFile() const { return common::joinPath(state_.ROOTPATH, QStringLiteral("PictList.ini")); }

QImage TGetUrl1::texture() const { return Cube1_->picture(); }

QColor TGetUrl1::viewColour() const { return viewColour_; }

void TGetUrl1::setViewColour(const QColor& colour) {
  viewColour_ = colour;
  QPalette p = Viewport3D1_->palette();
  p.setColor(QPalette::Window, colour);
  Viewport3D1_->setPalette(p);
}

void TGetUrl1::Timer1Timer() {
  Label1_->setText(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

// ---- showing and closing ---------------------------------------------------------------------

void TGetUrl1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TGetUrl1::FormShow() {
  // With no file yet, the list and colour stay as they are. An unreadable file gives a warning and
  // leaves the list alone, but the colour is still changed.
  if (QFile::exists(listFile())) {
    QStringList addresses;
    if (LoadPictList(listFile(), &addresses)) {
      ListBox1_->clear();
      ListBox1_->addItems(addresses);
    } else {
      ui::warning(this, windowTitle(), tr("The address list %1 cannot be read.").arg(listFile()));
    }
    setViewColour(kListedColour);
  }
  // Cancel is assumed from the start, so only SelectBtnClick makes the choice count; closing the
  // window in another way needs no code of its own.
  state_.CANCEL_FLG = true;
  FloatAnimation1_->begin();
}

// QDialog's close, reject and accept all end up here, so this is the one place that stops a
// running fetch and saves the list, even when the user cancels.
void TGetUrl1::done(int result) {
  if (fetch_.busy()) {
    fetch_.abort();
    setWaiting(false);
    // Dropping the callback keeps an answer that arrives late from adding an address to the closed
    // window's list.
    pending_ = {};
  }
  FloatAnimation1_->stop();
  QStringList addresses;
  for (int i = 0; i < ListBox1_->count(); ++i) addresses << ListBox1_->item(i)->text();
  if (!SavePictList(listFile(), addresses))
    ui::warning(this, windowTitle(), tr("The address list %1 cannot be written.").arg(listFile()));
  QDialog::done(result);
}

void TGetUrl1::SelectBtnClick() {
  // Label2_ carries the choice out of the window; InternetBtnClick reads it after the modal run
  // ends.
  Label2_->setText(CMBURL_->currentText());
  state_.CANCEL_FLG = false;
  close();
}

void TGetUrl1::CloseBtnClick() {
  state_.CANCEL_FLG = true;
  close();
}

void TGetUrl1::HelpBtnClick() { host_.mnuHelpContClick(); }

void TGetUrl1::ColorPanel1Click() {
  QColorDialog dialog(viewColour_, this);
  dialog.setObjectName(QStringLiteral("ColorDialog"));
  if (ui::prompter().exec(&dialog) != QDialog::Accepted) return;
  QColor chosen = dialog.currentColor();
  // The colour is forced to be opaque, as a see-through one would not paint over the background.
  chosen.setAlpha(255);
  paintSwatch(ColorPanel1_, chosen);
  setViewColour(chosen);
}

// Enter in the address box and Delete in the list are used up here. Resizing and mouse release are
// only observed and go on to the widget, so the list still does its own click handling.
bool TGetUrl1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Viewport3D1_ && event->type() == QEvent::Resize) {
    resizeCube();
  } else if ((watched == CMBURL_ || watched == CMBURL_->lineEdit()) && event->type() == QEvent::KeyPress &&
             (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)) {
    CMBURLEnter();
    return true;
  } else if (watched == ListBox1_ && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // An item can be current without being selected, so both are checked. Deleting a
    // QListWidgetItem also takes it out of its list.
    if (QListWidgetItem* item = ListBox1_->currentItem(); item && item->isSelected()) delete item;
    return true;
  } else if (watched == ListBox1_->viewport() && event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    ListBox1Click();
  }
  return QDialog::eventFilter(watched, event);
}

// Takes 150 pixels off each side length and counts 18 pixels as one unit. A view of 690 by 510
// gives a width of 30 and a height of 20, and the depth follows the height.
void TGetUrl1::resizeCube() {
  const double height = (Viewport3D1_->height() - 150) / 18.0;
  const double width = (Viewport3D1_->width() - 150) / 18.0;
  Cube1_->setBoxSize(width, height, height);
}

// ---- fetching --------------------------------------------------------------------------------

void TGetUrl1::setWaiting(bool waiting) {
  // The list and the box are the two ways to start a fetch, so both are off until the answer is
  // in.
  ListBox1_->setEnabled(!waiting);
  CMBURL_->setEnabled(!waiting);
  if (waiting)
    setCursor(Qt::BusyCursor);
  else
    unsetCursor();
}

QString TGetUrl1::fetchFailure(const QString& address, const QString& why) const {
  return tr("The picture at %1 could not be fetched.\n%2.").arg(address, why);
}

// Shows the picture at an address and reports through done and pictureLoaded. Callers may pass no
// callback. A call made during a running fetch returns without calling done, so callers check
// busy() first.
void TGetUrl1::LoadUrlPicture(const QString& address, std::function<void(bool)> done) {
  // Media and other addresses count as successful without any request, which is how a video
  // address can get into the list.
  if (webAddressKind(address) != WebKind::Picture) {
    if (done) done(true);
    emit pictureLoaded(address, true);
    return;
  }
  if (fetch_.busy()) return;  // the list and the box wait while a fetch runs
  // An address that is never requested is answered at once, without the wait state (the box
  // must not be disabled and enabled again inside its own Enter).
  if (const QString why = webfetch::refusalReason(QUrl(address)); !why.isEmpty()) {
    ui::warning(this, windowTitle(), fetchFailure(address, why));
    if (done) done(false);
    emit pictureLoaded(address, false);
    return;
  }
  // Stored before the fetch starts, because fetched() takes the address and callback from here.
  pending_ = {address, std::move(done)};
  setWaiting(true);
  fetch_.fetcher().setExtraCaFile(host_.secrets().value(Secret::ExtraCAFile).trimmed());
  fetch_.fetch(QUrl(address));
}

void TGetUrl1::fetched(const webfetch::PictureResult& r) {
  setWaiting(false);
  // Moved out and cleared before the callback runs: checkAgainst may start the next fetch from
  // inside it, which fills pending_ again.
  Pending p = std::move(pending_);
  pending_ = {};
  bool ok = r.fetch.ok;
  // An aborted fetch was stopped on purpose, so it gives no warning.
  if (!ok && !r.fetch.aborted)
    ui::warning(this, windowTitle(), fetchFailure(p.address, r.fetch.error));
  if (ok) {
    // A transfer can succeed and still hold no readable picture. The cube then keeps its old one
    // and the result is changed to a failure below.
    if (!r.image.isNull()) {
      image1_ = r.image;
      Cube1_->setPicture(image1_);
    }
    resize(width() + 2, height());
    if (r.image.isNull()) {
      ok = false;
      ui::warning(this, windowTitle(),
                  tr("The picture at %1 cannot be shown.\n%2").arg(p.address, r.decodeError));
    }
  }
  if (p.done) p.done(ok);
  emit pictureLoaded(p.address, ok);
}

// Here done(true) means the address is to be skipped, the opposite of LoadUrlPicture, where true
// means success; hence the negation for an empty list.
void TGetUrl1::ChkNewUrl(const QString& address, std::function<void(bool)> done) {
  QStringList list;
  for (int i = 0; i < ListBox1_->count(); ++i) list << ListBox1_->item(i)->text();
  // An address entered into an empty list is fetched once too, so the user sees its picture or
  // why it cannot be had before it is listed.
  if (list.isEmpty()) return LoadUrlPicture(address, [done](bool fetched) { done(!fetched); });
  checkAgainst(list, 0, address, std::move(done));
}

// The walk over the list: an equal entry stops it (listed), and every entry that differs fetches
// the address once; a failed fetch stops it (not fetchable).
void TGetUrl1::checkAgainst(const QStringList& list, int from, const QString& address,
                            std::function<void(bool)> done) {
  // All entries were passed without a match. For a list of three different entries that means
  // three fetches, then from is 3 and the address may be added.
  if (from >= list.size()) return done(false);
  if (isWebAddressListed({list[from]}, address)) return done(true);
  // All captures are copies, since the answer may arrive long after this call has returned.
  LoadUrlPicture(address, [this, list, from, address, done](bool fetched) {
    if (!fetched) return done(true);
    checkAgainst(list, from + 1, address, done);
  });
}

void TGetUrl1::CMBURLEnter() {
  const QString address = CMBURL_->currentText();
  // The busy check is needed because LoadUrlPicture would drop the request without an answer.
  if (address.trimmed().isEmpty() || fetch_.busy()) return;
  ChkNewUrl(address, [this, address](bool skip) {
    if (!skip) ListBox1_->addItem(address);
  });
}

void TGetUrl1::ListBox1Click() {
  if (ListBox1_->count() == 0 || fetch_.busy()) return;
  // A click on empty space can leave nothing selected, so the first entry is used.
  if (ListBox1_->selectedItems().isEmpty()) ListBox1_->setCurrentRow(0);
  const QString address = ListBox1_->currentItem()->text();
  LoadUrlPicture(address);
  if (FloatAnimation1_->state() != QAbstractAnimation::Running) FloatAnimation1_->begin();
  Label2_->setText(address);
  // Select reads the box, so the clicked address has to be put there to become the choice.
  CMBURL_->setEditText(address);
}

// ---- handing the choice over -----------------------------------------------------------------

void TGetUrl1::InternetBtnClick() {
  state_.CANCEL_FLG = true;  // a window that never showed chose nothing
  ui::prompter().exec(this);
  // After a cancel the flag is reset for the next user of the shared state, and CURRENT_PATH stays
  // untouched.
  if (state_.CANCEL_FLG) {
    state_.CANCEL_FLG = false;
    return;
  }
  const QString address = Label2_->text();
  state_.CURRENT_PATH = address;
  switch (webAddressKind(address)) {
    case WebKind::Picture: {
      // An edited picture is offered for saving first; when that save fails it stays.
      if (!host_.ChkSaveEdits()) break;
      // Until this point CURRENT_PATH holds the full address; it is cut to the file name only once
      // the edits are settled.
      state_.CURRENT_PATH = webfetch::fileNameFromAddress(address);
      // The picture is taken from the cube, without another fetch.
      host_.showPictureWithoutFile(texture(), webPictureTarget(state_.ROOTPATH, address));
      break;
    }
    case WebKind::Media: {
      media::Player* player = &host_.mediaPlayer(TabHost::Tab::Videos);
      if (player->isOpen()) {
        const double duration = player->duration();
        // An open player is closed first if its duration is positive or not a number; one that
        // reports 0 is left open.
        if (std::isnan(duration) || duration > 0) player->close();
      }
      // The options are set before openMedia so that they are in place when the address is opened.
      player->setOptions(QStringLiteral("icy=1"));
      host_.openMedia(TabHost::Tab::Videos, address);
      host_.showTab(TabHost::Tab::Videos);
      break;
    }
    case WebKind::Other:
      break;
  }
  state_.CANCEL_FLG = false;
}

}  // namespace brontel
