/*
 * Builds the four pages of the print dialog and fills them from the shared state whenever FormShow
 * runs. FormShow picks the page by the main window's tab and the file-kind flags, and calls the
 * loaders, which leave a picture, a text or an open table in the widgets and members that a later
 * print reads. The scroll bars resize or move the preview picture, with the 100% lengths that
 * FormShow stores. The field lists choose what is printed of a table. While a print runs, run_ is
 * set, and Cancel then stops the run instead of closing the window.
 */
#include "brontel/print/TPrintFle1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "brontel/app/Controls.h"
#include "brontel/app/SecretSettings.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "platform/db/Connection.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

const QString TITLE = QStringLiteral("Print Files");
constexpr int kPanelW = 275, kPanelH = 291;

QLabel* caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// A file the dialog may read: a regular file, so a FIFO or device never blocks the window.
void requireRegularFile(const QString& path) {
  // A missing path fails here too, with the same message; a link to a regular file passes.
  if (!QFileInfo(path).isFile())
    throw std::runtime_error(QStringLiteral("%1 is not a file that can be printed.").arg(path).toStdString());
}

}  // namespace

TPrintFle1::TPrintFle1(TabHost& host, QWidget* parent) : QDialog(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("PrintFle1"));
  setWindowTitle(TITLE);
  setModal(false);
  auto* column = new QVBoxLayout(this);
  pages_ = makeNamed<QTabWidget>(this, "TabControl1");
  column->addWidget(pages_, 1);
  // The tabs are added in the order of the Page enum, because activePage and setActivePage convert
  // between Page and tab index by a plain cast. pages_ has to exist first, since each builder adds
  // its own tab to it.
  buildPicturesPage();
  buildTextPage();
  buildDatabasePage();
  buildFolderPage();

  progress_ = makeNamed<QLabel>(this, "ProgressLbl");
  column->addWidget(progress_);
  auto* buttons = new QHBoxLayout;
  OKBtn_ = makeButton(this, "OKBtn", QStringLiteral("OK"), QStringLiteral("Print"));
  CancelBtn_ = makeButton(this, "CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Window"));
  HelpBtn_ = makeButton(this, "HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with printing in Brontel Express"));
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn_, CancelBtn_, HelpBtn_}) buttons->addWidget(b);
  column->addLayout(buttons);
  connect(OKBtn_, &QPushButton::clicked, this, &TPrintFle1::OKBtnClick);
  connect(CancelBtn_, &QPushButton::clicked, this, &TPrintFle1::CancelBtnClick);
  connect(HelpBtn_, &QPushButton::clicked, this, &TPrintFle1::HelpBtnClick);
}

// Members are destroyed in reverse order of declaration, so table_ goes before the connection_ it
// was opened from. Defined here because the header only forward-declares both types, and
// unique_ptr needs them complete to delete them.
TPrintFle1::~TPrintFle1() = default;

void TPrintFle1::buildPicturesPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("PicturesPage"));
  auto* grid = new QGridLayout(page);
  Panel1_ = makeNamed<QFrame>(page, "Panel1");
  Panel1_->setToolTip(QStringLiteral("Print Page Preview"));
  Panel1_->setFixedSize(kPanelW, kPanelH);
  Panel1_->setFrameShape(QFrame::Box);
  // The #Panel1 selector keeps the white background to the frame itself; a rule without a selector
  // would also reach the labels inside it.
  Panel1_->setStyleSheet(QStringLiteral("#Panel1 { background: white; }"));
  Label1_ = makeNamed<QLabel>(Panel1_, "Label1");
  Label1_->setGeometry(10, 8, kPanelW - 20, 30);
  Label1_->setAlignment(Qt::AlignCenter);
  Image1_ = makeNamed<QLabel>(Panel1_, "Image1");
  Image1_->setScaledContents(true);
  // The panel has no layout, so the handlers can place the picture freely. It starts centred: 20 +
  // 235 + 20 is the panel width of 275. Its lower edge, 44 + 200 = 244, stays above Label2_, which
  // starts at 291 - 40 = 251.
  Image1_->setGeometry(20, 44, 235, 200);
  Label2_ = makeNamed<QLabel>(Panel1_, "Label2");
  Label2_->setGeometry(10, kPanelH - 40, kPanelW - 20, 30);
  VScrollBar_ = makeNamed<QScrollBar>(page, "VScrollBar", Qt::Vertical);
  HScrollBar_ = makeNamed<QScrollBar>(page, "HScrollBar", Qt::Horizontal);
  // Both bars count in percent of their own length, not in pixels; the handlers do the conversion.
  for (QScrollBar* bar : {VScrollBar_, HScrollBar_}) {
    bar->setRange(0, 100);
    bar->setValue(95);
  }
  // Each bar is as long as the panel side it runs along. FormShow takes these lengths as 100%, so
  // changing them changes how far the picture can grow or move.
  VScrollBar_->setFixedHeight(kPanelH);
  HScrollBar_->setFixedWidth(kPanelW);
  grid->addWidget(Panel1_, 0, 0);
  grid->addWidget(VScrollBar_, 0, 1);
  grid->addWidget(HScrollBar_, 1, 0);

  auto* side = new QVBoxLayout;
  auto* select = makeNamed<QGroupBox>(page, "GroupBox1", QStringLiteral(" Select "));
  auto* selectRow = new QHBoxLayout(select);
  RDSIZE_ = makeNamed<QRadioButton>(select, "RDSIZE", QStringLiteral("Size"));
  RDPOS_ = makeNamed<QRadioButton>(select, "RDPOS", QStringLiteral("Position"));
  RDSIZE_->setChecked(true);
  selectRow->addWidget(RDSIZE_);
  selectRow->addWidget(RDPOS_);
  side->addWidget(select);
  side->addWidget(caption(page, QStringLiteral("Enter Picture Title:")));
  Edit1_ = makeNamed<QLineEdit>(page, "Edit1");
  side->addWidget(Edit1_);
  side->addWidget(caption(page, QStringLiteral("Enter Picture Description:")));
  Edit2_ = makeNamed<QLineEdit>(page, "Edit2");
  side->addWidget(Edit2_);
  side->addWidget(caption(page, QStringLiteral("Select Font Size:")));
  SpinBox1_ = makeNamed<QSpinBox>(page, "SpinBox1");
  SpinBox1_->setRange(2, 7);
  SpinBox1_->setValue(3);
  SpinBox1_->setToolTip(QStringLiteral("Select Font Size on Printout."));
  side->addWidget(SpinBox1_);
  side->addStretch(1);
  grid->addLayout(side, 0, 2, 2, 1);
  pages_->addTab(page, QStringLiteral("Pictures"));

  // Connected only after the starting values are set, so that building the page runs none of these
  // handlers.
  connect(VScrollBar_, &QScrollBar::valueChanged, this, &TPrintFle1::VScrollBarChange);
  connect(HScrollBar_, &QScrollBar::valueChanged, this, &TPrintFle1::HScrollBarChange);
  connect(RDSIZE_, &QRadioButton::clicked, this, &TPrintFle1::RDSIZEClick);
  connect(RDPOS_, &QRadioButton::clicked, this, &TPrintFle1::RDPOSClick);
  connect(SpinBox1_, &QSpinBox::valueChanged, this, &TPrintFle1::SpinBox1Change);
  connect(Edit1_, &QLineEdit::textChanged, this, &TPrintFle1::Edit1Change);
  connect(Edit2_, &QLineEdit::textChanged, this, &TPrintFle1::Edit2Change);
}

void TPrintFle1::buildTextPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TextPage"));
  auto* column = new QVBoxLayout(page);
  Edit3_ = makeNamed<QLineEdit>(page, "Edit3");
  Edit3_->setReadOnly(true);
  // Left editable: a print takes its lines from this memo and not from the file, so text changed
  // here is printed as changed while the file stays as it was.
  Memo1_ = makeNamed<QPlainTextEdit>(page, "Memo1");
  Memo1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  column->addWidget(Edit3_);
  column->addWidget(Memo1_, 1);
  pages_->addTab(page, QStringLiteral("Text/Documents"));
}

void TPrintFle1::buildDatabasePage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("DatabasePage"));
  auto* grid = new QGridLayout(page);
  Edit4_ = makeNamed<QLineEdit>(page, "Edit4");
  Edit4_->setReadOnly(true);
  Grid1_ = makeNamed<QTableView>(page, "Grid1");
  Grid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListBox1_ = makeNamed<QListWidget>(page, "ListBox1");
  ListBox2_ = makeNamed<QListWidget>(page, "ListBox2");
  const auto imageButton = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon) {
    auto* b = makeNamed<QToolButton>(page, name);
    b->setToolTip(hint);
    b->setIcon(style()->standardIcon(icon));
    b->setIconSize(QSize(28, 28));
    b->setAutoRaise(true);
    // Drawn at half opacity, fully opaque while the mouse is over it.
    auto* effect = new QGraphicsOpacityEffect(b);
    effect->setOpacity(0.5);
    b->setGraphicsEffect(effect);
    // Without the filter, eventFilter would not see the mouse enter and leave the button, and it
    // would stay at half opacity.
    b->installEventFilter(this);
    return b;
  };
  SelBtn_ = imageButton("SelBtn", QStringLiteral("Select Field"), QStyle::SP_ArrowRight);
  DelBtn_ = imageButton("DelBtn", QStringLiteral("Delete Selected Field"), QStyle::SP_ArrowLeft);
  DelAllBtn_ = imageButton("DelAllBtn", QStringLiteral("Delete all Selected Fields"), QStyle::SP_TrashIcon);
  Memo2_ = makeNamed<QPlainTextEdit>(page, "Memo2");
  Memo2_->hide();
  auto* buttons = new QVBoxLayout;
  buttons->addStretch(1);
  for (QToolButton* b : {SelBtn_, DelBtn_, DelAllBtn_}) buttons->addWidget(b);
  buttons->addStretch(1);
  grid->addWidget(Edit4_, 0, 0, 1, 3);
  grid->addWidget(Grid1_, 1, 0, 1, 3);
  grid->addWidget(caption(page, QStringLiteral("Database Fields")), 2, 0);
  grid->addWidget(caption(page, QStringLiteral("Selected Fields to Print")), 2, 2);
  grid->addWidget(ListBox1_, 3, 0);
  grid->addLayout(buttons, 3, 1);
  grid->addWidget(ListBox2_, 3, 2);
  pages_->addTab(page, QStringLiteral("Database"));
  connect(SelBtn_, &QToolButton::clicked, this, &TPrintFle1::SelBtnClick);
  connect(DelBtn_, &QToolButton::clicked, this, &TPrintFle1::DelBtnClick);
  connect(DelAllBtn_, &QToolButton::clicked, this, &TPrintFle1::DelAllBtnClick);
}

void TPrintFle1::buildFolderPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("FolderSearchPage"));
  auto* column = new QVBoxLayout(page);
  column->addWidget(caption(page, QStringLiteral("Print All Locations of a Selected File")));
  Label8_ = makeNamed<QLabel>(page, "Label8");
  Label8_->setFrameShape(QFrame::Panel);
  column->addWidget(Label8_);
  column->addWidget(caption(page, QStringLiteral("- OR -")));
  column->addWidget(caption(page, QStringLiteral("Print All Locations of Selected File Types")));
  CMBFILTER_ = makeNamed<QComboBox>(page, "CMBFILTER");
  CMBFILTER_->setToolTip(QStringLiteral("Select File Type of files to print"));
  column->addWidget(CMBFILTER_);
  auto* group = makeNamed<QGroupBox>(page, "GroupBox2", QStringLiteral(" Select Single File or File Type/Types"));
  auto* row = new QHBoxLayout(group);
  RDFILE_ = makeNamed<QRadioButton>(group, "RDFILE", QStringLiteral("Select Single File"));
  RDTYPES_ = makeNamed<QRadioButton>(group, "RDTYPES", QStringLiteral("Select File Type/Types"));
  RDTYPES_->setChecked(true);
  row->addWidget(RDFILE_);
  row->addWidget(RDTYPES_);
  column->addWidget(group);
  column->addStretch(1);
  pages_->addTab(page, QStringLiteral("Folder Search"));
}

// The cast holds because the constructor adds one tab per Page value, in the same order.
TPrintFle1::Page TPrintFle1::activePage() const { return static_cast<Page>(pages_->currentIndex()); }

void TPrintFle1::setActivePage(Page page) { pages_->setCurrentIndex(int(page)); }

// ---- showing ----

void TPrintFle1::FormShow() {
  // Each step is caught on its own: a file that cannot be loaded is reported and the rest of the
  // set-up still runs.
  const auto step = [this](const auto& body) {
    try {
      body();
    } catch (const std::exception& e) {
      ui::warning(this, TITLE, QString::fromUtf8(e.what()));
    }
  };
  // Each showing starts again from the program's font factor; a later change of the spin box
  // replaces it for this dialog.
  MULTPLYFONT = state_.MULTPLYFONT;
  CMBFILTER_->clear();
  // mid stops at the end of the list, so a TOTAL_FILTERS above the number of labels does no harm.
  CMBFILTER_->addItems(state_.FILELABEL_ARR.mid(0, state_.TOTAL_FILTERS));
  CMBFILTER_->setCurrentIndex(CMBFILTER_->count() > 0 ? 0 : -1);
  RDTYPES_->setChecked(true);
  const QString path = state_.PRINT_PATH;
  const TabHost::Tab tab = host_.currentTab();
  if (tab == TabHost::Tab::Folders) host_.DetermineMedia(common::upperExtension(path));
  // The three tests from here on are not exclusive. Each that holds loads its page, and the last
  // one decides which page is in front: on the Photos tab with TEXTFILE_FLG set, both loaders run
  // and Text/Documents is shown.
  if (tab == TabHost::Tab::Photos || state_.IMAGEFILE_FLG) {
    step([&] { loadPicture(path); });
    // Setting the two edits also fills the captions on the preview, through Edit1Change and
    // Edit2Change.
    Edit1_->setText(QStringLiteral("Picture of ") + path);
    Edit2_->setText(path + QStringLiteral(" Description"));
    // The bar lengths in pixels, 291 and 275, are what the scroll handlers multiply by the
    // percentage.
    WKHEIGHT = VScrollBar_->height();
    WKWIDTH = HScrollBar_->width();
    RDSIZE_FLG = true;
    RDPOS_FLG = false;
    setActivePage(Pictures);
  }
  if (tab == TabHost::Tab::Documents || state_.TEXTFILE_FLG) {
    step([&] { loadText(path); });
    Edit3_->setText(path);
    setActivePage(TextDocuments);
  }
  if (tab == TabHost::Tab::Database || state_.DATABASE_FLG) {
    if (!path.isEmpty() && QFileInfo::exists(path)) {
      // loadTable only appends field names, so the lists have to be emptied before it or the
      // fields of two tables would mix.
      ListBox1_->clear();
      ListBox2_->clear();
      Edit4_->setText(path);
      step([&] { loadTable(path); });
    }
    setActivePage(Database);
  }
  // A blank path overrides whatever page was chosen above, since only a listing by file type can
  // do without a current file.
  if (path.trimmed().isEmpty()) {
    setActivePage(FolderSearch);
  } else {
    Label8_->setText(path);
    // With "/" as the delimiter, "/pics/a.jpg" has its last one at 5, and the text from 6 on is
    // "a.jpg". Without a delimiter lastIndexOf gives -1, so the whole path is taken.
    SELECTED_FILE = path.mid(path.lastIndexOf(state_.FILE_DELIM2) + 1);
  }
}

void TPrintFle1::loadPicture(const QString& path) {
  requireRegularFile(path);
  QImageReader reader(path);
  // Applies the orientation stored in the file while reading, so that the width and height
  // FitPreviewImage compares are those of the picture as seen.
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull())
    throw std::runtime_error(
        QStringLiteral("%1 cannot be shown as a picture: %2").arg(path, reader.errorString()).toStdString());
  // picture_ keeps the full resolution for the print; the label only scales its pixmap for the
  // preview. It has to be assigned before FitPreviewImage, which limits the preview by its size.
  picture_ = std::move(image);
  Image1_->setPixmap(QPixmap::fromImage(picture_));
  FitPreviewImage();
}

void TPrintFle1::loadText(const QString& path) {
  // Cleared before anything can throw, so a file that cannot be read leaves an empty memo and not
  // the text of the file before it.
  Memo1_->clear();
  requireRegularFile(path);
  QStringList lines;
  QString error;
  if (!common::readTextLines(path, &lines, &error))
    throw std::runtime_error(QStringLiteral("%1 cannot be read: %2").arg(path, error).toStdString());
  Memo1_->setPlainText(lines.join(u'\n'));
}

void TPrintFle1::loadTable(const QString& path) {
  // Torn down from the user to the owner: the grid lets go of the model, then the table goes, then
  // the connection it came from. The grid does not own its model, so resetting table_ first would
  // pull it from under the view.
  Grid1_->setModel(nullptr);
  table_.reset();
  connection_.reset();
  requireRegularFile(path);
  const QString ext = common::upperExtension(path);
  // For a .DB file the folder is the database and the file is one of its tables. .FDB and .GDB
  // files also need the stored user, password and server and the path of the client library. Any
  // other file is described by its path alone. The result is kept in tableParams_, because a print
  // request carries it along.
  if (ext == QLatin1String(".DB"))
    tableParams_ = {QStringLiteral("DriverID=ODBC"), QStringLiteral("Database=") + common::folderOf(path)};
  else if (ext == QLatin1String(".FDB") || ext == QLatin1String(".GDB"))
    tableParams_ = db::paramsForFile(path, host_.secrets().value(Secret::DatabaseUser),
                                     host_.secrets().value(Secret::DatabasePassword),
                                     host_.secrets().value(Secret::DatabaseServer), state_.FBCLNT_PATH);
  else
    tableParams_ = db::paramsForFile(path);
  db::Refusal why;
  connection_ = db::connect(tableParams_, &why);
  if (!connection_)
    throw std::runtime_error(QStringLiteral("%1 cannot be opened as a table: %2").arg(path, why.message).toStdString());
  // The table the Database tab shows for this file, else the first one.
  QString name;
  if (state_.DATABASE_FILE == path) name = host_.openTableName();
  // A name the connection does not list is replaced by its first table. When it lists none, the
  // name from the Database tab is kept, and the file name is tried if there is no such name
  // either.
  const QStringList names = connection_->tables();
  if (!names.isEmpty() && !names.contains(name)) name = names.first();
  if (name.isEmpty()) name = common::fileNameOf(path);
  QString error;
  table_ = connection_->open(name, &error);
  if (!table_) throw std::runtime_error(QStringLiteral("%1: %2").arg(path, error).toStdString());
  for (const db::Column& c : table_->columns()) ListBox1_->addItem(c.name);
  Grid1_->setModel(table_.get());
  // Only possible after setModel, as the grid has no columns before it.
  for (int c = 0; c < table_->columnCount(); ++c) Grid1_->setColumnWidth(c, 100);
}

// ---- picture page ----

void TPrintFle1::setPictureGeometry(int x, int y, int w, int h) {
  // At least one pixel each way: the vertical bar at 0 asks for a height of 0 - 25 = -25, which
  // becomes 1.
  Image1_->setGeometry(x, y, std::max(1, w), std::max(1, h));
}

// Limits the preview to the picture's own size, each side on its own, and centres it across the
// panel. A 100 x 80 picture in the 235 x 200 frame becomes 100 x 80 at x = (275 - 100) / 2 = 87,
// with y unchanged. Proportions are not kept: 100 x 400 is shown as 100 x 200.
void TPrintFle1::FitPreviewImage() {
  // While this is set, HScrollBarChange returns without touching the picture.
  SKIP_FLG = true;
  QRect g = Image1_->geometry();
  if (!picture_.isNull()) {
    if (g.height() > picture_.height()) g.setHeight(picture_.height());
    if (g.width() > picture_.width()) g.setWidth(picture_.width());
  }
  setPictureGeometry((Panel1_->width() - g.width()) / 2, g.y(), g.width(), g.height());
  SKIP_FLG = false;
}

// Looks only at the top left corner and puts it back at its starting place, 20 across or 44 down.
// The size stays, so a large picture can still run past the right or lower edge, where the panel
// clips it.
void TPrintFle1::keepPictureInPanel() {
  QRect g = Image1_->geometry();
  if (g.x() > Panel1_->width() || g.x() < 0) g.moveLeft(20);
  if (g.y() > Panel1_->height() || g.y() < 0) g.moveTop(44);
  Image1_->setGeometry(g);
}

void TPrintFle1::VScrollBarChange() {
  // At 95 of 100 with a length of 291 this is 276 - 25 = 251, used as the height or as the top
  // edge. At 5 it is 14 - 25 = -11: as a height it becomes 1, as a top edge keepPictureInPanel
  // turns it into 44.
  const int a = static_cast<int>(std::trunc(WKHEIGHT * VScrollBar_->value() / 100.0)) - 25;
  const QRect g = Image1_->geometry();
  if (RDSIZE_FLG)
    setPictureGeometry(g.x(), g.y(), g.width(), a);
  else if (RDPOS_FLG)
    Image1_->move(g.x(), a);
  keepPictureInPanel();
}

void TPrintFle1::HScrollBarChange() {
  if (SKIP_FLG) return;
  // Runs from 0 to 275, the panel width, so a moved picture needs no correction afterwards as it
  // does in the vertical handler. A value of 50 gives 137.
  const int a = static_cast<int>(std::trunc(WKWIDTH * HScrollBar_->value() / 100.0));
  const QRect g = Image1_->geometry();
  if (RDSIZE_FLG)
    setPictureGeometry(g.x(), g.y(), a, g.height());
  else if (RDPOS_FLG)
    Image1_->move(a, g.y());
}

void TPrintFle1::RDSIZEClick() {
  RDSIZE_FLG = true;
  RDPOS_FLG = false;
}

// RDSIZE_FLG has to be cleared too: the scroll handlers test it first, so if it stayed set they
// would go on resizing.
void TPrintFle1::RDPOSClick() {
  RDPOS_FLG = true;
  RDSIZE_FLG = false;
}

// Used by picture, text and table prints; a folder listing takes the shared factor instead.
void TPrintFle1::SpinBox1Change() { MULTPLYFONT = SpinBox1_->value(); }
void TPrintFle1::Edit1Change() { Label1_->setText(Edit1_->text()); }
void TPrintFle1::Edit2Change() { Label2_->setText(Edit2_->text()); }

// ---- fields of a table ----

void TPrintFle1::SelBtnClick() {
  QListWidgetItem* item = ListBox1_->currentItem();
  if (!item) return;
  // A field is taken once at most. One that is already chosen is not added again, but the
  // selection still moves on.
  if (ListBox2_->findItems(item->text(), Qt::MatchExactly).isEmpty()) ListBox2_->addItem(item->text());
  const int row = ListBox1_->currentRow();
  // Moving to the next row lets repeated clicks take over field after field; on the last row the
  // selection stays.
  if (row < ListBox1_->count() - 1) ListBox1_->setCurrentRow(row + 1);
}

// takeItem hands the item over to the caller, so it has to be deleted here. With no current row it
// returns null, and deleting null does nothing.
void TPrintFle1::DelBtnClick() { delete ListBox2_->takeItem(ListBox2_->currentRow()); }

// An empty list does not mean an empty print: tableRequest then takes every field.
void TPrintFle1::DelAllBtnClick() { ListBox2_->clear(); }

bool TPrintFle1::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == SelBtn_ || watched == DelBtn_ || watched == DelAllBtn_) &&
      (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    // The cast from QObject is valid because watched is one of the three buttons; a button without
    // an opacity effect is passed over.
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(static_cast<QWidget*>(watched)->graphicsEffect()))
      effect->setOpacity(event->type() == QEvent::Enter ? 1.0 : 0.5);
  }
  // The event is only observed, not consumed, so the button still gets it for its own hover
  // drawing.
  return QDialog::eventFilter(watched, event);
}

// ---- buttons ----

void TPrintFle1::HelpBtnClick() {
  // Set before the call, so it already holds when the main window's help handler runs.
  state_.FRMPRINT_FLG = true;
  host_.mnuHelpContClick();
}

void TPrintFle1::CancelBtnClick() {
  // The first click during a print only asks it to stop and leaves the window open. run_ stays set
  // until runFinished clears it; from then on a click closes the window.
  if (run_) {
    run_->stop();
    progress_->setText(QStringLiteral("Stopping..."));
    return;
  }
  close();
}

void TPrintFle1::closeEvent(QCloseEvent* event) {
  // A running print goes on; the dialog only hides.
  QDialog::closeEvent(event);
}

}  // namespace brontel
