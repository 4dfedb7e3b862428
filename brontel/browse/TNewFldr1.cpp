/*
 * Asks for a name and creates a folder of that name in the current folder, SETFOLDER. FormShow
 * prepares each run, OKBtnClick checks the name and makes the folder, and created_ keeps the path
 * on success. A refused name or a failed creation leaves the dialog open for another try.
 */
#include "brontel/browse/TNewFldr1.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/browse/FolderRules.h"
#include "brontel/browse/Volumes.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

namespace brontel {

TNewFldr1::TNewFldr1(SharedState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName(QStringLiteral("TNewFldr1"));
  setWindowTitle(QStringLiteral("Create New Folder"));
  resize(322, 166);
  auto* column = new QVBoxLayout(this);
  Label1_ = makeNamed<QLabel>(this, "Label1");
  Label2_ = makeNamed<QLabel>(this, "Label2");
  Label2_->setText(QStringLiteral("Enter Name of New Folder and Click OK"));
  Label2_->setWordWrap(true);
  Edit1_ = makeNamed<QLineEdit>(this, "Edit1");
  Edit1_->setText(QStringLiteral("New Folder Name"));
  Edit1_->setToolTip(QStringLiteral("Enter Name of New Folder"));
  column->addWidget(Label1_);
  column->addWidget(Label2_);
  column->addWidget(Edit1_);
  auto* buttons = new QHBoxLayout;
  auto* ok = makeButton(this, "OKBtn", QStringLiteral("OK"));
  auto* cancel = makeButton(this, "CancelBtn", QStringLiteral("Cancel"));
  auto* help = makeButton(this, "HelpBtn", QStringLiteral("Help"));
  // Enter in the name field then acts as a click on OK.
  ok->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  column->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, ui::guard(this, [this](bool) { OKBtnClick(); }));
  connect(cancel, &QPushButton::clicked, this, &TNewFldr1::CancelBtnClick);
  connect(help, &QPushButton::clicked, this, &TNewFldr1::HelpBtnClick);
}

void TNewFldr1::FormShow() {
  // Emptied for each run, so after a cancel it does not still hold the folder made the time
  // before.
  created_.clear();
  Label1_->setText(state_.SETFOLDER);
  Edit1_->setFocus();
}

void TNewFldr1::OKBtnClick() {
  const QString name = Edit1_->text();
  // Only an empty text is caught here; newFolderPath judges other names, returning an empty path
  // and the reason in error.
  if (name.isEmpty()) {
    Label2_->setText(QStringLiteral("Folder Name Cannot be Blank - Enter a Folder Name."));
    Edit1_->setFocus();
    return;
  }
  // SETFOLDER may lack the volume; the folder is made by its full path, so the process's
  // current folder never matters.
  const QString folder = withDrive(state_.WKDRV, state_.SETFOLDER.trimmed());
  QString error;
  const QString path = newFolderPath(folder, name, &error);
  if (path.isEmpty()) {
    ui::critical(this, windowTitle(), error);
    return;
  }
  // mkdir makes the last part of the path only and fails if it exists or a parent is missing. The
  // umask narrows the mode: 022 turns 0777 into 0755.
  if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
    // errno is read at once, before building the message can overwrite it.
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    ui::critical(this, windowTitle(), newFolderError(folder, name, reason));
    return;
  }
  // Stored before accept(), which ends the dialog's run and returns control to the caller.
  created_ = path;
  accept();
}

void TNewFldr1::CancelBtnClick() { reject(); }

void TNewFldr1::HelpBtnClick() {}

}  // namespace brontel
