// The main window's quick folder list: read at start-up, replaced by the list dialog, stepped
// through by its button.
#include <QComboBox>
#include <QListWidget>

#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/browse/TShellList.h"
#include "vardex/locate/QuickList.h"

namespace vardex {

bool TTamsel1::LoadFolderList() {
  QStringList lines;
  const bool read = quicklist::load(Globals1.ROOTPATH, &lines);
  ListBox1->clear();
  ListBox1->addItems(lines);
  return read;
}

void TTamsel1::replaceFolderList(const QStringList& lines) {
  ListBox1->clear();
  ListBox1->addItems(lines);
}

void TTamsel1::FFolderListBtnClick() {
  if (ListBox1->count() == 0) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("Folder List Empty - Use Set Folder List on the Utilities Menu."));
    return;
  }
  const quicklist::Step at = quicklist::step(ListBox1->count(), ListBox1->currentRow());
  ListBox1->setCurrentRow(at.show);
  const quicklist::Entry entry = quicklist::parseLine(ListBox1->item(at.show)->text());
  if (!entry.valid) return;
  if (entry.filter >= 0 && entry.filter < CMBFILTER->count()) {
    CMBFILTER->setCurrentIndex(entry.filter);
    CMBFILTERClick();
  }
  PTxShList1->setFolder(entry.folder);
  ListBox1->setCurrentRow(at.next);
}

}  // namespace vardex
