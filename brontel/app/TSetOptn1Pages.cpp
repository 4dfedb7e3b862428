// The options dialog's pages and their controls.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "brontel/app/ColorControls.h"
#include "brontel/app/Controls.h"
#include "brontel/app/OptionsChoices.h"
#include "brontel/app/TSetOptn1.h"
#include "brontel/app/TTamsel1.h"
#include "brontel/share/LanOptions.h"
#include "brontel/app/TetheringShare.h"
#include "platform/cds/TableModel.h"

namespace brontel {

namespace {

// Makes a caption owned by its parent, so callers can hand the result straight to a layout without
// keeping a pointer.
QLabel* label(QWidget* parent, const QString& text, bool wrap = false) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(wrap);
  return l;
}

}  // namespace

QLineEdit* TSetOptn1::pathField(QWidget* parent, const char* name, const QString& hint) {
  auto* e = makeNamed<QLineEdit>(parent, name);
  e->setToolTip(hint);
  // Double clicks reach the dialog's eventFilter, which tells the fields apart by pointer. A new
  // path field therefore needs its own branch there, or its double click does nothing special.
  e->installEventFilter(this);
  return e;
}

// Returns the scroll area and not the inner page. That matters because optionsPage_ is compared
// with the tab widget's current widget in OKBtnClick and passed to setCurrentWidget in pathsFit,
// and both need the widget that is really the tab.
QWidget* TSetOptn1::buildOptionsPage() {
  // The peer list, Connect and the access code come from the network sharing; the rest of the
  // page is built around them.
  const LanOptionControls lan = makeLanOptions(main_, pages_);
  QWidget* page = lan.page;
  CMBUSERS_ = lan.CMBUSERS;
  // currentIndexChanged is raised by code as well as by the user, so filling the peer box can also
  // reach CMBUSERSChange.
  connect(lan.CMBUSERS, &QComboBox::currentIndexChanged, this, &TSetOptn1::CMBUSERSChange);
  connect(lan.ConnectBtn, &QPushButton::clicked, this, &TSetOptn1::ConnectBtnClick);
  if (main_.tethering()) main_.tethering()->setPeerBox(lan.CMBUSERS);
  // The cast is unchecked: makeLanOptions must give its page a QVBoxLayout, or the calls on column
  // are undefined behaviour.
  auto* column = static_cast<QVBoxLayout*>(page->layout());
  column->setSpacing(3);

  // Above the network part: capacity, start folder and start lists.
  auto* top = new QVBoxLayout;
  top->addWidget(label(page, QStringLiteral("Select Maximum Folders to Search:")));
  CMBLFDRCNT_ = makeNamed<QComboBox>(page, "CMBLFDRCNT");
  // A position in this box is what capacityAt and capacityPosition translate, so the entries must
  // keep the order of capacityEntries().
  CMBLFDRCNT_->addItems(capacityEntries());
  CMBLFDRCNT_->setToolTip(QStringLiteral("Maximum number of Folders to Search before stopping"));
  top->addWidget(CMBLFDRCNT_);
  top->addWidget(label(page, QStringLiteral("Startup Folder:")));
  Edit14_ = pathField(page, "Edit14",
                      QStringLiteral("Folder to display pictures as thumbnails - Double Click to locate"));
  top->addWidget(Edit14_);
  top->addWidget(label(page, QStringLiteral("Startup Music Playlist:")));
  CMBMPLST_ = makeNamed<QComboBox>(page, "CMBMPLST");
  top->addWidget(CMBMPLST_);
  top->addWidget(label(page, QStringLiteral("Startup Photo Album:")));
  CMBPALBM_ = makeNamed<QComboBox>(page, "CMBPALBM");
  top->addWidget(CMBPALBM_);
  // Index 0 puts this block above the network controls already in the layout.
  column->insertLayout(0, top);

  // Below it: name, folders, colours, boxes, print font, cloud folder.
  auto* rest = new QVBoxLayout;
  rest->addWidget(label(page, QStringLiteral("Enter User Name to appear to other Computers and Devices"), true));
  Edit12_ = makeNamed<QLineEdit>(page, "Edit12");
  Edit12_->setToolTip(QStringLiteral("Enter the name you want to show on other computers on the LAN"));
  rest->addWidget(Edit12_);
  rest->addWidget(label(page, QStringLiteral("Save Media To: Folder - Double Click to Locate")));
  Edit13_ = pathField(page, "Edit13",
                      QStringLiteral("Folder where photos or files are saved when sent to you."));
  rest->addWidget(Edit13_);
  rest->addWidget(label(page, QStringLiteral("Select Folder with Firebird Server FBClient.dll")));
  Edit17_ = pathField(page, "Edit17", QStringLiteral("Folder containing Firebird Server"));
  rest->addWidget(Edit17_);

  colourLabel_ = makeNamed<QLabel>(page, "Label8", QStringLiteral("Select Color for Folder Tree View"));
  rest->addWidget(colourLabel_);
  auto* colours = new QHBoxLayout;
  ListBox2_ = makeNamed<QListWidget>(page, "ListBox2");
  // Row numbers are used directly as indexes into typeColours(), so the entries must be added in
  // that order and the list must not be sorted.
  for (const TypeColour& c : typeColours()) ListBox2_->addItem(c.caption);
  // Room for seven rows, the frame on both sides and 2 spare pixels: rows of 18 and a frame of 1
  // give 126 + 2 + 2 = 130. The entries must already be there, since an empty list has no row
  // height to measure.
  ListBox2_->setFixedHeight(ListBox2_->sizeHintForRow(0) * 7 + 2 * ListBox2_->frameWidth() + 2);
  colours->addWidget(ListBox2_, 1);
  auto* chooser = new QVBoxLayout;
  ColorPicker1_ = makeNamed<HueStrip>(page, "ColorPicker1");
  ColorQuad1_ = makeNamed<SaturationSquare>(page, "ColorQuad1");
  ColorQuad1_->setMinimumHeight(70);
  auto* swatchRow = new QHBoxLayout;
  ColorBox1_ = makeNamed<ColorSwatch>(page, "ColorBox1");
  Edit15_ = makeNamed<QLineEdit>(page, "Edit15");
  // Only displays the selected type's caption in its colour; showColourName writes it.
  Edit15_->setReadOnly(true);
  swatchRow->addWidget(ColorBox1_);
  swatchRow->addWidget(Edit15_, 1);
  chooser->addWidget(ColorPicker1_);
  chooser->addWidget(ColorQuad1_, 1);
  chooser->addLayout(swatchRow);
  colours->addLayout(chooser, 1);
  rest->addLayout(colours);

  CHKTILECAP_ = makeNamed<QCheckBox>(page, "CHKTILECAP", QStringLiteral("Show Bold Type on Folder Display Tab"));
  CHKFLDPICTHMS_ = makeNamed<QCheckBox>(page, "CHKFLDPICTHMS",
                                        QStringLiteral("Reload Folder/File Tab after Open Button."));
  CHKSTRTTIP_ = makeNamed<QCheckBox>(page, "CHKSTRTTIP", QStringLiteral("Show Start up Tips"));
  for (QCheckBox* box : {CHKTILECAP_, CHKFLDPICTHMS_, CHKSTRTTIP_}) rest->addWidget(box);

  auto* font = new QHBoxLayout;
  font->addWidget(label(page, QStringLiteral("Select Font Size for Printout:")));
  SpinBox2_ = makeNamed<QSpinBox>(page, "SpinBox2");
  SpinBox2_->setRange(2, 7);
  // The starting value is set before valueChanged is connected below, so building the page does
  // not overwrite MULTPLYFONT in the main window.
  SpinBox2_->setValue(3);
  SpinBox2_->setToolTip(QStringLiteral("Select Font Size for Printouts:"));
  SpinBox2_->setMinimumWidth(50);
  font->addWidget(SpinBox2_);
  font->addStretch(1);
  rest->addLayout(font);
  rest->addWidget(label(page, QStringLiteral("Copy Favorites to Folder for Upload Sharing:")));
  Edit16_ = pathField(page, "Edit16",
                      QStringLiteral("Folder where files are sent to from social networks as Facebook, etc"));
  rest->addWidget(Edit16_);

  // Kept for the values they carry; never shown.
  auto* folderDisplay = makeNamed<QGroupBox>(page, "GroupBox2", QStringLiteral(" Folder Display "));
  auto* spins = new QHBoxLayout(folderDisplay);
  SPNROW_ = makeNamed<QSpinBox>(folderDisplay, "SPNROW");
  // FormShow puts FLDRROWS into this hidden box and okOnOptions reads it back, so the range still
  // acts: a stored 3 becomes 4 after OK. The columns work the same way, with 5 as their lowest
  // value.
  SPNROW_->setRange(4, 15);
  SPNCOL_ = makeNamed<QSpinBox>(folderDisplay, "SPNCOL");
  SPNCOL_->setRange(5, 15);
  spins->addWidget(SPNROW_);
  spins->addWidget(SPNCOL_);
  folderDisplay->hide();
  auto* bypass = makeNamed<QCheckBox>(page, "CHKBYPASS", QStringLiteral("Bypass Windows"));
  bypass->hide();
  CHKTILELISTSTYLE_ =
      makeNamed<QCheckBox>(page, "CHKTILELISTSTYLE", QStringLiteral("Adapt Folder TileList to Style"));
  CHKTILELISTSTYLE_->setEnabled(false);
  // Hidden and disabled, it still raises toggled when FormShow sets it, which sends the value
  // through CHKTILELISTSTYLEChange.
  CHKTILELISTSTYLE_->hide();
  auto* mac = makeNamed<QLabel>(page, "Label11", QStringLiteral("Macintosh Only"));
  mac->hide();
  // Goes in before the layout's last item, which stays at the bottom. With four items in the
  // column, index 3 puts this block between the third and the fourth.
  column->insertLayout(column->count() - 1, rest);

  // activated is raised only by a user's choice. With currentIndexChanged, filling the box in
  // FormShow could reset the folder list on opening the dialog.
  connect(CMBLFDRCNT_, &QComboBox::activated, this, &TSetOptn1::CMBLFDRCNTChange);
  connect(Edit14_, &QLineEdit::returnPressed, this, &TSetOptn1::Edit14KeyDown);
  // currentRowChanged also covers the arrow keys, and it reports -1 when the row is cleared, which
  // ListBox2Click ignores.
  connect(ListBox2_, &QListWidget::currentRowChanged, this, &TSetOptn1::ListBox2Click);
  // The chain: the strip gives the square its hue, the square gives the swatch its colour.
  connect(ColorPicker1_, &HueStrip::huePicked, this, [this](int hue) {
    ColorQuad1_->setHue(hue);
    // The square must have its new hue before its colour is read, and the swatch must have that
    // colour before ColorPicker1Click, which stores whatever the swatch holds.
    ColorBox1_->setColor(ColorQuad1_->color());
    ColorPicker1Click();
  });
  connect(ColorQuad1_, &SaturationSquare::colorPicked, this, [this](const QColor& c) {
    // The swatch takes the colour first, because ColorQuad1Click reads it from there.
    ColorBox1_->setColor(c);
    ColorQuad1Click();
  });
  connect(ColorBox1_, &ColorSwatch::colorPicked, this, &TSetOptn1::ColorBox1Click);
  // toggled is also raised by setChecked, which is why this handler and the next one test
  // SKIP_FLG.
  connect(CHKTILECAP_, &QCheckBox::toggled, this, &TSetOptn1::CHKTILECAPChange);
  connect(CHKFLDPICTHMS_, &QCheckBox::toggled, this, &TSetOptn1::CHKFLDPICTHMSChange);
  connect(CHKSTRTTIP_, &QCheckBox::toggled, this, &TSetOptn1::CHKSTRTTIPChange);
  connect(CHKTILELISTSTYLE_, &QCheckBox::toggled, this, &TSetOptn1::CHKTILELISTSTYLEChange);
  connect(SpinBox2_, &QSpinBox::valueChanged, this, &TSetOptn1::SpinBox2Change);

  // The page is taller than the dialog on a small screen: it scrolls.
  auto* scroll = makeNamed<QScrollArea>(pages_, "ScrollOptions");
  // Lets the page follow the width of the scroll area instead of keeping its own size.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The scroll area takes ownership of the page.
  scroll->setWidget(page);
  return scroll;
}

QWidget* TSetOptn1::buildEMailPage() {
  auto* page = makeNamed<QWidget>(pages_, "TabEMail");
  auto* column = new QVBoxLayout(page);
  column->addWidget(label(page, QStringLiteral("From EMail Address:")));
  Edit1_ = makeNamed<QLineEdit>(page, "Edit1");
  Edit1_->setToolTip(QStringLiteral("From EMail Address"));
  column->addWidget(Edit1_);
  column->addWidget(label(page, QStringLiteral("To EMail Addresses:")));
  for (int i = 0; i < 10; ++i) {
    // The object names run two ahead of the index: i = 0 gives Edit2 and i = 9 gives Edit11. Field
    // i belongs to TOEMAIL[i] in the main window.
    const QByteArray name = "Edit" + QByteArray::number(i + 2);
    toFields_[size_t(i)] = makeNamed<QLineEdit>(page, name.constData());
    toFields_[size_t(i)]->setToolTip(
        QStringLiteral("EMail address to add to EMail Send to address when creating new email"));
    column->addWidget(toFields_[size_t(i)]);
  }
  CHKTOEMAIL_ = makeNamed<QCheckBox>(
      page, "CHKTOEMAIL", QStringLiteral("Automatically Fill To EMail Address with above Addresses"));
  CHKTOEMAIL_->setToolTip(QStringLiteral(
      "Add these email address to send to field on EMail Tab when starting new email"));
  column->addWidget(CHKTOEMAIL_);
  auto* read = new QHBoxLayout;
  read->addWidget(label(page, QStringLiteral("Select Number of EMails to Read on Receive")));
  SpinBox1_ = makeNamed<QSpinBox>(page, "SpinBox1");
  // The range also limits what FormShow can display: a stored number above 1000 is shown as 1000.
  SpinBox1_->setRange(0, 1000);
  SpinBox1_->setToolTip(QStringLiteral("Select Number of EMails to Read on Receive"));
  read->addWidget(SpinBox1_);
  column->addLayout(read);
  column->addStretch(1);
  connect(SpinBox1_, &QSpinBox::valueChanged, this, &TSetOptn1::SpinBox1Change);
  return page;
}

QWidget* TSetOptn1::buildIconsPage() {
  auto* page = makeNamed<QWidget>(pages_, "TabIcons");
  auto* column = new QVBoxLayout(page);
  // The grid starts without a model; FormShow attaches one each time it runs.
  iconGrid_ = makeNamed<QTableView>(page, "DBGrid1");
  column->addWidget(iconGrid_);
  return page;
}

void TSetOptn1::attachIconGrid() {
  // FormShow can run again while a model is attached, as after a restore, so the old one is
  // removed first. Without an icon dataset the grid stays empty.
  detachIconGrid();
  if (cds::Dataset* icons = main_.ClientDataSet9()) iconGrid_->setModel(new cds::TableModel(icons, iconGrid_));
}

// A view does not own its model, so the model is deleted here, after the grid has let go of it.
// Calling this with no model attached is harmless, since deleting a null pointer does nothing.
void TSetOptn1::detachIconGrid() {
  QAbstractItemModel* model = iconGrid_->model();
  iconGrid_->setModel(nullptr);
  delete model;
}

QWidget* TSetOptn1::buildBackRestPage() {
  auto* page = makeNamed<QWidget>(pages_, "TabBackRest");
  auto* column = new QVBoxLayout(page);
  auto* group = makeNamed<QGroupBox>(page, "GroupBox1", QStringLiteral(" Backup or Restore All Files "));
  auto* choices = new QVBoxLayout(group);
  RDBACKREST1_ = makeNamed<QRadioButton>(group, "RDBACKREST1", QStringLiteral("Backup All Brontel Express Files"));
  RDBACKREST2_ = makeNamed<QRadioButton>(group, "RDBACKREST2", QStringLiteral("Restore All Brontel Express Files"));
  // Backup is the starting choice. okOnBackRest looks only at this button and treats its unchecked
  // state as restore.
  RDBACKREST1_->setChecked(true);
  choices->addWidget(RDBACKREST1_);
  choices->addWidget(RDBACKREST2_);
  column->addWidget(group);
  Panel1_ = makeNamed<QWidget>(page, "Panel1");
  auto* panel = new QVBoxLayout(Panel1_);
  Label10_ = makeNamed<QLabel>(Panel1_, "Label10", QStringLiteral("Copying Files"));
  Label10_->setWordWrap(true);
  // The label also shows errors and copy results, which the user can select and copy.
  Label10_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  panel->addWidget(Label10_);
  // Stays hidden until okOnBackRest has a folder and starts the copying.
  Panel1_->hide();
  column->addWidget(Panel1_);
  column->addStretch(1);
  return page;
}

}  // namespace brontel
