/*
 * Runs the options dialog: settings of the main window are copied into the controls, and OK copies
 * them back and has the options file written. FormCreate, the constructor's last step, applies the
 * stored style and the default capacity; FormShow later fills the fields, and filled_ records that
 * it has. OKBtnClick acts on the page in front, so styles, options with e-mail, and backup take
 * separate paths. Colour, check box and spin box handlers write to main_ at once, without waiting
 * for OK. SKIP_FLG keeps two check box handlers quiet while FormShow fills the boxes.
 */
#include "brontel/app/TSetOptn1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "brontel/app/ColorControls.h"
#include "brontel/app/Controls.h"
#include "brontel/app/OptionsChoices.h"
#include "brontel/app/Styles.h"
#include "brontel/app/THelpWin1.h"
#include "brontel/app/TTamsel1.h"
#include "brontel/browse/FoldersTab.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/share/Tethering.h"
#include "brontel/app/TetheringShare.h"
#include "platform/db/Connection.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

const QString kTitle = QStringLiteral("Brontel Options");

// The target is emptied even when there is no source, so old entries cannot linger; FormShow then
// finds a count of 0 and selects nothing.
void copyItems(QComboBox* from, QComboBox* to) {
  to->clear();
  if (!from) return;
  for (int i = 0; i < from->count(); ++i) to->addItem(from->itemText(i));
}

}  // namespace

TSetOptn1::TSetOptn1(TTamsel1& main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName(QStringLiteral("TSetOptn1"));
  setWindowTitle(kTitle);
  resize(414, 705);
  auto* column = new QVBoxLayout(this);
  pages_ = makeNamed<QTabWidget>(this, "PageControl1");
  pages_->setTabPosition(QTabWidget::South);
  stylesPage_ = makeNamed<QWidget>(pages_, "TabStyles");
  auto* stylesColumn = new QVBoxLayout(stylesPage_);
  ListBox1_ = makeNamed<QListWidget>(stylesPage_, "ListBox1");
  ListBox1_->addItems(styleNames());
  stylesColumn->addWidget(ListBox1_);
  optionsPage_ = buildOptionsPage();
  emailPage_ = buildEMailPage();
  iconsPage_ = buildIconsPage();
  backRestPage_ = buildBackRestPage();
  pages_->addTab(stylesPage_, QStringLiteral("Styles"));
  pages_->addTab(optionsPage_, QStringLiteral("Options"));
  pages_->addTab(emailPage_, QStringLiteral("EMail"));
  const int icons = pages_->addTab(iconsPage_, QStringLiteral("Icons"));
  // The page stays in the tab widget, hidden and disabled, because attachIconGrid still needs its
  // grid on every show.
  pages_->setTabVisible(icons, false);
  pages_->setTabEnabled(icons, false);
  pages_->addTab(backRestPage_, QStringLiteral("Back/Rest"));
  column->addWidget(pages_, 1);

  auto* buttons = new QHBoxLayout;
  auto* ok = makeButton(this, "OKBtn", QStringLiteral("OK"),
                        QStringLiteral("Save Options or perform backup or restore"));
  auto* cancel =
      makeButton(this, "CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Options Window"));
  auto* help = makeButton(this, "HelpBtn", QStringLiteral("Help"),
                          QStringLiteral("Help with Brontel Express Options"));
  buttons->addWidget(ok);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  buttons->addWidget(help);
  column->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &TSetOptn1::OKBtnClick);
  connect(cancel, &QPushButton::clicked, this, &TSetOptn1::CancelBtnClick);
  connect(help, &QPushButton::clicked, this, &TSetOptn1::HelpBtnClick);
  // itemClicked comes only from the mouse, so the setCurrentRow calls that mark the stored style
  // do not start a preview.
  connect(ListBox1_, &QListWidget::itemClicked, this, &TSetOptn1::ListBox1Click);
  // Must come last: it uses the style list, the capacity box and the pages built above.
  FormCreate();
}

void TSetOptn1::FormCreate() {
  // The left edge lies 400 pixels inside the main window's right edge. With the main window at x =
  // 100 and 1200 wide, the dialog goes to x = 900.
  move(main_.x() + main_.width() - 400, main_.y() + 50);
  main_.applyStyle(main_.STYLE_NAME);
  // Clearing first means that a stored name missing from the list leaves no row marked, and
  // selectedStyleIndex gives -1.
  ListBox1_->setCurrentRow(-1);
  const QStringList names = styleNames();
  const int at = names.indexOf(main_.STYLE_NAME);  // exact: "Dark.style" is not "Dark.Style"
  if (at >= 0) ListBox1_->setCurrentRow(at);
  PICKCOLOR = 0xFF000000;
  CMBLFDRCNT_->setCurrentIndex(kDefaultCapacityPosition);
  // Set by hand, because the box is connected through activated, which a setCurrentIndex from code
  // does not raise.
  TOTFINDARR = capacityAt(kDefaultCapacityPosition);
  pages_->setCurrentIndex(0);
}

void TSetOptn1::FormShow() {
  main_.FRMOPTIONS_FLG = true;
  if (const int row = ListBox2_->currentRow(); row >= 0)
    ColorBox1_->setColor(QColor::fromRgba(main_.*(typeColours()[row].member)));
  // Without this flag the reset below would destroy settings: with TILECAP_FLG true and its box
  // ticked, setChecked(false) would run CHKTILECAPChange, store false in main_, and the box would
  // then be filled from that false.
  SKIP_FLG = true;
  for (QCheckBox* box : {CHKTOEMAIL_, CHKFLDPICTHMS_, CHKTILECAP_}) box->setChecked(false);
  CHKTOEMAIL_->setChecked(main_.USETOEMAIL_FLG);
  CHKFLDPICTHMS_->setChecked(main_.SHOFLDTHUMS_FLG);
  CHKTILECAP_->setChecked(main_.TILECAP_FLG);
  Edit1_->setText(main_.FROM_EMAIL);
  for (int i = 0; i < 10; ++i) toFields_[size_t(i)]->setText(main_.TOEMAIL[i]);
  Edit12_->setText(main_.LOCAL_USER);
  Edit13_->setText(main_.SAVETOFLDR);
  Edit14_->setText(main_.START_THUMBNAILS);
  Edit16_->setText(main_.CLOUDTRNPATH);
  Edit17_->setText(main_.FBCLNT_PATH);
  SPNROW_->setValue(main_.FLDRROWS);
  SPNCOL_->setValue(main_.FLDRCOLS);
  // The boxes must be filled before the start entries are looked up, since an index means nothing
  // in an empty box.
  copyItems(main_.findChild<QComboBox*>(QStringLiteral("CMBPLYLST")), CMBMPLST_);
  copyItems(main_.findChild<QComboBox*>(QStringLiteral("CMBALBUM")), CMBPALBM_);
  if (CMBMPLST_->count() > 0)
    CMBMPLST_->setCurrentIndex(main_.organize()->GetMPListIndex(main_.START_MUSICLST));
  if (CMBPALBM_->count() > 0)
    CMBPALBM_->setCurrentIndex(main_.organize()->GetAPListIndex(main_.START_MUSPHLBM));
  // A stored capacity that is not among the entries gives a negative position, and the box keeps
  // its present choice; TOTFINDARR then follows the box.
  if (const int at = capacityPosition(main_.TOTFINDARR); at >= 0) CMBLFDRCNT_->setCurrentIndex(at);
  TOTFINDARR = capacityAt(CMBLFDRCNT_->currentIndex());
  CHKTILELISTSTYLE_->setChecked(main_.TILLSTSTYL_FLG);
  CHKSTRTTIP_->setChecked(main_.RUNQKSTRT_FLG);
  SpinBox1_->setValue(main_.NUMEMAIL_READ);
  attachIconGrid();
  // Set only after the address fields are filled, because from here on dialogTexts reads them
  // instead of the main window.
  filled_ = true;
  SKIP_FLG = false;
}

void TSetOptn1::FormClose() {
  main_.FRMOPTIONS_FLG = false;
  // The grid drops its model before OpenIconOptions runs, so that the model does not outlast a
  // change to the dataset it reads.
  detachIconGrid();
  main_.OpenIconOptions();
}

// The selection is asked first because a list can have a current row with nothing selected.
int TSetOptn1::selectedStyleIndex() const {
  return ListBox1_->selectionModel()->hasSelection() ? ListBox1_->currentRow() : -1;
}

OptionsDialogTexts TSetOptn1::dialogTexts() const {
  OptionsDialogTexts t;
  if (!filled_) {
    // Never shown yet: the record keeps what the main window holds.
    t.fromEMail = main_.FROM_EMAIL;
    for (int i = 0; i < 10; ++i) t.toEMail[i] = main_.TOEMAIL[i];
    t.useToEMail = main_.USETOEMAIL_FLG;
    return t;
  }
  // The From address leaves the dialog only here: okOnOptions copies the To list and its check box
  // to main_, but not Edit1_.
  t.fromEMail = Edit1_->text();
  for (int i = 0; i < 10; ++i) t.toEMail[i] = toFields_[size_t(i)]->text();
  t.useToEMail = CHKTOEMAIL_->isChecked();
  return t;
}

// ---- OK, Cancel, Help ----

void TSetOptn1::OKBtnClick() {
  QWidget* page = pages_->currentWidget();
  // The first two paths close the dialog when they succeed. The backup path leaves it open, so the
  // result stays readable in Label10_.
  if (page == stylesPage_)
    okOnStyles();
  else if (page == optionsPage_ || page == emailPage_)
    okOnOptions();
  else if (page == backRestPage_)
    okOnBackRest();
}

void TSetOptn1::okOnStyles() {
  const int at = selectedStyleIndex();
  // With no style selected nothing is saved and the dialog stays open.
  if (at < 0) return;
  const QString name = ListBox1_->item(at)->text();
  main_.applyStyle(name);
  main_.TILLSTSTYL_FLG = false;
  // A click in the list only previews a style; this assignment makes it the stored one, and it
  // must precede the write of the options file.
  main_.STYLE_NAME = name;
  // The capacity first, so the record written next holds it.
  main_.TOTFINDARR = capacityAt(CMBLFDRCNT_->currentIndex());
  main_.UpDateOptionsFile();
  main_.SetGridColor();
  accept();
}

// Runs before okOnOptions stores anything, so a refusal leaves the main window's settings
// untouched. It stops at the first path that is too long. A path of exactly kMaxOptionPath
// characters still fits.
bool TSetOptn1::pathsFit() {
  struct Field {
    QLineEdit* edit;
    QString stored;
    const char* caption;
  };
  const Field fields[] = {
      {Edit14_, Edit14_->text(), "Startup Folder"},
      {Edit13_, asFolderPath(Edit13_->text()), "Save Media To: Folder"},
      {Edit17_, Edit17_->text(), "Firebird client"},
      {Edit16_, Edit16_->text(), "Copy Favorites to Folder for Upload Sharing"},
  };
  for (const Field& f : fields) {
    if (f.stored.size() <= kMaxOptionPath) continue;
    // OK may have been pressed on the e-mail page; the field can take the focus only once its own
    // page is in front.
    pages_->setCurrentWidget(optionsPage_);
    ui::warning(this, kTitle,
                QStringLiteral("The path in \"%1\" has %2 characters; at most %3 can be stored. "
                               "Choose a shorter path.")
                    .arg(QString::fromLatin1(f.caption))
                    .arg(f.stored.size())
                    .arg(kMaxOptionPath));
    f.edit->setFocus();
    return false;
  }
  return true;
}

void TSetOptn1::okOnOptions() {
  if (!pathsFit()) return;
  main_.HGRIDLINES_FLG = false;
  main_.VGRIDLINES_FLG = false;
  main_.SHOFLDTHUMS_FLG = CHKFLDPICTHMS_->isChecked();
  // An index below 0 means an empty box or no choice; the stored start list is then kept rather
  // than replaced by an empty name. The album below follows the same rule.
  if (CMBMPLST_->currentIndex() >= 0) main_.START_MUSICLST = CMBMPLST_->currentText();
  if (CMBPALBM_->currentIndex() >= 0) main_.START_MUSPHLBM = CMBPALBM_->currentText();
  main_.LOCAL_USER = Edit12_->text();
  // Received files are named folder + file name: the folder keeps its separator.
  main_.SAVETOFLDR = asFolderPath(Edit13_->text());
  main_.TOTFINDARR = capacityAt(CMBLFDRCNT_->currentIndex());
  main_.CLOUDTRNPATH = Edit16_->text();
  main_.FLDRROWS = SPNROW_->value();
  main_.FLDRCOLS = SPNCOL_->value();
  // A path that does not name an existing file is passed over, and the earlier FBCLNT_PATH stays.
  if (QFileInfo(Edit17_->text()).isFile()) {
    // A program keeps the client library its first Firebird database loaded.
    const std::optional<QString> inUse = db::firebirdClientInUse();
    // The notice appears only when a different library is already loaded and the setting really
    // changes. With A loaded and stored, entering B shows it; pressing OK again with B stored does
    // not.
    if (inUse && *inUse != Edit17_->text() && main_.FBCLNT_PATH != Edit17_->text())
      ui::information(this, kTitle,
                      QStringLiteral("The Firebird client library \"%1\" is used from the next start of "
                                     "Brontel on.").arg(Edit17_->text()));
    main_.FBCLNT_PATH = Edit17_->text();
  }
  for (int i = 0; i < 10; ++i) main_.TOEMAIL[i] = toFields_[size_t(i)]->text();
  main_.USETOEMAIL_FLG = CHKTOEMAIL_->isChecked();
  main_.UpDateOptionsFile();
  accept();
}

// Nothing is rolled back here: colours and other values that the handlers wrote to main_ at once
// are not restored by this call.
void TSetOptn1::CancelBtnClick() { reject(); }

void TSetOptn1::HelpBtnClick() {
  main_.FRMOPTIONS_FLG = true;
  main_.HelpWin1()->showHelp(false);
}

// ---- controls that act at once ----

void TSetOptn1::ListBox1Click() {
  if (pages_->currentWidget() != stylesPage_) return;
  const int at = selectedStyleIndex();
  if (at < 0) return;
  // Only a preview: STYLE_NAME changes in okOnStyles.
  main_.applyStyle(ListBox1_->item(at)->text());
}

// Writes the selected type's caption in its own colour; with no row selected the caption is empty.
// The colour is set in both the palette and the style sheet.
void TSetOptn1::showColourName(QRgb colour) {
  const int row = ListBox2_->currentRow();
  Edit15_->setText(row >= 0 ? typeColours()[row].caption : QString());
  QPalette p = Edit15_->palette();
  p.setColor(QPalette::Text, QColor::fromRgba(colour));
  Edit15_->setPalette(p);
  // A style sheet's text colour would hide the palette's.
  Edit15_->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(colour).name()));
}

void TSetOptn1::ListBox2Click() {
  const int row = ListBox2_->currentRow();
  if (row < 0) return;
  PICKCOLOR = main_.*(typeColours()[row].member);
  showColourName(PICKCOLOR);
  // Shown without being announced: choosing an entry must not change its colour.
  const QColor c = QColor::fromRgba(PICKCOLOR);
  // Greys, black and white have no hue and hsvHue() gives -1 for them; the strip then gets 0.
  ColorPicker1_->setHue(std::max(0, c.hsvHue()));
  ColorQuad1_->setColor(c);
  ColorBox1_->setColor(c);
}

void TSetOptn1::SetColor() {
  const int row = ListBox2_->currentRow();
  if (row < 0) return;
  // The row picks a pointer to a member of the main window, so the new colour lands directly in
  // that field, and update() asks for a repaint with it.
  main_.*(typeColours()[row].member) = PICKCOLOR;
  main_.update();
}

// The common end of the three colour controls. It reads the colour from the swatch, so the strip
// and the square must pass theirs to ColorBox1_ before they call it.
void TSetOptn1::ColorBox1Click() {
  if (ListBox2_->currentRow() < 0) return;
  PICKCOLOR = ColorBox1_->color().rgba();
  SetColor();
  showColourName(PICKCOLOR);
  QPalette p = colourLabel_->palette();
  p.setColor(QPalette::WindowText, QColor::fromRgba(PICKCOLOR));
  colourLabel_->setPalette(p);
  colourLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(PICKCOLOR).name()));
}

void TSetOptn1::ColorPicker1Click() { ColorBox1Click(); }
void TSetOptn1::ColorQuad1Click() { ColorBox1Click(); }

void TSetOptn1::CHKTILECAPChange() {
  if (SKIP_FLG) return;
  main_.TILECAP_FLG = CHKTILECAP_->isChecked();
  main_.folders()->setBoldText(main_.TILECAP_FLG);
}

void TSetOptn1::CHKFLDPICTHMSChange() {
  if (SKIP_FLG) return;
  main_.SHOFLDTHUMS_FLG = CHKFLDPICTHMS_->isChecked();
}

// These handlers do not look at SKIP_FLG: when FormShow sets their controls, they store back the
// value the control has just taken.
void TSetOptn1::CHKSTRTTIPChange() { main_.RUNQKSTRT_FLG = CHKSTRTTIP_->isChecked(); }
void TSetOptn1::CHKTILELISTSTYLEChange() { main_.TILLSTSTYL_FLG = CHKTILELISTSTYLE_->isChecked(); }
void TSetOptn1::SpinBox1Change() { main_.NUMEMAIL_READ = SpinBox1_->value(); }
void TSetOptn1::SpinBox2Change() { main_.MULTPLYFONT = SpinBox2_->value(); }

void TSetOptn1::CMBLFDRCNTChange() {
  const int at = CMBLFDRCNT_->currentIndex();
  if (at < 0) return;
  // This is the dialog's own copy; main_.TOTFINDARR takes the new capacity only on OK. The folder
  // list is marked for rebuilding at once.
  TOTFINDARR = capacityAt(at);
  // Another capacity: the folder list of the volume must be walked again.
  main_.folders()->BLDFINDARR_FLG = false;
  main_.folders()->FIND_ARR().setPosition(0);
}

void TSetOptn1::CMBUSERSChange() {
  // Without network sharing there is no tethering object, and the choice has no effect.
  if (main_.tethering()) main_.tethering()->CMBUSERSChange();
}

void TSetOptn1::ConnectBtnClick() {
  if (main_.TethMangr1()) main_.TethMangr1()->FindList();
}

void TSetOptn1::Edit13DblClick() {
  const QString folder = ui::prompter().existingFolder(
      this, QStringLiteral("Select Multimedia Download Folder"), Edit13_->text());
  if (folder.isEmpty()) return;
  // The closing separator is dropped for display, but a bare root is kept: "/media/" becomes
  // "/media", while "/" stays "/". okOnOptions passes the text through asFolderPath before storing
  // it.
  Edit13_->setText(folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1) : folder);
}

void TSetOptn1::Edit14DblClick() {
  const QString folder = ui::prompter().existingFolder(
      this, QStringLiteral("Select ThumbNail Startup Folder"), Edit14_->text());
  if (folder.isEmpty()) return;
  // The picked folder goes to main_ at once, before pathsFit can see it, so the length is checked
  // here too.
  if (folder.size() > kMaxOptionPath) {
    ui::warning(this, kTitle,
                QStringLiteral("The folder %1 has %2 characters; at most %3 can be stored. Choose a "
                               "folder with a shorter path.")
                    .arg(folder)
                    .arg(folder.size())
                    .arg(kMaxOptionPath));
    Edit14_->setFocus();
    return;
  }
  Edit14_->setText(folder);
  main_.START_THUMBNAILS = folder;
  main_.HLDSTART_THUMBNAILS = folder;
}

// Enter hands over a typed folder, but only to HLDSTART_THUMBNAILS; the folder picker sets
// START_THUMBNAILS as well.
void TSetOptn1::Edit14KeyDown() { main_.HLDSTART_THUMBNAILS = Edit14_->text(); }

void TSetOptn1::Edit17DblClick() {
  const QString current = main_.FBCLNT_PATH;
  const qsizetype slash = current.lastIndexOf(main_.FILE_DELIM2);
  const QString start = slash >= 0 ? current.left(slash + 1) : current;
  const QString chosen = ui::prompter().openFileName(
      this, QStringLiteral("Select Folder containing Firebird Server - FBCLIENT.dll"),
      current.isEmpty() ? start : current, QStringLiteral("All Files (*)"));
  // Only the field changes; okOnOptions stores the path after checking that the file exists.
  if (!chosen.isEmpty()) Edit17_->setText(QFileInfo(chosen).absoluteFilePath());
}

// Serves the fields made by pathField. A handled double click returns true, so the line edit does
// not also select a word; everything else goes on to QDialog.
bool TSetOptn1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == Edit13_) Edit13DblClick();
    else if (watched == Edit14_) Edit14DblClick();
    else if (watched == Edit16_) Edit16DblClick();
    else if (watched == Edit17_) Edit17DblClick();
    else return QDialog::eventFilter(watched, event);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace brontel
