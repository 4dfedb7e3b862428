/*
 * Lays out three tab pages of controls in code and moves values between them and Globals1. Each
 * showing runs FormShow, which loads the controls; from then on edits live only in the controls,
 * the colours as a property on their line edits. OK validates, copies the controls back through
 * SetTextColors and SetOptions, has the host recolour and saves the colours, while Cancel just
 * rejects. Colours go by a number from 1 to 33, one more than the index shared by kEdits and
 * colourEdits. Double clicks reach the file and colour choosers through the event filter.
 */
#include "vardex/settings/TSetConf1.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/MainFields.h"
#include "vardex/browse/Controls.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex {

namespace {

using S = ColorScheme::Slot;

// Colour numbers 1 to 33 in order: the slot each edit shows and its name.
struct ColourEdit {
  const char* name;
  S slot;
};
// The position is the colour number less one, so the EText block starts at number 14 and the TText
// block at 22. kRows refers to these numbers and colourEdits is filled in this order; inserting an
// entry shifts the numbers of those after it.
const ColourEdit kEdits[] = {
    {"BText1", S::MAINWIN_CLR},   {"BText2", S::TOOLBAR_CLR},    {"BText3", S::LISTBOX_CLR},
    {"BText4", S::ENTRY_CLR},     {"BText5", S::DISPLAY_CLR},    {"BText6", S::THUMBNAIL_CLR},
    {"BText7", S::THUMBSEL_CLR},  {"BText8", S::SELECTWIN_CLR},  {"BText9", S::QUIKTIPS_CLR},
    {"BText10", S::PICTURE_CLR},  {"BText11", S::BUTTON_CLR},    {"BText12", S::HOTKEY_CLR},
    {"BText13", S::DATAGRID_CLR},
    {"EText1", S::MAINWINEND_CLR}, {"EText2", S::TOOLBAREND_CLR}, {"EText3", S::SELECTWINEND_CLR},
    {"EText4", S::QUIKTIPSEND_CLR}, {"EText5", S::PICTUREEND_CLR}, {"EText6", S::BUTTONEND_CLR},
    {"EText7", S::HOTKEYEND_CLR},  {"EText8", S::DATAGRIDEND_CLR},
    {"TText1", S::MAINWINTXT_CLR}, {"TText2", S::TOOLBARTXT_CLR}, {"TText3", S::LISTBOXTXT_CLR},
    {"TText4", S::ENTRYTXT_CLR},   {"TText5", S::DISPLAYTXT_CLR}, {"TText6", S::THUMBNAILTXT_CLR},
    {"TText7", S::THUMBSELTXT_CLR}, {"TText8", S::SELECTWINTXT_CLR}, {"TText9", S::QUIKTIPSTXT_CLR},
    {"TText10", S::BUTTONTXT_CLR}, {"TText11", S::HOTKEYTXT_CLR}, {"TText12", S::DATAGRIDTXT_CLR},
};

// The rows of the colours page: caption and the numbers of its start, end and text edits.
struct ColourRow {
  const char* caption;
  // A 0 means the row has no such edit, and its grid cell stays empty.
  int start, end, text;
};
// The three numbers of a row must point at the same part of the scheme. The end numbers do not run
// in step with the start numbers, because some rows have none: the selection window starts at 8
// (BText8) but ends at 16 (EText3).
const ColourRow kRows[] = {
    {"Set Main Window Background and Text Color:", 1, 14, 22},
    {"Set Toolbar Background and Text Color:", 2, 15, 23},
    {"Set List Boxes Background and Text Color:", 3, 0, 24},
    {"Set Entry Fields Background and Text Color:", 4, 0, 25},
    {"Set Display Fields Background and Text Color:", 5, 0, 26},
    {"Set ThumbNail Background and Text Color:", 6, 0, 27},
    {"Set ThumbNail Selected Background Color:", 7, 0, 28},
    {"Set Selection Window Colors:", 8, 16, 29},
    {"Set Quick Tips Window Colors:", 9, 17, 30},
    {"Set Picture Background Color:", 10, 18, 0},
    {"Set Button Background and Text Color:", 11, 19, 31},
    {"Set Hot Key Background and Text Color:", 12, 20, 32},
    {"Set Data Grid Background and Text Color:", 13, 21, 33},
};

// The texts must match those of resolutionItem letter for letter, because GetOptions selects an
// item by its text. The number has to stand in the first two characters for bitsOfItem.
const char* const kResolutions[] = {"32 Bits", "24 Bits", "16 Bits", "8 Bits", "7 Bits", "6 Bits",
                                    "5 Bits",  "4 Bits",  "3 Bits",  "2 Bits", "1 Bit"};

// The parent owns the box, and the object name is what a lookup such as findChild goes by. With no
// hint, no tool tip is set.
QCheckBox* check(QWidget* parent, const char* name, const char* text, const char* hint = nullptr) {
  auto* box = new QCheckBox(QString::fromLatin1(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  if (hint) box->setToolTip(QString::fromLatin1(hint));
  return box;
}

QLineEdit* edit(QWidget* parent, const QString& name, const char* hint = nullptr) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  if (hint) e->setToolTip(QString::fromLatin1(hint));
  return e;
}

}  // namespace

// A value with an item of its own survives loading and storing unchanged. Others are replaced at
// OK by what was shown: 0 shows "16 Bits" and is stored as 16, and 12 shows "8 Bits" and is stored
// as 8.
QString resolutionItem(int bits) {
  if (bits == 32) return QStringLiteral("32 Bits");
  if (bits == 24 || bits == 16 || (bits >= 2 && bits <= 8)) return QStringLiteral("%1 Bits").arg(bits);
  if (bits == 1) return QStringLiteral("1 Bit");
  if (bits == 0) return QStringLiteral("16 Bits");
  // Any other value (a hand-edited options file) would leave the disabled box empty and OK
  // refused for ever: the start value stands in.
  return QStringLiteral("8 Bits");
}

// Two characters are enough, as the largest number has two digits: "16 Bits" gives "16", and "8
// Bits" gives "8 ", which the trim cuts to "8". An empty text gives 0.
int bitsOfItem(const QString& item) { return item.left(2).trimmed().toInt(); }

// The -1 lies below the lower bound of 0.5 in OKBtn1Click, so the range test there also refuses an
// empty field or a decimal comma as in "2,2".
double readCentimetres(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);  // QString::toDouble is locale-free
  return ok ? value : -1;
}

// The builders fill the pointers and lists that the loading, checking and storing methods use
// without null tests, so all three pages must exist before the dialog is shown. No values are
// loaded here; that waits for showEvent.
TSetConf1::TSetConf1(FrameHost& host, QWidget* parent) : QDialog(parent), host_(host) {
  setObjectName(QStringLiteral("TSetConf1"));
  setWindowTitle(QStringLiteral("Set Brontel Program Colors and Options"));
  auto* column = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  TabSheet1 = buildColoursPage();
  TabSheet2 = buildOptionsPage();
  TabSheet3 = buildMailPage();
  PageControl1->addTab(TabSheet1, QStringLiteral("Set Window Colors"));
  PageControl1->addTab(TabSheet2, QStringLiteral("Set Program Options"));
  PageControl1->addTab(TabSheet3, QStringLiteral("Email Settings"));
  column->addWidget(PageControl1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  addDialogButtons<TSetConf1>(
      this, buttons,
      {{"OKBtn1", "OK", "Set Program Colors and Options", &TSetConf1::OKBtn1Click},
       {"CancelBtn", "Cancel", "Close Program Color and Option Setting Window", &TSetConf1::CancelBtnClick},
       {"HelpBtn", "Help", "", &TSetConf1::HelpBtnClick}});
  column->addLayout(buttons);
}

// The edits are created in kEdits order first and placed in rows afterwards, since kRows names
// them by number. The page has no parent until addTab puts it under the tab widget.
QWidget* TSetConf1::buildColoursPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet1"));
  auto* grid = new QGridLayout(page);
  auto* heading = new QLabel(QStringLiteral("Start           End        Text"), page);
  grid->addWidget(heading, 0, 1, 1, 3);
  for (const ColourEdit& e : kEdits) {
    QLineEdit* box = edit(page, QString::fromLatin1(e.name));
    // Typing is kept out so that the stored value and the shown background change together,
    // through setColour.
    box->setReadOnly(true);
    box->setFixedSize(40, 20);
    box->setCursor(Qt::PointingHandCursor);
    box->setToolTip(QStringLiteral("Double Click to Change the Color"));
    // QLineEdit has no signal for a double click, so eventFilter has to catch it.
    box->installEventFilter(this);
    colourEdits << box;
  }
  int r = 1;
  for (const ColourRow& row : kRows) {
    grid->addWidget(new QLabel(QString::fromLatin1(row.caption), page), r, 0, Qt::AlignRight);
    const int numbers[] = {row.start, row.end, row.text};
    // For the list box row the numbers are 3, 0 and 24: index 2 goes to column 1, column 2 stays
    // free and index 23 goes to column 3.
    for (int c = 0; c < 3; ++c)
      if (numbers[c]) grid->addWidget(colourEdits[numbers[c] - 1], r, c + 1);
    ++r;
  }
  CHKBOLD = check(page, "CHKBOLD", "Use Bold Type on Program Text", "Make all available Text Bold");
  CHKGRID = check(page, "CHKGRID", "Use Grid Lines on File Explorer");
  CHKDATAGRID = check(page, "CHKDATAGRID", "Use Grid Lines on Database Table",
                      "Use Grid Lines on Database Table Display");
  // After the heading and 13 colour rows r is 14, so the boxes take rows 14 to 16 and row 17
  // absorbs the spare height.
  grid->addWidget(CHKBOLD, r++, 0, 1, 4);
  grid->addWidget(CHKGRID, r++, 0, 1, 4);
  grid->addWidget(CHKDATAGRID, r++, 0, 1, 4);
  grid->setRowStretch(r, 1);
  return page;
}

// The row counter r stays put for the cells of one row and is stepped in the statement that places
// its last widget. A further control for that row has to go in before the step.
QWidget* TSetConf1::buildOptionsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet2"));
  auto* grid = new QGridLayout(page);
  int r = 0;
  THeight1 = edit(page, QStringLiteral("THeight1"));
  TWidth1 = edit(page, QStringLiteral("TWidth1"));
  grid->addWidget(new QLabel(QStringLiteral("Set ThumbNail Height:"), page), r, 0);
  grid->addWidget(THeight1, r, 1);
  grid->addWidget(new QLabel(QStringLiteral(" 0.5 - 5.0 cm"), page), r++, 2);
  grid->addWidget(new QLabel(QStringLiteral("Set ThumbNail Width:"), page), r, 0);
  grid->addWidget(TWidth1, r++, 1);
  CMBTRESL = new QComboBox(page);
  CMBTRESL->setObjectName(QStringLiteral("CMBTRESL"));
  for (const char* item : kResolutions) CMBTRESL->addItem(QString::fromLatin1(item));
  // The box starts with no item and is disabled, so its text comes from GetOptions and not from
  // the user. Before that has run, OKBtn1Click would find it empty and refuse.
  CMBTRESL->setCurrentIndex(-1);
  CMBTRESL->setEnabled(false);
  grid->addWidget(new QLabel(QStringLiteral("Select ThumbNail Resolution:"), page), r, 0);
  grid->addWidget(CMBTRESL, r++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Set JPG Quality - 0 High Quality / Large Size"), page), r++, 0, 1, 3);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral(" 0 "), page));
  SCJPGQLTY = new QScrollBar(Qt::Horizontal, page);
  SCJPGQLTY->setObjectName(QStringLiteral("SCJPGQLTY"));
  SCJPGQLTY->setRange(0, 100);
  SCJPGQLTY->setPageStep(5);
  bar->addWidget(SCJPGQLTY, 1);
  bar->addWidget(new QLabel(QStringLiteral(" 99 "), page));
  // Created before the connection below, because SCJPGQLTYChange writes through this pointer.
  Label21 = new QLabel(QStringLiteral(" 99 "), page);
  Label21->setObjectName(QStringLiteral("Label21"));
  bar->addWidget(Label21);
  connect(SCJPGQLTY, &QScrollBar::valueChanged, this, &TSetConf1::SCJPGQLTYChange);
  grid->addLayout(bar, r++, 0, 1, 3);
  Text1 = edit(page, QStringLiteral("Text1"), "Double Click to Locate Default Catalog Path");
  Text1->installEventFilter(this);
  grid->addWidget(new QLabel(QStringLiteral("Default Catalog Name/Path:"), page), r, 0);
  grid->addWidget(Text1, r++, 1, 1, 2);
  CHKHTML = check(page, "CHKHTML", "Display HTML or DOC Source",
                  "Display HTML or DOC Source instead of HTML Page or Document itself.");
  CHKWINMAX = check(page, "CHKWINMAX", "Show Picture Windows Maximized",
                    "Show all Picture, Multimedia Player Windows Maximum Size.");
  CHKCATLFOLDER = check(page, "CHKCATLFOLDER", "Display Catalogs with Folder Locations",
                        "Show Catalog Tree List with Folders included in List.");
  CHKMAXMEDIA = check(page, "CHKMAXMEDIA", "Display Media Player at Maximum Window Size");
  CHKSTARTTIPS = check(page, "CHKSTARTTIPS", "Show Start Up Tips when program starts.",
                       "Show Start Up Tips on how to use Brontel");
  for (QCheckBox* b : {CHKHTML, CHKWINMAX, CHKCATLFOLDER, CHKMAXMEDIA, CHKSTARTTIPS})
    grid->addWidget(b, r++, 0, 1, 3);
  grid->setRowStretch(r, 1);
  return page;
}

QWidget* TSetConf1::buildMailPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet3"));
  auto* grid = new QGridLayout(page);
  FREMail1 = edit(page, QStringLiteral("FREMail1"), "Enter From EMail Address");
  grid->addWidget(new QLabel(QStringLiteral("From EMail Address:"), page), 0, 0);
  grid->addWidget(FREMail1, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("To EMail Address:"), page), 1, 0);
  // Address i sits in grid row i and at index i - 1 of ToEMail, so ToEMail3 is at index 2.
  // GetOptions and SetOptions index the list up to 9 and rely on all ten being there.
  for (int i = 1; i <= 10; ++i) {
    QLineEdit* to = edit(page, QStringLiteral("ToEMail%1").arg(i), i == 1 ? "Enter To EMail Address to Auto Fill" : nullptr);
    grid->addWidget(to, i, 1);
    ToEMail << to;
  }
  grid->setRowStretch(11, 1);
  return page;
}

void TSetConf1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// The first two calls overwrite whatever a cancelled session left in the controls. A mode other
// than "C" or "O" keeps the tab that was open last.
void TSetConf1::FormShow() {
  GetTextColors();
  GetOptions();
  if (Globals1.SETCONF_MODE == u"C") PageControl1->setCurrentWidget(TabSheet1);
  if (Globals1.SETCONF_MODE == u"O") PageControl1->setCurrentWidget(TabSheet2);
  // Read from Globals1 at each showing, so a button text colour accepted earlier appears here the
  // next time the dialog opens.
  const QColor text = colorFromValue(Globals1.BUTTONTXT_CLR);
  for (const char* name : {"OKBtn1", "CancelBtn", "HelpBtn"}) {
    if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name))) {
      QPalette p = b->palette();
      p.setColor(QPalette::ButtonText, text);
      b->setPalette(p);
    }
  }
}

// The number must lie between 1 and the size of colourEdits; it is not tested here. The value is
// kept as a property so that colourOf returns exactly what was loaded or chosen, without deriving
// it from the painted colour.
void TSetConf1::setColour(int number, qint32 value) {
  QLineEdit* box = colourEdits[number - 1];
  box->setProperty("colour", value);
  QPalette p = box->palette();
  p.setColor(QPalette::Base, colorFromValue(value));
  box->setPalette(p);
  // In Qt a style sheet background takes precedence over the palette, so both get the same colour.
  box->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(colorFromValue(value).name()));
}

// The number has the same range as in setColour. A box whose property was never set yields 0, so
// the colours must have been loaded first.
qint32 TSetConf1::colourOf(int number) const {
  return colourEdits[number - 1]->property("colour").value<qint32>();
}

void TSetConf1::GetTextColors() {
  const ColorScheme scheme = schemeOf(Globals1);
  for (int n = 1; n <= int(colourEdits.size()); ++n) setColour(n, scheme.value(kEdits[n - 1].slot));
}

// Starts from the scheme in use and replaces only the slots listed in kEdits, so a slot without an
// edit keeps its value.
void TSetConf1::SetTextColors() {
  ColorScheme scheme = schemeOf(Globals1);
  for (int n = 1; n <= int(colourEdits.size()); ++n) scheme.setValue(kEdits[n - 1].slot, colourOf(n));
  storeScheme(Globals1, scheme);
}

// Nothing is checked while loading. A thumbnail size out of range is shown as it is and refused at
// OK, whereas the scroll bar clamps: a stored quality of 120 becomes 100 here, and OK then stores
// 100.
void TSetConf1::GetOptions() {
  const TGlobals& g = Globals1;
  // As a person writes the number ("2.2"), to the 15 digits the options file keeps, so an OK
  // without an edit gives the same value back.
  THeight1->setText(QString::number(g.THUMB_HEIGHT, 'g', 15));
  TWidth1->setText(QString::number(g.THUMB_WIDTH, 'g', 15));
  CMBTRESL->setCurrentText(resolutionItem(g.THUMB_BITS));
  SCJPGQLTY->setValue(g.JPG_QUALITY);
  SCJPGQLTYChange(SCJPGQLTY->value());  // also when the bar did not move
  FREMail1->setText(g.FROM_EMAIL);
  // The addresses are separate fields, and this array gives them the index order of ToEMail.
  // SetOptions holds the same list; if the two orders differed, addresses would change places at
  // OK.
  const QString* to[] = {&g.TOEMAIL1, &g.TOEMAIL2, &g.TOEMAIL3, &g.TOEMAIL4, &g.TOEMAIL5,
                         &g.TOEMAIL6, &g.TOEMAIL7, &g.TOEMAIL8, &g.TOEMAIL9, &g.TOEMAIL10};
  for (int i = 0; i < 10; ++i) ToEMail[i]->setText(*to[i]);
  Text1->setText(g.CATALOG_FILE);
  CHKBOLD->setChecked(g.BOLDTEXT_FLG);
  CHKGRID->setChecked(g.GRIDLINES_FLG);
  CHKDATAGRID->setChecked(g.DATAGRIDLINES_FLG);
  CHKHTML->setChecked(g.HTMLSOURCE_FLG);
  CHKWINMAX->setChecked(g.WINMAX_FLG);
  CHKCATLFOLDER->setChecked(g.CATLFOLDER_FLG);
  CHKMAXMEDIA->setChecked(g.MAXMEDIA_FLG);
  CHKSTARTTIPS->setChecked(g.STARTTIPS_FLG);
}

// The counterpart of GetOptions: an option handled in only one of them is either not shown or not
// stored. It must run after the checks in OKBtn1Click, or an unreadable size would be stored as
// -1. The addresses and the catalog path are taken as typed.
void TSetConf1::SetOptions() {
  TGlobals& g = Globals1;
  g.THUMB_HEIGHT = readCentimetres(THeight1->text());
  g.THUMB_WIDTH = readCentimetres(TWidth1->text());
  g.THUMB_BITS = bitsOfItem(CMBTRESL->currentText());
  g.JPG_QUALITY = SCJPGQLTY->value();
  g.FROM_EMAIL = FREMail1->text();
  QString* to[] = {&g.TOEMAIL1, &g.TOEMAIL2, &g.TOEMAIL3, &g.TOEMAIL4, &g.TOEMAIL5,
                   &g.TOEMAIL6, &g.TOEMAIL7, &g.TOEMAIL8, &g.TOEMAIL9, &g.TOEMAIL10};
  for (int i = 0; i < 10; ++i) *to[i] = ToEMail[i]->text();
  g.CATALOG_FILE = Text1->text();
  g.BOLDTEXT_FLG = CHKBOLD->isChecked();
  g.GRIDLINES_FLG = CHKGRID->isChecked();
  g.HTMLSOURCE_FLG = CHKHTML->isChecked();
  g.WINMAX_FLG = CHKWINMAX->isChecked();
  g.CATLFOLDER_FLG = CHKCATLFOLDER->isChecked();
  g.MAXMEDIA_FLG = CHKMAXMEDIA->isChecked();
  g.STARTTIPS_FLG = CHKSTARTTIPS->isChecked();
  g.DATAGRIDLINES_FLG = CHKDATAGRID->isChecked();
}

void TSetConf1::SCJPGQLTYChange(int position) { Label21->setText(QString::number(position)); }

// The page comes forward before the focus is set, so the user sees the field concerned even when
// OK was pressed on another tab. The result is false in every case.
bool TSetConf1::refuse(const QString& text, QWidget* focus) {
  ui::prompter().message(this, QMessageBox::Information, host_.fields().WINTITLE, text, QMessageBox::Ok,
                         QMessageBox::Ok);
  PageControl1->setCurrentWidget(TabSheet2);  // every checked control is on the options page
  focus->setFocus();
  return false;
}

// The tests run in the order height, width, resolution and stop at the first failure, so one
// message appears at a time. The limits themselves pass: 0.5 is accepted, 0.4 is refused.
void TSetConf1::OKBtn1Click() {
  // Every check comes first: a refused OK changes nothing, so Cancel still drops everything.
  const double height = readCentimetres(THeight1->text());
  if (height < 0.5 || height > 5.0) {
    refuse(QStringLiteral("Height must be between 0.5 and 5.0 Centimeters."), THeight1);
    return;
  }
  const double width = readCentimetres(TWidth1->text());
  if (width < 0.5 || width > 5.0) {
    refuse(QStringLiteral("Width must be between 0.5 and 5.0 Centimeters."), TWidth1);
    return;
  }
  if (CMBTRESL->currentText().trimmed().isEmpty()) {
    refuse(QStringLiteral("You must Select a Resolution for Displaying ThumbNails."), CMBTRESL);
    return;
  }
  // Globals1 is filled before the steps below because SaveColors writes from it. If that save
  // fails, the dialog still closes as accepted and the new values stay in use.
  SetTextColors();
  SetOptions();
  host_.InitColors();
  QString error;
  // The colours are in use either way; only the file keeps the old ones.
  if (!SaveColors(Globals1, &error))
    ui::warning(this, host_.fields().WINTITLE, QStringLiteral("The colours were not saved: ") + error);
  accept();
}

void TSetConf1::CancelBtnClick() { reject(); }

// The e-mail tab shares the help page of the options tab.
void TSetConf1::HelpBtnClick() {
  host_.ShowHelpPage(PageControl1->currentWidget() == TabSheet1
                         ? QStringLiteral("set program colors.htm")
                         : QStringLiteral("setting brontel options.htm"));
}

// The range test protects the list access in colourOf and setColour. The chooser opens on the
// colour the edit holds, even one picked a moment ago and not yet accepted; Globals1 is untouched
// until OK.
void TSetConf1::GetColor(int number) {
  if (number < 1 || number > int(colourEdits.size())) return;
  QColorDialog chooser(colorFromValue(colourOf(number)), this);
  chooser.setObjectName(QStringLiteral("ColorDialog1"));
  if (ui::prompter().exec(&chooser) != QDialog::Accepted) return;
  setColour(number, valueFromColor(chooser.currentColor()));
}

// An empty answer leaves the field as it was. A chosen file reaches Globals1 only at OK.
void TSetConf1::Text1DblClick() {
  const QString file = ui::prompter().openFileName(
      this, QStringLiteral("Default Catalog"),
      common::joinPath(Globals1.ROOTPATH, QStringLiteral("Catalogs")), QStringLiteral("Catalogs (*.sdb)"));
  if (!file.isEmpty()) Text1->setText(file);
}

// Returning true consumes the double click, so the line edit does not also select a word.
bool TSetConf1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == Text1) {
      Text1DblClick();
      return true;
    }
    // The cast pointer is only compared with the list entries, not dereferenced; for any other
    // object indexOf gives -1. BText3 is found at 2 and becomes colour number 3.
    const int at = int(colourEdits.indexOf(static_cast<QLineEdit*>(watched)));
    if (at >= 0) {
      GetColor(at + 1);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vardex
