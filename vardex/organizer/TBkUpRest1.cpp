/*
 * Copies the organizer's list file and detail file to a chosen pair of backup files, or such a
 * pair back over them. In both directions the two sources are read whole into memory first, and
 * one writeFilePair call then puts both targets in place, so a failed read leaves the targets
 * untouched. After a restore the main window and an open editor load the files again, because they
 * still hold the old tree. The dialog is hidden rather than closed, and its colours are applied
 * anew at each show.
 */
#include "vardex/organizer/TBkUpRest1.h"

#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/app/PushButton.h"
#include "vardex/app/FrameHost.h"
#include "vardex/organizer/OrganizerRecord.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex::organizer {

namespace {

const QString kFilter = QStringLiteral("Brontel Organizer File (*.Obk *.obk *.OBK)");

QString backupFolder() { return common::joinPath(Globals1.ROOTPATH, QStringLiteral("BackUpOrganizer")); }
QString dataFile(const char* name) { return common::joinPath(Globals1.ROOTPATH, QString::fromLatin1(name)); }

// The error text is set only when the file cannot be opened; on success the earlier contents of
// bytes are replaced.
bool readWhole(const QString& path, QByteArray* bytes, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
    return false;
  }
  *bytes = file.readAll();
  return true;
}

}  // namespace

QString companionBackupName(const QString& chosen) {
  // The lower bound matters for names under four characters: QString::left returns the whole
  // string for a negative count, so "abc" would give "abcD.Obm" instead of "D.Obm". A folder in
  // front of the name is kept.
  return chosen.left(std::max<qsizetype>(0, chosen.size() - 4)) + QStringLiteral("D.Obm");
}

TBkUpRest1::TBkUpRest1(FrameHost& host, QWidget* parent) : QDialog(parent, Qt::Window), host_(host) {
  setObjectName(QStringLiteral("TBkUpRest1"));
  setWindowTitle(QStringLiteral("BackUp and Restore Organizer"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  Frame1 = new GradientPanel(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  // The header repeats the window title, so the title must be set before this.
  Frame1->setCaption(windowTitle());
  layout->addWidget(Frame1);
  RDOPTION1 = new QRadioButton(QStringLiteral("Backup Organizer Information"), this);
  RDOPTION1->setObjectName(QStringLiteral("RDOPTION1"));
  RDOPTION1->setToolTip(QStringLiteral("Backup Database Information"));
  RDOPTION1->setChecked(true);
  RDOPTION2 = new QRadioButton(QStringLiteral("Restore Organizer Information"), this);
  RDOPTION2->setObjectName(QStringLiteral("RDOPTION2"));
  RDOPTION2->setToolTip(QStringLiteral("Restore Database Information"));
  layout->addWidget(RDOPTION1);
  layout->addWidget(RDOPTION2);
  // Room the dialog has beyond its controls goes below the choices, never into the header.
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OKBtn1 = addPushButton(this, buttons, "OKBtn1", QStringLiteral("OK"),
                         QStringLiteral("BackUp or Restore Previously Saved Organizer Information"));
  CancelBtn = addPushButton(this, buttons, "CancelBtn", QStringLiteral("Cancel"),
                            QStringLiteral("Close BackUp or Restore Previously Saved Organizer Information"));
  HelpBtn = addPushButton(this, buttons, "HelpBtn", QStringLiteral("Help"),
                          QStringLiteral("Help with BackUp or Restore Previously Saved Organizer Information"));
  layout->addLayout(buttons);
  // At least 420 wide, and wider when the buttons or texts need it.
  resize(std::max(420, sizeHint().width()), sizeHint().height());
  connect(RDOPTION1, &QRadioButton::clicked, this, &TBkUpRest1::RDOPTION1Click);
  connect(RDOPTION2, &QRadioButton::clicked, this, &TBkUpRest1::RDOPTION2Click);
  connect(OKBtn1, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { OKBtn1Click(); }); });
  connect(CancelBtn, &QPushButton::clicked, this, &TBkUpRest1::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TBkUpRest1::HelpBtn_Click);
}

// Runs on every show, so a dialog that is used again takes on a colour scheme changed in between.
void TBkUpRest1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TBkUpRest1::InitColors() {
  using colors::Kind;
  // Built once, on the first call. The strings are the object names given in the constructor, so a
  // renamed control must be renamed here too.
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{Kind::HeaderPanel, {"Frame1"}},
       {Kind::Choice, {"RDOPTION1", "RDOPTION2"}},
       {Kind::GlowButton, {"OKBtn1", "CancelBtn", "HelpBtn"}}},
      {"RDOPTION1", "RDOPTION2", "OKBtn1", "CancelBtn", "HelpBtn"}};
  colors::applySchemeColoring(this, table, Globals1);
}

void TBkUpRest1::FormShow() {
  InitColors();
  guard_ = false;
}

// guard_ keeps the handler from running inside itself or its counterpart while the other button is
// being unchecked.
void TBkUpRest1::RDOPTION1Click() {
  if (guard_) return;
  guard_ = true;
  RDOPTION2->setChecked(false);
  guard_ = false;
}

void TBkUpRest1::RDOPTION2Click() {
  if (guard_) return;
  guard_ = true;
  RDOPTION1->setChecked(false);
  guard_ = false;
}

// The results are not needed here, since both methods show their own messages. The dialog stays
// open afterwards, ready for another copy.
void TBkUpRest1::OKBtn1Click() {
  if (RDOPTION1->isChecked()) BackupOrganizer();
  else if (RDOPTION2->isChecked()) RestoreOrganizer();
}

// Hiding keeps the dialog and its chosen option for the next show.
void TBkUpRest1::CancelBtnClick() { hide(); }

void TBkUpRest1::HelpBtn_Click() {
  host_.ShowHelpPage(QStringLiteral("backup and restore organizer.htm"));
}

void TBkUpRest1::failed(const QString& text) { ui::information(this, applicationTitle(), text); }

// Gives true only when both backup files are in place. Cancelling the file choice gives false
// without a message.
bool TBkUpRest1::BackupOrganizer() {
  // Before the first album or play list there are no organizer files to copy.
  if (QFileInfo(dataFile(kListFileName)).size() == 0) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("There is nothing to back up yet: no Photo Albums or Play Lists "
                                   "have been made."));
    return false;
  }
  QString chosen = ui::prompter().saveFileName(this, QStringLiteral("Save Organizer File - Enter Name"),
                                               backupFolder(), kFilter, nullptr);
  if (chosen.isEmpty()) return false;
  // The extension must be there before the companion's name is made, which drops four characters:
  // "May" becomes "May.Obk" and then "MayD.Obm", while "May" alone would give "D.Obm".
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".Obk");
  QByteArray lists, details;
  QString error;
  // Lists without files yet have no details file: its copy is empty.
  const bool noDetails = !QFileInfo::exists(dataFile(kDetailFileName));
  // The chain stops at the first failure, so nothing is written unless the reads succeeded, and
  // error holds the reason of the step that failed.
  if (!readWhole(dataFile(kListFileName), &lists, &error) ||
      (!noDetails && !readWhole(dataFile(kDetailFileName), &details, &error)) ||
      !writeFilePair(chosen, lists, companionBackupName(chosen), details, &error, commitStep)) {
    failed(QStringLiteral("The Organizer was not saved: ") + error);
    return false;
  }
  return true;
}

// The checks run from the cheapest to the final one: a name, its companion, the user's consent,
// both reads, and only then the write over the organizer's files.
bool TBkUpRest1::RestoreOrganizer() {
  QString chosen = ui::prompter().openFileName(this, QStringLiteral("Open Brontel Organizer File to Restore"),
                                               backupFolder(), kFilter);
  if (chosen.isEmpty()) return false;
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".Obk");
  const QString companion = companionBackupName(chosen);
  // Half a pair would combine the restored lists with the old details.
  if (!QFileInfo(companion).isFile()) {
    failed(QStringLiteral("The Organizer was not restored: its second file %1 is missing.").arg(companion));
    return false;
  }
  // The open editor shows the restored tree afterwards (otherwise its next save would write
  // the old one back), so changes it has not saved yet would be lost: the user decides.
  TMDIChild6* editor = organizerEditor(host_);
  // Only a plain Yes goes on. No is the default button, and closing the box counts as a refusal
  // too.
  if (editor && editor->ORGNCHG_FLG &&
      ui::question(this, applicationTitle(),
                   QStringLiteral("The Organizer window has changes that are not saved. Restoring "
                                  "%1 replaces them with the backup - Restore anyway?")
                       .arg(chosen),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return false;
  QByteArray lists, details;
  QString error;
  if (!readWhole(chosen, &lists, &error) || !readWhole(companion, &details, &error) ||
      !writeFilePair(dataFile(kListFileName), lists, dataFile(kDetailFileName), details, &error,
                     commitStep)) {
    failed(QStringLiteral("The Organizer was not restored: ") + error);
    return false;
  }
  // Only after the pair is written, so the main window reads the restored files.
  host_.LoadOrganizer();
  if (editor) {
    editor->LoadOrganizer();
    // The editor now shows what the files hold. With the flag still set, its next deactivation or
    // closing would save again for nothing.
    editor->ORGNCHG_FLG = false;
  }
  return true;
}

}  // namespace vardex::organizer
