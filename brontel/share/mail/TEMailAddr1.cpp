/*
 * Lets the user browse, edit and pick mail contacts held in ClientDataSet8, which the grid reads
 * through model_ while two boxes edit the current record. Each time it is shown, the window puts a
 * record into edit or starts a new one, then fills the boxes from it. Text typed in the boxes
 * reaches the record only through storeBoxes, so that has to run before the record is posted or
 * left. Select hands over the address through shared state and a signal, then closes the window.
 */
#include "brontel/share/mail/TEMailAddr1.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/share/mail/MailAccounts.h"
#include "platform/cds/TableModel.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {
const QString kTitle = QStringLiteral("EMail Contacts");
}

TEMailAddr1::TEMailAddr1(TabHost& host, MailAccounts& accounts, QWidget* parent)
    : QDialog(parent, Qt::Window), host_(host), state_(host.state()), accounts_(accounts) {
  setObjectName(QStringLiteral("EMailAddr1"));
  setWindowTitle(kTitle);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  Edit1_ = makeNamed<QLineEdit>(this, "Edit1");
  Edit1_->setMaxLength(150);
  Edit2_ = makeNamed<QLineEdit>(this, "Edit2");
  Edit2_->setMaxLength(150);
  form->addRow(tr("To EMail Name"), Edit1_);
  form->addRow(tr("To EMail Address"), Edit2_);
  column->addLayout(form);
  Grid1_ = makeNamed<QTableView>(this, "Grid1");
  model_ = new cds::TableModel(&accounts_.ClientDataSet8(), this);
  Grid1_->setModel(model_);
  Grid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
  column->addWidget(Grid1_, 1);
  auto* buttons = new QHBoxLayout;
  column->addLayout(buttons);
  struct B {
    const char* name;
    const char* text;
    void (TEMailAddr1::*slot)();
  };
  for (const B& b : {B{"SelectBtn", "Select", &TEMailAddr1::SelectBtnClick},
                     B{"NewBtn", "New", &TEMailAddr1::NewBtnClick},
                     B{"SaveBtn", "Save", &TEMailAddr1::SaveBtnClick},
                     B{"DeleteBtn", "Delete", &TEMailAddr1::DeleteBtnClick}}) {
    auto* button = makeButton(this, b.name, tr(b.text));
    buttons->addWidget(button);
    // The slot pointer is copied into the lambda because b refers to an array that is gone once
    // the loop ends.
    connect(button, &QPushButton::clicked, this,
            ui::guard(this, [this, s = b.slot](auto&&...) { (this->*s)(); }));
  }
  auto* cancel = makeButton(this, "CancelBtn", tr("Cancel"));
  auto* help = makeButton(this, "HelpBtn", tr("Help"));
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
  connect(help, &QPushButton::clicked, this, [this] { host_.mnuHelpContClick(); });
  connect(Grid1_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            cds::Dataset& d = accounts_.ClientDataSet8();
            // Nothing to do without a valid row, or when the dataset already stands on it.
            // Otherwise the boxes are stored before moveTo, or their text would go to the wrong
            // record.
            if (!current.isValid() || current.row() == d.recNo()) return;
            storeBoxes();
            d.moveTo(current.row());
            d.edit();
            loadBoxes();
          });
  // The flag is true exactly as long as this object lives; the destructor clears it.
  state_.EMAILADDR_FLG = true;
}

TEMailAddr1::~TEMailAddr1() { state_.EMAILADDR_FLG = false; }

void TEMailAddr1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TEMailAddr1::layoutGrid() {
  Grid1_->setColumnHidden(addr::ID, true);
  Grid1_->setColumnHidden(addr::DateCreated, true);
  Grid1_->setColumnWidth(addr::EMailName, 150);
  Grid1_->setColumnWidth(addr::EMailAddr, 150);
}

void TEMailAddr1::FormShow() {
  showCurrentContact();
  Edit1_->setFocus();
}

void TEMailAddr1::loadBoxes() {
  cds::Dataset& d = accounts_.ClientDataSet8();
  Edit1_->setText(d.isNull(addr::EMailName) ? QString() : d.asString(addr::EMailName));
  Edit2_->setText(d.isNull(addr::EMailAddr) ? QString() : d.asString(addr::EMailAddr));
}

// Writes only while the record is in Edit or Insert, and only fields whose text differs, so
// looking at a contact without typing sets no value.
void TEMailAddr1::storeBoxes() {
  cds::Dataset& d = accounts_.ClientDataSet8();
  if (d.state() != cds::Dataset::State::Edit && d.state() != cds::Dataset::State::Insert) return;
  if (d.asString(addr::EMailName) != Edit1_->text()) d.setValue(addr::EMailName, Edit1_->text());
  if (d.asString(addr::EMailAddr) != Edit2_->text()) d.setValue(addr::EMailAddr, Edit2_->text());
}

void TEMailAddr1::SelectBtnClick() {
  // Both receivers get the address box's text, not the name. close() comes last because the window
  // deletes itself after closing.
  state_.SELECT_EMAILADDR = Edit2_->text();
  emit addressSelected(Edit2_->text());
  close();
}

void TEMailAddr1::NewBtnClick() {
  cds::Dataset& d = accounts_.ClientDataSet8();
  // The boxes still belong to the old record here, so they are stored and posted before append()
  // makes the new record current.
  storeBoxes();
  if (d.state() != cds::Dataset::State::Browse && d.isModified()) d.post();
  d.append();
  model_->reload();
  layoutGrid();
  loadBoxes();
  Edit1_->setFocus();
}

void TEMailAddr1::SaveBtnClick() {
  cds::Dataset& d = accounts_.ClientDataSet8();
  if (d.state() != cds::Dataset::State::Edit && d.state() != cds::Dataset::State::Insert) return;
  storeBoxes();
  // On failure the method returns before the reload, so the typed text stays in the boxes for
  // another try.
  if (!d.post()) {
    ui::warning(this, kTitle, d.errorString());
    return;
  }
  // Back into edit, since storeBoxes and the next Save do nothing in any other state.
  d.edit();
  model_->reload();
  layoutGrid();
}

void TEMailAddr1::DeleteBtnClick() {
  cds::Dataset& d = accounts_.ClientDataSet8();
  // A new contact that was never posted is just cancelled; only a posted one has to be removed
  // from the dataset.
  if (d.state() == cds::Dataset::State::Insert) {
    d.cancel();
  } else if (d.recordCount() > 0 && d.recNo() >= 0) {
    if (!d.remove()) {
      ui::warning(this, kTitle, d.errorString());
      return;
    }
  } else {
    return;  // nothing to delete
  }
  showCurrentContact();
}

// The grid and the boxes show the current contact, held for editing; with none, a new one.
void TEMailAddr1::showCurrentContact() {
  cds::Dataset& d = accounts_.ClientDataSet8();
  if (d.recordCount() > 0) {
    // An existing position is kept; the first record is taken only when there is no current one.
    if (d.recNo() < 0) d.first();
    d.edit();
  } else {
    d.append();
  }
  model_->reload();
  layoutGrid();
  loadBoxes();
}

}  // namespace brontel
