/*
 * Shows one row of the catalog Globals1.CATALOG_FILE at a time and lets the user edit, add, delete
 * and save rows. The data lives in records_, which has a current row and an editing state; showRow
 * fills the boxes from it and takeBoxes hands the typing back. Since records_ sees nothing typed
 * until takeBoxes runs, the handlers that move, add or save call it first. Showing the dialog
 * opens the catalog and hiding it closes it again. Pictures are decoded on a worker thread and
 * reach the label through pictureJob_.
 */
#include "vardex/catalog/TCatlMain1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/Globals.h"
#include "vardex/app/PushButton.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolButton.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex::catalog {

namespace {

const QString kBadIcon = QStringLiteral("Cannot use Icon File - Invalid File Name - File Not Present.");

// Reads a picture no larger than needed. The reader's size comes without decoding the pixels, and
// the scaled size is set before read() so that the full picture need not be kept. It only shrinks,
// keeping the proportions: 1600x400 for a 160x120 box is read as 160x40, while 100x80 stays as it
// is. When the format gives no size, the picture is read in full; an unreadable file gives a null
// image.
QImage readAtSize(const QString& path, QSize size) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  if (full.isValid() && size.isValid() &&
      (full.width() > size.width() || full.height() > size.height()))
    reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio));
  return reader.read();
}

}  // namespace

TCatlMain1::TCatlMain1(FrameHost& host, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), host_(host) {
  setObjectName(QStringLiteral("TCatlMain1"));
  setWindowTitle(QStringLiteral("Maintain Catalog Descriptions and Data"));
  setModal(false);
  buildControls();
  // The icon check hangs on records_ and not on the Save button, because a move can also write the
  // row that takeBoxes handed over.
  records_.beforeSave = [this](const CatalogRow& row) { return ADODataSet1BeforePost(row); };
  // The watcher belongs to this object, so the result arrives on the window's own thread, where a
  // QPixmap may be made. A null image leaves the label empty. The path travels inside the image
  // because the current row may have changed since the job began.
  connect(&pictureJob_, &QFutureWatcher<QImage>::finished, this, [this] {
    const QImage image = pictureJob_.result();
    if (image.isNull()) return;
    Image1->setPixmap(QPixmap::fromImage(image));
    shownPicture_ = image.text(QStringLiteral("path"));
    emit pictureLoaded();
  });
}

void TCatlMain1::buildControls() {
  auto* layout = new QVBoxLayout(this);
  Frame1 = new GradientPanel(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setCaption(windowTitle());
  layout->addWidget(Frame1);
  auto* bar = new QHBoxLayout;
  // One row per tool button: the member to fill, object name, tooltip, caption, picture file and
  // handler. The loop below makes the buttons in table order, which is also their order on the
  // bar.
  struct Tool {
    QToolButton** field;
    const char* name;
    const char* hint;
    const char* caption;
    const char* picture;
    void (TCatlMain1::*slot)();
  };
  const Tool tools[] = {
      {&AutoGoBtn, "AutoGoBtn", "Automatically go to the File Selected on the Catalog Tree List",
       "Auto", "BulbOff.bmp", &TCatlMain1::AutoGoBtnClick},
      {&PrintBtn, "PrintBtn", "Print", "Print", "Print.bmp", &TCatlMain1::PrintBtnClick},
      {&TFirstBtn, "TFirstBtn", "Go To First Record", "|<", "", &TCatlMain1::TFirstBtnClick},
      {&TPreviousBtn, "TPreviousBtn", "Go To Previous Record", "<", "", &TCatlMain1::TPreviousBtnClick},
      {&TNextBtn, "TNextBtn", "Go To Next Record", ">", "", &TCatlMain1::TNextBtnClick},
      {&TLastBtn, "TLastBtn", "Go To Last Record", ">|", "", &TCatlMain1::TLastBtnClick},
      {&TAddBtn, "TAddBtn", "Add Record", "+", "Add.bmp", &TCatlMain1::TAddBtnClick},
      {&TDeleteBtn, "TDeleteBtn", "Delete Record", "-", "Delete.bmp", &TCatlMain1::TDeleteBtnClick},
      {&TEditBtn, "TEditBtn", "Edit Record", "Edit", "", &TCatlMain1::TEditBtnClick},
      {&TSaveBtn, "TSaveBtn", "Save Record", "Save", "SaveAs.bmp", &TCatlMain1::TSaveBtnClick},
      {&TCancelBtn, "TCancelBtn", "Cancel Changes", "Undo", "Undo.Bmp", &TCatlMain1::TCancelBtnClick},
      {&THelpBtn, "THelpBtn", "Help", "?", "Help.bmp", &TCatlMain1::HelpBtnClick},
  };
  for (const Tool& t : tools) {
    QToolButton* b = makeToolButton(this, t.name, QString::fromLatin1(t.hint), QString::fromLatin1(t.caption));
    // An empty picture name sets no property, so such a button has just its caption.
    if (*t.picture) b->setProperty("picture", QString::fromLatin1(t.picture));
    *t.field = b;
    bar->addWidget(b);
    // The slot is copied into the lambda because the table is local and gone by the time a button
    // is clicked.
    connect(b, &QToolButton::clicked, this, [this, slot = t.slot] { ui::guarded(this, [&] { (this->*slot)(); }); });
  }
  bar->addStretch();
  layout->addLayout(bar);

  auto* body = new QHBoxLayout;
  auto* form = new QFormLayout;
  const auto line = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  // Labels are numbered in the order they are made, so the seven rows below become Label1 to
  // Label7, the names InitColors lists. A label inserted between them shifts the numbers of those
  // after it.
  int labelNumber = 1;
  const auto label = [this, &labelNumber](const QString& caption) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(QStringLiteral("Label%1").arg(labelNumber++));
    return l;
  };
  Text1 = line("Text1");
  Text1->setMaxLength(50);
  Text2 = line("Text2");
  Text2->setReadOnly(true);
  Text3 = line("Text3");
  Text3->setMaxLength(150);
  Text4 = line("Text4");
  Text4->setMaxLength(150);
  Text5 = line("Text5");
  Text5->setMaxLength(50);
  // Kept hidden: it carries the row's FileType from showRow back to boxes().
  Text6 = line("Text6");
  Text6->hide();
  CMBPRIORITY = new QComboBox(this);
  CMBPRIORITY->setObjectName(QStringLiteral("CMBPRIORITY"));
  CMBPRIORITY->setEditable(true);
  // A typed priority is accepted as it stands but is not added to the drop-down list.
  CMBPRIORITY->setInsertPolicy(QComboBox::NoInsert);
  CMBPRIORITY->addItems(priorityTexts());
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  CHKUSEDESC = new QCheckBox(QStringLiteral("Use Description instead of File Location "), this);
  CHKUSEDESC->setObjectName(QStringLiteral("CHKUSEDESC"));
  form->addRow(label(QStringLiteral("File Name:")), Text1);
  form->addRow(label(QStringLiteral("File Location:")), Text2);
  form->addRow(label(QStringLiteral("File Description:")), Text3);
  form->addRow(label(QStringLiteral("File Icon Location:")), Text4);
  form->addRow(label(QStringLiteral("File Search Word:")), Text5);
  form->addRow(label(QStringLiteral("File Priority:")), CMBPRIORITY);
  form->addRow(label(QStringLiteral("File Comments:")), Memo1);
  form->addRow(QString(), CHKUSEDESC);
  body->addLayout(form, 2);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setMinimumSize(160, 120);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setScaledContents(false);
  // Neither QLabel nor QLineEdit has a double-click signal, so the picture and, below, Text2 and
  // Text4 are watched through eventFilter.
  Image1->installEventFilter(this);
  body->addWidget(Image1, 1);
  layout->addLayout(body, 1);
  for (QLineEdit* e : {Text2, Text4}) e->installEventFilter(this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OKBtn1 = addPushButton(this, buttons, "OKBtn1", QStringLiteral("OK"));
  CancelBtn = addPushButton(this, buttons, "CancelBtn", QStringLiteral("Cancel"));
  HelpBtn = addPushButton(this, buttons, "HelpBtn", QStringLiteral("Help"));
  layout->addLayout(buttons);
  connect(OKBtn1, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { OKBtn1Click(); }); });
  connect(CancelBtn, &QPushButton::clicked, this, &TCatlMain1::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TCatlMain1::HelpBtnClick);
  resize(720, 440);
}

void TCatlMain1::InitColors() {
  using colors::Kind;
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{Kind::HeaderPanel, {"Frame1"}},
       {Kind::PlainLabel, {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7"}},
       {Kind::Choice, {"CHKUSEDESC"}},
       {Kind::Entry, {"Text1", "Text2", "Text3", "Text4", "Text5", "Memo1"}},
       {Kind::List, {"CMBPRIORITY"}},
       {Kind::GlowButton, {"OKBtn1", "CancelBtn", "HelpBtn"}}},
      {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Text1", "Text2",
       "Text3", "Text4", "Text5", "Memo1", "CMBPRIORITY", "CHKUSEDESC", "OKBtn1", "CancelBtn",
       "HelpBtn"}};
  colors::applySchemeColoring(this, table, Globals1);
}

void TCatlMain1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Done before FormShow, which turns Auto off and gives its button the matching bulb; the other
  // way round, a bulb left on from the last showing could not be told from the current state.
  pictures::applyPictures(this);
  FormShow();
}

void TCatlMain1::hideEvent(QHideEvent* event) {
  // Closing drops what was not saved with the handle.
  records_.close();
  Globals1.FRMCATLMAIN_FLG = false;
  QDialog::hideEvent(event);
}

// Each showing starts afresh on the row last selected in Globals1, with Auto off. The picture is
// hidden first because GetRecord may show it again.
void TCatlMain1::FormShow() {
  Image1->hide();
  InitColors();
  GetRecord(Globals1.CATLSEL_LOCATION);
  auto_ = false;
  setBulb();
  Globals1.FRMCATLMAIN_FLG = true;
}

void TCatlMain1::setBulb() {
  AutoGoBtn->setProperty("picture", auto_ ? QStringLiteral("BulbOn.bmp") : QStringLiteral("BulbOff.bmp"));
  pictures::setPicture(AutoGoBtn, AutoGoBtn->property("picture").toString());
}

void TCatlMain1::GetRecord(const QString& location) {
  if (!records_.open(Globals1.CATALOG_FILE)) {
    // Nothing to edit: the boxes stay empty and say why.
    showRow();
    // Has to follow showRow, which writes Text2 as well and would wipe the message.
    Text2->setText(QStringLiteral("The Catalog %1 cannot be opened: %2")
                       .arg(Globals1.CATALOG_FILE, records_.lastError()));
    return;
  }
  // A blank location is not searched for; it leads to the first row, as does one that is not in
  // the catalog.
  if (location.trimmed().isEmpty() || !records_.locate(location)) records_.first();
  records_.edit();
  showRow();
  showPicture();
}

// Typing in the present row is handed over before the move. When the location is not found and no
// write failed, the boxes stay as they are and no message appears.
void TCatlMain1::LocateFile(const QString& location) {
  takeBoxes();
  afterMove(records_.locate(location));
}

void TCatlMain1::showRow() {
  const CatalogRow& r = records_.current();
  Text1->setText(r.FileName);
  Text2->setText(r.FileLocation);
  Text3->setText(r.FileDescription);
  Text4->setText(r.FileIcon);
  Text5->setText(r.FileKeyword);
  CMBPRIORITY->setEditText(r.FilePriority);
  Memo1->setPlainText(r.Comments);
  CHKUSEDESC->setChecked(r.UseDescription);
  Text6->setText(r.FileType);
}

// Starts from the current row so that columns without a box keep their values when the row is
// written.
CatalogRow TCatlMain1::boxes() const {
  CatalogRow r = records_.current();
  r.FileName = Text1->text();
  r.FileLocation = Text2->text();
  r.FileDescription = Text3->text();
  r.FileIcon = Text4->text();
  r.FileKeyword = Text5->text();
  r.FilePriority = CMBPRIORITY->currentText();
  r.Comments = Memo1->toPlainText();
  r.UseDescription = CHKUSEDESC->isChecked();
  r.FileType = Text6->text();
  return r;
}

// Outside Edit and Insert the boxes are ignored. That is why a handler that puts a new value in a
// box calls records_.edit() as well.
void TCatlMain1::takeBoxes() {
  if (records_.state() == CatalogRecords::State::Edit ||
      records_.state() == CatalogRecords::State::Insert)
    records_.setPending(boxes());
}

// Called by records_ before it writes; false stops the write. A blank icon is accepted, anything
// else must name an existing file, so a folder is refused. The path is tested without its outer
// spaces, but the row itself is not changed.
bool TCatlMain1::ADODataSet1BeforePost(const CatalogRow& row) {
  const QString icon = row.FileIcon.trimmed();
  if (icon.isEmpty() || QFileInfo(icon).isFile()) return true;
  // Nothing is written and the typing stays, so the user can mend the icon box.
  ui::information(this, applicationTitle(), kBadIcon);
  Text4->setFocus();
  return false;
}

// Called after save() has succeeded. It locks the location box again, which Text2DblClick may have
// opened for typing.
void TCatlMain1::ADODataSet1AfterPost() {
  Text2->setReadOnly(true);
  emit rowSaved();
}

// Tells a failed write from a move that merely had nowhere to go: an empty writeFailure shows
// nothing and returns false.
bool TCatlMain1::tellWriteFailure() {
  const QString why = records_.writeFailure();
  if (why.isEmpty()) return false;
  ui::warning(this, applicationTitle(),
              QStringLiteral("The Record was not saved in the Catalog %1: %2. What you typed is "
                             "still in the window.")
                  .arg(records_.path(), why));
  return true;
}

// Common end of every move. If it failed, the boxes are not refilled, so the typing survives. If
// it worked, the new row is put in edit state at once, so the user can type without pressing Edit.
void TCatlMain1::afterMove(bool moved) {
  if (!moved) {
    tellWriteFailure();
    return;
  }
  records_.edit();
  showRow();
  Image1->hide();
  if (records_.current().FileType.trimmed() == u"Picture") showPicture();
}

// The old picture and its path are cleared before the job starts, so an empty shownPicture_ means
// that nothing has been loaded for this call yet. Rows of another type, or whose file is gone,
// leave the label blank.
void TCatlMain1::showPicture() {
  Image1->show();
  shownPicture_.clear();
  Image1->clear();
  const QString path = records_.current().FileLocation;
  if (records_.current().FileType.trimmed() != u"Picture" || !QFileInfo(path).isFile()) return;
  // Takes the larger of each side, so a label of 300x90 asks for 300x120.
  const QSize size = Image1->size().expandedTo(QSize(160, 120));
  // The worker gets copies of the path and size and touches neither the window nor records_. It
  // returns a QImage, since a QPixmap belongs to the window's thread.
  pictureJob_.setFuture(QtConcurrent::run([path, size] {
    QImage image = readAtSize(path, size);
    image.setText(QStringLiteral("path"), path);
    return image;
  }));
}

void TCatlMain1::AutoGoBtnClick() {
  auto_ = !auto_;
  setBulb();
}

void TCatlMain1::PrintBtnClick() {
  if (QWidget* print = host_.tools().CatlPrnt1) {
    print->show();
    print->raise();
  }
}

// In these four the boxes must be handed over before the move, because afterMove ends by filling
// them from the new row.
void TCatlMain1::TFirstBtnClick() { takeBoxes(); afterMove(records_.first()); }
void TCatlMain1::TPreviousBtnClick() { takeBoxes(); afterMove(records_.prior()); }
void TCatlMain1::TNextBtnClick() { takeBoxes(); afterMove(records_.next()); }
void TCatlMain1::TLastBtnClick() { takeBoxes(); afterMove(records_.last()); }

void TCatlMain1::TAddBtnClick() {
  takeBoxes();
  records_.insert();
  // The state shows whether the insert took place. If it did not, the boxes keep what was typed
  // and the reason is told.
  if (records_.state() == CatalogRecords::State::Insert) showRow();
  else tellWriteFailure();
}

// The question names the file as it stands in the box, which may differ from the stored name. The
// typing is not handed over, as the row is to go anyway. After a removal the row records_ then
// stands on is opened for editing.
void TCatlMain1::TDeleteBtnClick() {
  if (ui::question(this, applicationTitle(),
                   QStringLiteral("Do You want to Delete Record - ") + Text1->text() +
                       QStringLiteral(" ?")) != QMessageBox::Yes)
    return;
  if (records_.remove()) {
    records_.edit();
    showRow();
  } else if (!records_.writeFailure().isEmpty()) {
    ui::warning(this, applicationTitle(),
                QStringLiteral("The Record was not deleted from the Catalog %1: %2.")
                    .arg(records_.path(), records_.writeFailure()));
  }
}

void TCatlMain1::TEditBtnClick() {
  takeBoxes();
  records_.edit();
}

void TCatlMain1::TSaveBtnClick() {
  takeBoxes();
  if (!records_.save()) {
    tellWriteFailure();
    return;
  }
  ADODataSet1AfterPost();
  showRow();
}

// Does not call takeBoxes, which would hand over the very typing that is to be dropped; showRow
// then puts the row's values back.
void TCatlMain1::TCancelBtnClick() {
  records_.cancel();
  Text2->setReadOnly(true);
  showRow();
}

// The box is read-only until a file is chosen here, and then can be typed in until the next save
// or cancel. The choice goes only into the box; records_ gets it with the next takeBoxes.
void TCatlMain1::Text2DblClick() {
  const QString chosen = ui::prompter().openFileName(this, QString(), QString(), locationFilter_);
  if (chosen.isEmpty()) return;
  Text2->setReadOnly(false);
  records_.edit();
  Text2->setText(chosen);
}

void TCatlMain1::Text4DblClick() {
  // The filter is a member that Text2DblClick also uses, so the value set here still applies when
  // a file location is chosen later.
  locationFilter_ = QStringLiteral("All Files (*)");
  const QString chosen = ui::prompter().openFileName(this, QString(), QString(), locationFilter_);
  if (chosen.isEmpty()) return;
  records_.edit();
  Text4->setText(chosen);
}

// With fitPicture_ true the picture is shown centred at the size it was read; with it false, it is
// stretched over the whole label without keeping its proportions.
void TCatlMain1::Image1DblClick() {
  fitPicture_ = !fitPicture_;
  Image1->setScaledContents(!fitPicture_);
}

// Saving has to come before close(), since hiding the window closes records_ and drops unsaved
// changes. A failed save therefore leaves the window open. An unchanged row closes it without
// writing or emitting rowSaved.
void TCatlMain1::OKBtn1Click() {
  takeBoxes();
  if (records_.dirty()) {
    if (!records_.save()) {
      tellWriteFailure();
      return;
    }
    ADODataSet1AfterPost();
  }
  close();
}

void TCatlMain1::CancelBtnClick() { close(); }

void TCatlMain1::HelpBtnClick() {
  host_.ShowHelpPage(QStringLiteral("Maintaining_Catalog_Information.htm"));
}

// Moves the window over to the new file at the same path, keeping the user's place by
// FileLocation. The typing and the row are remembered before the close, which would drop them.
// Only an edit of an existing row counts as pending, not a new record being inserted.
void TCatlMain1::catalogReplaced(const QString& path) {
  if (!isVisible() || records_.path() != path) return;
  takeBoxes();
  const bool pending = records_.dirty() && records_.state() == CatalogRecords::State::Edit;
  const CatalogRow kept = records_.current();
  records_.close();
  if (!records_.open(path)) {
    showRow();
    return;
  }
  // Without a matching row there is nothing to apply the edit to, so the first row is shown
  // instead.
  if (!records_.locate(kept.FileLocation)) {
    records_.first();
    records_.edit();
    showRow();
    return;
  }
  records_.edit();
  if (pending) {
    // The whole remembered row is written, so its values replace those of the new file also in the
    // fields the user did not touch.
    records_.setPending(kept);
    if (records_.save()) ADODataSet1AfterPost();
    else tellWriteFailure();
  }
  showRow();
}

bool TCatlMain1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == Text2) ui::guarded(this, [this] { Text2DblClick(); });
    else if (watched == Text4) ui::guarded(this, [this] { Text4DblClick(); });
    else if (watched == Image1) Image1DblClick();
    else return QDialog::eventFilter(watched, event);
    // Returning true ends the event here, so the line edits do not also select a word on the
    // double-click.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vardex::catalog
