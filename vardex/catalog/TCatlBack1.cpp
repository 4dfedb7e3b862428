/*
 * Copies catalog files between the Catalogs folder under Globals1.ROOTPATH and a folder the user
 * picks, in either direction. Showing the dialog refills FileListBox1 from disk; the arrow buttons
 * put names from it into ListBox1, and OK runs copyAll over ListBox1 in the direction the radio
 * buttons give. Nothing in a run empties ListBox1, so the same choice can be copied again. A
 * restore also deals with page_: it is asked first whether a job is busy, and told of each catalog
 * file that was replaced.
 */
#include "vardex/catalog/TCatlBack1.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/app/PushButton.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolButton.h"
#include "vardex/catalog/CatalogDB.h"
#include "vardex/catalog/CatalogPage.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex::catalog {

TCatlBack1::TCatlBack1(FrameHost& host, CatalogPage& page, QWidget* parent)
    : QDialog(parent, Qt::Window), host_(host), page_(page) {
  setObjectName(QStringLiteral("TCatlBack1"));
  setWindowTitle(QStringLiteral("Save or Restore Catalogs"));
  auto* layout = new QVBoxLayout(this);
  Frame1 = new GradientPanel(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setCaption(windowTitle());
  layout->addWidget(Frame1);
  auto* lists = new QHBoxLayout;
  FileListBox1 = new QListWidget(this);
  FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
  FileListBox1->setToolTip(QStringLiteral("Select Catalogs to BackUp or Restore"));
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setToolTip(QStringLiteral("List of Catalogs to BackUp or Restore"));
  auto* middle = new QVBoxLayout;
  SeloneBtn = makeToolButton(this, "SeloneBtn", QStringLiteral("Select Highlighted Catalog"), QStringLiteral(">"));
  SelAllBtn = makeToolButton(this, "SelAllBtn", QStringLiteral("Select All Catalogs"), QStringLiteral(">>"));
  DeleteBtn = makeToolButton(this, "DeleteBtn", QStringLiteral("Delete Selected Catalog from Selected List"),
                             QStringLiteral("<"));
  DelAllBtn = makeToolButton(this, "DelAllBtn", QStringLiteral("Delete all Selected Catalogs"), QStringLiteral("<<"));
  for (QWidget* b : {SeloneBtn, SelAllBtn, DeleteBtn, DelAllBtn}) middle->addWidget(b);
  middle->addStretch();
  lists->addWidget(FileListBox1, 1);
  lists->addLayout(middle);
  lists->addWidget(ListBox1, 1);
  layout->addLayout(lists, 1);
  RDOPT1 = new QRadioButton(QStringLiteral("Back Catalogs"), this);
  RDOPT1->setObjectName(QStringLiteral("RDOPT1"));
  RDOPT1->setChecked(true);
  RDOPT2 = new QRadioButton(QStringLiteral("Restore Catalogs"), this);
  RDOPT2->setObjectName(QStringLiteral("RDOPT2"));
  auto* options = new QHBoxLayout;
  options->addWidget(RDOPT1);
  options->addWidget(RDOPT2);
  options->addStretch();
  layout->addLayout(options);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OKBtn1 = addPushButton(this, buttons, "OKBtn1", QStringLiteral("OK"));
  CancelBtn = addPushButton(this, buttons, "CancelBtn", QStringLiteral("Cancel"));
  HelpBtn = addPushButton(this, buttons, "HelpBtn", QStringLiteral("Help"));
  layout->addLayout(buttons);
  resize(560, 380);

  connect(SeloneBtn, &QToolButton::clicked, this, &TCatlBack1::SeloneBtnClick);
  connect(SelAllBtn, &QToolButton::clicked, this, &TCatlBack1::SelAllBtnClick);
  connect(DeleteBtn, &QToolButton::clicked, this, &TCatlBack1::DeleteBtnClick);
  connect(DelAllBtn, &QToolButton::clicked, this, &TCatlBack1::DelAllBtnClick);
  connect(OKBtn1, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { OKBtn1Click(); }); });
  connect(CancelBtn, &QPushButton::clicked, this, &TCatlBack1::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TCatlBack1::HelpBtnClick);
}

void TCatlBack1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TCatlBack1::InitColors() {
  using colors::Kind;
  // Built once and shared by later showings. The strings repeat object names given in the
  // constructor, so a control renamed there has to be renamed here too.
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{Kind::HeaderPanel, {"Frame1"}},
       {Kind::Choice, {"RDOPT1", "RDOPT2"}},
       {Kind::List, {"ListBox1", "DirectoryListBox1", "FileListBox1"}},
       {Kind::GlowButton, {"OKBtn1", "CancelBtn", "HelpBtn"}}},
      {"ListBox1", "DirectoryListBox1", "FileListBox1", "RDOPT1", "RDOPT2", "OKBtn1", "CancelBtn",
       "HelpBtn"}};
  colors::applySchemeColoring(this, table, Globals1);
}

// Runs at each showing, because files may have come or gone since the last one. The box is cleared
// first since addItems appends. The entries are bare file names with their extension, and the same
// folder is listed for both directions, so names to restore are picked from it too. ListBox1 is
// left alone and may still hold a name that is no longer on disk.
void TCatlBack1::FormShow() {
  InitColors();
  FileListBox1->clear();
  FileListBox1->addItems(QDir(catalogsFolder(Globals1.ROOTPATH))
                             .entryList({QStringLiteral("*.sdb")}, QDir::Files,
                                        QDir::Name | QDir::IgnoreCase));
}

// The comparison is exact, including case.
bool TCatlBack1::ChkListBox(const QString& name) const {
  for (int i = 0; i < ListBox1->count(); ++i)
    if (ListBox1->item(i)->text() == name) return true;
  return false;
}

void TCatlBack1::SeloneBtnClick() {
  QListWidgetItem* item = FileListBox1->currentItem();
  if (FileListBox1->count() == 0 || !item) return;
  if (!ChkListBox(item->text())) ListBox1->addItem(item->text());
}

// Replaces the chosen list instead of adding to it, which is why no duplicate check is needed
// here. With nothing to choose from it returns before the clear, so names chosen earlier stay.
void TCatlBack1::SelAllBtnClick() {
  if (FileListBox1->count() == 0) return;
  ListBox1->clear();
  for (int i = 0; i < FileListBox1->count(); ++i) ListBox1->addItem(FileListBox1->item(i)->text());
}

void TCatlBack1::DeleteBtnClick() {
  const int row = ListBox1->currentRow();
  if (row < 0) return;
  // takeItem hands the item over to the caller, so without the delete it would leak.
  delete ListBox1->takeItem(row);
  // The selection stays at the same position, so repeated presses walk through the list. Of four
  // names, removing row 1 selects the new row 1; removing row 3 leaves three, and min(3, 2)
  // selects row 2.
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(std::min(row, ListBox1->count() - 1));
}

void TCatlBack1::DelAllBtnClick() { ListBox1->clear(); }

void TCatlBack1::OKBtn1Click() {
  if (RDOPT1->isChecked()) BackupCatalogs();
  else if (RDOPT2->isChecked()) RestoreCatalogs();
}

void TCatlBack1::BackupCatalogs() {
  copyAll(QStringLiteral("Select Drive or Folder to Backup Catalogs"), false);
}

void TCatlBack1::RestoreCatalogs() {
  // A restore replaces catalogs a job may be reading or writing.
  if (page_.refuseWhileBusy(this)) return;
  copyAll(QStringLiteral("Select Drive or Folder containing Catalog File to Restore"), true);
}

// Works through ListBox1 in order and ends with one message. An unusable name or a failed copy is
// noted and the next name is tried; refusing to replace a file ends the whole run. Files copied
// before that stay copied. With three names and a refusal at the second, the message counts 1 and
// the third is never tried.
void TCatlBack1::copyAll(const QString& title, bool restoring) {
  const QString folder = ui::prompter().existingFolder(this, title, Globals1.ROOTPATH);
  if (folder.isEmpty()) return;
  // A drive root such as "D:/" already ends in a slash, while "D:/Backup" does not; both must give
  // one slash before the name.
  const QString separator = folder.endsWith(u'/') ? QString() : QStringLiteral("/");
  QStringList failures;
  int copied = 0;
  bool declined = false;
  for (int i = 0; i < ListBox1->count(); ++i) {
    const QString name = ListBox1->item(i)->text();
    // Names reach the list from the folder listing only, but a path is still made safely.
    const QString inCatalogs = catalogFileOfName(Globals1.ROOTPATH, name);
    if (inCatalogs.isEmpty()) {
      failures << QStringLiteral("%1 is not a usable file name.").arg(name);
      continue;
    }
    const QString outside = folder + separator + name;
    // The same pair of paths serves both directions. The replace question below is about the
    // target, so a restore asks before overwriting a file in the Catalogs folder.
    const QString source = restoring ? outside : inCatalogs;
    const QString target = restoring ? inCatalogs : outside;
    if (QFileInfo::exists(target) &&
        ui::question(this, applicationTitle(),
                     QStringLiteral("Do You want to Replace the File - ") + target +
                         QStringLiteral("?")) != QMessageBox::Yes) {
      declined = true;
      break;
    }
    QString why;
    if (!copier_.copy(source, target, &why)) {
      failures << why;
      continue;
    }
    ++copied;
    // Announced straight after each copy and not at the end, so a later refusal or failure cannot
    // leave a replaced catalog unannounced.
    if (restoring) page_.announceReplaced(target);
  }
  // The end says what was done, so a backup that worked is known to have worked.
  const QString shown = QDir::cleanPath(folder);
  QString text = restoring ? QStringLiteral("%1 Catalog(s) restored from %2.").arg(copied).arg(shown)
                           : QStringLiteral("%1 Catalog(s) copied to %2.").arg(copied).arg(shown);
  if (declined) text += QStringLiteral("\nThe rest were not copied: a File was not to be replaced.");
  if (!failures.isEmpty())
    text += QStringLiteral("\nThese Catalogs were not copied:\n") + failures.join(u'\n');
  ui::information(this, applicationTitle(), text);
}

void TCatlBack1::CancelBtnClick() { reject(); }

void TCatlBack1::HelpBtnClick() {
  host_.ShowHelpPage(QStringLiteral("Backup_and_Restore_File_Catalogs.htm"));
}

}  // namespace vardex::catalog
