/*
 * Asks for the path of a folder to create and checks it; the result and the outcome travel through
 * Globals1 rather than through return values. Each showing runs FormShow, which clears CANCEL_FLG
 * and fills the field from NEWFLDR_NAME, or with a bare delimiter when FTPDIR_FLG is set. OK
 * stores the text in NEWFLDR_NAME and accepts only after its checks pass. Every way of dismissing
 * the dialog ends in CancelBtnClick, so the caller must set both inputs before showing it and read
 * CANCEL_FLG afterwards.
 */
#include "vardex/browse/TNewFolder1.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/archive/SafeName.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/browse/Controls.h"

namespace vardex {

TNewFolder1::TNewFolder1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TNewFolder1"));
  setWindowTitle(QStringLiteral("Create a New Folder"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Enter Name of New Folder"), this);
  title->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(title);
  auto* row = new QHBoxLayout;
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setMinimumWidth(320);
  row->addWidget(Text1, 1);
  auto* folder = new QPushButton(QStringLiteral("..."), this);
  folder->setObjectName(QStringLiteral("FolderBtn"));
  folder->setToolTip(QStringLiteral("Select Folder Location"));
  // An auto-default button could be pressed by Return in the field, which would open the folder
  // chooser instead of confirming.
  folder->setAutoDefault(false);
  connect(folder, &QPushButton::clicked, this, &TNewFolder1::FolderBtnClick);
  row->addWidget(folder);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  addDialogButtons<TNewFolder1>(
      this, buttons,
      {{"OKBtn1", "OK", "Create New Folder", &TNewFolder1::OKBtn1Click},
       {"CancelBtn", "Cancel", "Close Create New Folder Window", &TNewFolder1::CancelBtnClick},
       {"HelpBtn", "Help", "Help with creating new Folder", &TNewFolder1::HelpBtnClick}});
  layout->addLayout(buttons);
  connect(Text1, &QLineEdit::returnPressed, this, &TNewFolder1::OKBtn1Click);
}

void TNewFolder1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TNewFolder1::FormShow() {
  // OKBtn1Click does not clear this flag, so a Cancel from an earlier showing would otherwise
  // still be set after OK.
  Globals1.CANCEL_FLG = false;
  if (Globals1.FTPDIR_FLG) {
    Text1->setText(common::FILE_DELIM);
  } else {
    QString start = Globals1.NEWFLDR_NAME;
    // With "/" as the delimiter, "/home/a" becomes "/home/a/", so what the user types next is a
    // component of its own.
    if (!start.endsWith(common::FILE_DELIM_CHAR)) start += common::FILE_DELIM_CHAR;
    Text1->setText(start);
  }
  InitColors();
  Text1->setFocus();
  // Puts the cursor at the end with nothing selected, so typing extends the path instead of
  // replacing it.
  Text1->end(false);
}

void TNewFolder1::InitColors() {
  colors::WindowColoring table;
  table.row = colors::Row::SelectWindow;
  const QStringList buttons{QStringLiteral("FolderBtn"), QStringLiteral("OKBtn1"),
                            QStringLiteral("CancelBtn"), QStringLiteral("HelpBtn")};
  table.controls = {{colors::Kind::SmoothLabel, {QStringLiteral("Label1")}},
                    {colors::Kind::Entry, {QStringLiteral("Text1")}},
                    {colors::Kind::GlowButton, buttons}};
  table.boldList = QStringList{QStringLiteral("Text1"), QStringLiteral("Label1")} + buttons;
  colors::applySchemeColoring(this, table, Globals1);
}

void TNewFolder1::tell(const QString& text) {
  ui::information(this, applicationTitle(), text);
  Text1->setFocus();
}

void TNewFolder1::OKBtn1Click() {
  const QString text = Text1->text();
  const QString trimmed = text.trimmed();
  // The new folder is the last component of the path; everything before it must already exist.
  const QString name = common::fileNameOf(trimmed);
  // The second test catches text that is not blank but has an empty last component.
  if (trimmed.isEmpty() || name.isEmpty()) {
    tell(QStringLiteral("You must Enter a Folder Name to Create the New Folder."));
    return;
  }
  if (!archive::isSafeFileName(name)) {
    tell(QStringLiteral("A Folder Name cannot be \".\" or \"..\" or hold control characters - "
                        "Please Enter a new Name."));
    return;
  }
  // A folder on an FTP server is not looked for on this disk.
  if (!Globals1.FTPDIR_FLG && QFileInfo(trimmed).isDir()) {
    tell(QStringLiteral("Folder Already Exists at this Location - Please Enter a new Name."));
    return;
  }
  // Written only once every check has passed, so a refused entry leaves the caller's folder in
  // place.
  Globals1.NEWFLDR_NAME = text;
  accept();
}

void TNewFolder1::CancelBtnClick() {
  Globals1.FTPDIR_FLG = false;
  Globals1.CANCEL_FLG = true;
  // The base class is named because this class's reject() calls CancelBtnClick; a plain reject()
  // would recurse without end.
  QDialog::reject();
}

// Closing the window any other way counts as Cancel, so the caller never creates a folder the
// user did not confirm.
void TNewFolder1::reject() { CancelBtnClick(); }

void TNewFolder1::FolderBtnClick() {
  const QString folder = ui::prompter().existingFolder(this, QStringLiteral("Select Folder Location"),
                                                       Text1->text());
  // An empty answer means nothing was chosen, and the typed text stays.
  if (folder.isEmpty()) return;
  // Trailing delimiters go, but a lone one is kept as the root. The field then names an existing
  // folder, so for a local folder OK is refused until a new name is added.
  QString path = folder;
  while (path.size() > 1 && path.endsWith(common::FILE_DELIM_CHAR)) path.chop(1);
  Text1->setText(path);
}

void TNewFolder1::HelpBtnClick() { emit helpRequested(QStringLiteral("creating a new folder.htm")); }

}  // namespace vardex
