/*
 * Collects what a new file catalog needs (name, description, starting folder, folder choices and
 * file filter) in a modal prompt. A run goes through ask, which resets the form with FormShow,
 * executes the dialog through the prompter and turns its result into a bool. OK closes the dialog
 * only when ValidateCatalogPrompt finds nothing to refuse. After that, fillRequest reads the
 * values straight from the widgets, so the dialog must still exist when it is called. The outcome
 * is also shared through CANCEL_FLG in the shared state, which ask writes last.
 */
#include "brontel/catalog/TCatalog1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/catalog/CatalogBuilder.h"
#include "brontel/catalog/CatalogFiles.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/ProposedText.h"

namespace brontel {

TCatalog1::TCatalog1(TabHost& host, QWidget* parent) : QDialog(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TCatalog1"));
  setWindowTitle(QStringLiteral("Create Catalog of Files"));
  resize(520, 330);
  auto* column = new QVBoxLayout(this);
  auto* welcome = makeNamed<QLabel>(this, "Label5");
  welcome->setText(QStringLiteral("Welcome to File Catalog Center. You can create a catalog of files "
                                  "and folders Using the following selections."));
  welcome->setWordWrap(true);
  column->addWidget(welcome);

  auto* form = new QFormLayout;
  column->addLayout(form);
  auto edit = [&](const char* name, const QString& hint) {
    auto* e = makeNamed<QLineEdit>(this, name);
    e->setToolTip(hint);
    return e;
  };
  Edit1_ = edit("Edit1", QStringLiteral("Enter Catalog Name"));
  Edit2_ = edit("Edit2", QStringLiteral("Enter Catalog Description"));
  Edit3_ = edit("Edit3", QStringLiteral("Find Folder to Start - Double Click to Locate"));
  // QLineEdit has no double-click signal, so the event is caught in eventFilter.
  Edit3_->installEventFilter(this);
  ui::selectProposalOnEntry(Edit1_);
  ui::selectProposalOnEntry(Edit2_);
  form->addRow(makeNamed<QLabel>(this, "Label1", QStringLiteral("Enter Catalog Name:")), Edit1_);
  form->addRow(makeNamed<QLabel>(this, "Label2", QStringLiteral("Enter Catalog Description:")), Edit2_);
  form->addRow(makeNamed<QLabel>(this, "Label3", QStringLiteral("Select Starting Folder:")), Edit3_);
  form->addRow(QString(), makeNamed<QLabel>(this, "Label6", QStringLiteral("Double Click for Dialog")));
  CHKSUBFOLDERS_ = makeNamed<QCheckBox>(this, "CHKSUBFOLDERS", QStringLiteral("Include all Sub Folders"));
  CHKSUBFOLDERS_->setChecked(true);
  CHKWNDOWS_ = makeNamed<QCheckBox>(this, "CHKWNDOWS", QStringLiteral("ByPass Windows Folder"));
  CHKWNDOWS_->setChecked(true);
  form->addRow(QString(), CHKSUBFOLDERS_);
  form->addRow(QString(), CHKWNDOWS_);
  CMBFILTER_ = makeNamed<QComboBox>(this, "CMBFILTER");
  CMBFILTER_->setToolTip(QStringLiteral("Select File Filter"));
  CMBFILTER_->setMaxVisibleItems(20);
  form->addRow(makeNamed<QLabel>(this, "Label4", QStringLiteral("Select File Filter:")), CMBFILTER_);

  auto* buttons = new QHBoxLayout;
  column->addStretch(1);
  column->addLayout(buttons);
  auto* ok = makeButton(this, "OKBtn", QStringLiteral("OK"), QStringLiteral("Create Catalog"));
  auto* cancel = makeButton(this, "CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Create Catalog Window"));
  auto* help = makeButton(this, "HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with creating File Catalogs"));
  ok->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  connect(ok, &QPushButton::clicked, this, ui::guard(this, [this](bool) { OKBtnClick(); }));
  connect(cancel, &QPushButton::clicked, this, &TCatalog1::CancelBtnClick);
  connect(help, &QPushButton::clicked, this, &TCatalog1::HelpBtnClick);
}

bool TCatalog1::ask() {
  FormShow();
  const int result = ui::prompter().exec(this);
  // The confirmation window the checks use sets and clears CANCEL_FLG itself; only this
  // prompt's own answer counts.
  state_.CANCEL_FLG = result != QDialog::Accepted;
  return result == QDialog::Accepted;
}

void TCatalog1::FormShow() {
  state_.CANCEL_FLG = true;
  // The combo is emptied first because the dialog can be shown again, and the labels would
  // otherwise be added a second time.
  CMBFILTER_->clear();
  // TOTAL_FILTERS serves as the last index, not as a count: with 4, labels 0 to 4 are added, five
  // in all. The size test ends the loop sooner when the array is shorter.
  for (int i = 0; i <= state_.TOTAL_FILTERS && i < state_.FILELABEL_ARR.size(); ++i)
    CMBFILTER_->addItem(state_.FILELABEL_ARR.at(i));
  // Qt makes the first item added to an empty combo current; this undoes that, so filterIndex in
  // the request is -1 until the user picks a filter.
  CMBFILTER_->setCurrentIndex(-1);
  // The last catalog's name and description stay as a start: entering either box selects it,
  // so that typing replaces it rather than adding to it.
  Edit1_->setModified(false);
  Edit2_->setModified(false);
  Edit1_->setFocus();
  Edit1_->selectAll();
}

void TCatalog1::fillRequest(CatalogBuildRequest& request) const {
  // Name and start folder are trimmed here as they are in the checks, so the request carries the
  // same text that was checked. The description keeps its edge blanks.
  request.typedName = Edit1_->text().trimmed();
  request.description = Edit2_->text();
  request.startFolder = Edit3_->text().trimmed();
  request.subFolders = CHKSUBFOLDERS_->isChecked();
  request.bypassWindows = CHKWNDOWS_->isChecked();
  request.filterIndex = CMBFILTER_->currentIndex();
}

bool TCatalog1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit3_ && event->type() == QEvent::MouseButtonDblClick) {
    ui::guarded(this, [this] { Edit3DblClick(); });
    // Returning true keeps the double click from the line edit, which would otherwise select a
    // word in it.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TCatalog1::Edit3DblClick() {
  const QString start = Edit3_->text().trimmed().isEmpty() ? state_.FILE_DELIM : Edit3_->text().trimmed();
  const QString folder = ui::prompter().existingFolder(
      this, QStringLiteral("Select Folder and click Open or Press Enter or Return"), start);
  // An empty result leaves the folder already typed as it is.
  if (!folder.isEmpty()) Edit3_->setText(folder);
}

// Returns false in every case, so a check can tell the user, move the focus and fail in one return
// statement.
bool TCatalog1::refuse(QLineEdit* field, const QString& message) {
  host_.confirm(message);
  field->setFocus();
  return false;
}

// Stops at the first failure: with both name and folder blank, the user hears only about the name.
bool TCatalog1::ValidateCatalogPrompt() {
  if (Edit1_->text().trimmed().isEmpty()) return refuse(Edit1_, QStringLiteral(" You must Enter a Catalog Name."));
  QString error;
  if (!catalogNames(Edit1_->text().trimmed(), &error)) return refuse(Edit1_, error);
  if (Edit2_->text().trimmed().isEmpty())
    return refuse(Edit2_, QStringLiteral(" You must Enter a Catalog Description."));
  if (Edit3_->text().trimmed().isEmpty()) {
    // The box is filled before the message, so the next OK tests FILE_DELIM as the path instead of
    // meeting a blank again.
    Edit3_->setText(state_.FILE_DELIM);
    return refuse(Edit3_, QStringLiteral(" You must Select a Starting Path - Double Click for Dialog Selection."));
  }
  if (!QFileInfo(Edit3_->text().trimmed()).isDir()) {
    Edit3_->setText(state_.FILE_DELIM);
    return refuse(Edit3_, QStringLiteral(" Starting Path Invalid - Double Click for Dialog Selection."));
  }
  return true;
}

void TCatalog1::OKBtnClick() {
  if (!ValidateCatalogPrompt()) return;
  state_.CANCEL_FLG = false;
  accept();
}

void TCatalog1::CancelBtnClick() {
  state_.CANCEL_FLG = true;
  reject();
}

void TCatalog1::HelpBtnClick() { host_.mnuHelpContClick(); }

}  // namespace brontel
