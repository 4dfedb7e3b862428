/*
 * Runs the address book window: it loads name and address lines from the book file, lets the user
 * add, remove and pick them, and passes picked addresses to the To field through the callbacks in
 * to_. lines_ is the working copy; refreshList copies it to the list widget row for row, and code
 * that changes lines_ must refresh afterwards. Picking a row splits its line into the two fields,
 * and OKBtn1Click joins them into a line again and writes the whole book.
 */
#include "vardex/transfer/mail/TMailAddr1.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/transfer/mail/FieldMenu.h"

namespace vardex::mail {

namespace {

// Clicks into the address field bring back the selected line, as a click on the list does.
class ClickEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> clicked;

 protected:
  // The base class handles the press first, so the cursor is placed before the hook replaces the
  // text.
  void mousePressEvent(QMouseEvent* event) override {
    QLineEdit::mousePressEvent(event);
    if (clicked) clicked();
  }
};

}  // namespace

TMailAddr1::TMailAddr1(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("TMailAddr1"));
  setWindowTitle(QStringLiteral("EMail Address Book"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setMaxLength(250);
  Text1->setToolTip(QStringLiteral("Enter EMail Address Name"));
  form->addRow(QStringLiteral("EMail Address Name"), Text1);
  auto* address = new ClickEdit(this);
  // With a current row, a click here overwrites both fields from that row; with none, typed text
  // stays.
  address->clicked = [this] { ListBox1Click(); };
  Text2 = address;
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setMaxLength(250);
  Text2->setToolTip(QStringLiteral("Enter EMail Address"));
  form->addRow(QStringLiteral("EMail Address"), Text2);
  layout->addLayout(form);
  PopupMenu1 = new FieldMenu(this, {Text1, Text2},
                             {{FieldMenu::Role::Copy, "Copy1", QStringLiteral("Copy")},
                              {FieldMenu::Role::Cut, "Cut1", QStringLiteral("Cut")},
                              {FieldMenu::Role::Paste, "Paste1", QStringLiteral("Paste")}});
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setToolTip(QStringLiteral("EMail Addresses - Double Click to Select"));
  connect(ListBox1, &QListWidget::itemClicked, this, &TMailAddr1::ListBox1Click);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TMailAddr1::ListBox1DblClick);
  // eventFilter takes the Delete key from the list.
  ListBox1->installEventFilter(this);
  layout->addWidget(ListBox1);
  auto* buttons = new QHBoxLayout;
  const struct {
    const char *name, *caption, *hint;
    std::function<void()> action;
  } defs[] = {
      {"OKBtn1", "OK", "Add to EMail Address Book", [this] { OKBtn1Click(); }},
      {"SelectBtn", "Select", "Select EMail Address", [this] { SelectBtn_Click(); }},
      {"CancelBtn", "Cancel", "Close EMail Address Book", [this] { close(); }},
      {"HelpBtn", "Help", "Help with EMail Address Book",
       [this] {
         if (showHelp) showHelp(QStringLiteral("e-mail address list.htm"));
       }},
  };
  for (const auto& d : defs) {
    auto* b = new QPushButton(QString::fromLatin1(d.caption), this);
    b->setObjectName(QString::fromLatin1(d.name));
    b->setToolTip(QString::fromLatin1(d.hint));
    // Dialog buttons are auto-default unless told otherwise, and Enter in a text field would then
    // press one of them.
    b->setAutoDefault(false);
    // connect keeps its own copy of the action, so defs may go out of scope when the constructor
    // ends.
    connect(b, &QPushButton::clicked, this, d.action);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
}

QString TMailAddr1::folder() const { return folder_.isEmpty() ? Globals1.ROOTPATH : folder_; }

void TMailAddr1::setAddress(const QString& address) { Text2->setText(address); }

void TMailAddr1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  using colors::Kind;
  // The strings must match the object names set in the constructor. The table is built once, at
  // the first showing.
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{Kind::List, {"ListBox1"}},
       {Kind::Entry, {"Text1", "Text2"}},
       {Kind::GlowButton, {"OKBtn1", "SelectBtn", "CancelBtn", "HelpBtn"}}},
      {"ListBox1", "Text1", "Text2", "OKBtn1", "SelectBtn", "CancelBtn", "HelpBtn"}};
  colors::applySchemeColoring(this, table, Globals1);
  // Reading at each showing replaces lines_ with the file's content.
  LoadEMailList();
}

bool TMailAddr1::LoadEMailList() {
  AddressBook book(folder());
  if (!book.LoadEMailList()) return false;  // the list keeps what it showed
  lines_ = book.lines();
  refreshList();
  return true;
}

// Row numbers must equal indexes into lines_, because the Delete key uses the row to choose the
// entry to remove.
void TMailAddr1::refreshList() {
  ListBox1->clear();
  ListBox1->addItems(lines_);
}

void TMailAddr1::OKBtn1Click() {
  // A name holding "|" would read back with another address.
  if (Text1->text().contains(u'|')) {
    ui::prompter().message(this, QMessageBox::NoIcon, applicationTitle(),
                           QStringLiteral("An address name cannot hold \"|\"."), QMessageBox::Ok,
                           QMessageBox::Ok);
    return;
  }
  const QString line = bookLine(Text1->text(), Text2->text());
  // A duplicate is not appended, but the book is still written below, so rows removed earlier with
  // Delete leave the file too.
  if (!ChkDuplicates(lines_, line)) lines_ << line;
  refreshList();
  AddressBook book(folder());
  book.setLines(lines_);
  QString error;
  // The list stays as shown; the file keeps what it held.
  if (!book.SaveEMailList(&error))
    ui::warning(this, applicationTitle(), QStringLiteral("The address book was not saved: ") + error);
}

void TMailAddr1::Copy1Click() { PopupMenu1->copy(); }
void TMailAddr1::Cut1Click() { PopupMenu1->cut(); }
void TMailAddr1::Paste1Click() { PopupMenu1->paste(); }

// Activation passes false and deactivation passes true. The event then goes on to QDialog in
// either case.
bool TMailAddr1::event(QEvent* event) {
  // FormActivate / FormDeactivate: the e-mail window's items, only while there is one.
  if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) &&
      to_.enableClipboardItems)
    to_.enableClipboardItems(event->type() == QEvent::WindowDeactivate);
  return QDialog::event(event);
}

void TMailAddr1::ListBox1Click() {
  QListWidgetItem* item = ListBox1->currentItem();
  // Nothing is current in an empty list, and the fields then keep their text.
  if (!item) return;
  const BookEntry e = splitBookLine(item->text());
  Text1->setText(e.name);
  Text2->setText(e.address);
}

// Takes the address from the clicked line, not from Text2, and appends it without the check for an
// address already present that SelectBtn_Click makes.
void TMailAddr1::ListBox1DblClick() {
  QListWidgetItem* item = ListBox1->currentItem();
  // to_.text stands for the whole set of callbacks: whoever sets it must set setText, list and
  // addToList as well, since they are called without a test of their own.
  if (!item || !to_.text) return;
  to_.setText(appendAddress(to_.text(), splitBookLine(item->text()).address.trimmed()));
}

// Uses whatever Text2 holds, so a typed address can be selected without being stored in the book.
// An address already found in the To text ends the call before the drop-down list is touched.
void TMailAddr1::SelectBtn_Click() {
  if (!to_.text) return;
  const QString address = Text2->text();
  if (AddressTable(to_.text()).find(address) >= 0) return;
  to_.setText(appendAddress(to_.text(), address));
  if (!to_.list().contains(address)) to_.addToList(address);
}

// Handles just the Delete key on a list with a current row; other events pass through to their
// widget.
bool TMailAddr1::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ListBox1 || event->type() != QEvent::KeyPress) return false;
  if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete || !ListBox1->currentItem())
    return false;
  {
    const int row = ListBox1->currentRow();
    // No is the default answer, so a stray Enter keeps the entry.
    if (ui::prompter().message(this, QMessageBox::NoIcon, applicationTitle(),
                               QStringLiteral("Do You want to Delete the EMail Address - ") +
                                   lines_.value(row) + u'?',
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes) {
      lines_.removeAt(row);
      refreshList();
    }
  }
  // The key counts as handled even when the answer was No, so the list does not see it.
  return true;
}

}  // namespace vardex::mail
