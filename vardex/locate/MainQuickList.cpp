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

void quicklist::stepList(QWidget* parent, QListWidget* list,
                         const std::function<void(const Entry&)>& show) {
  if (list->count() == 0) {
    ui::information(parent, applicationTitle(),
                    QStringLiteral("Folder List Empty - Use Set Folder List on the Utilities Menu."));
    return;
  }
  const Step at = step(list->count(), list->currentRow());
  list->setCurrentRow(at.show);
  const Entry entry = parseLine(list->item(at.show)->text());
  if (!entry.valid) return;
  show(entry);
  list->setCurrentRow(at.next);
}

void TTamsel1::FFolderListBtnClick() {
  quicklist::stepList(this, ListBox1, [this](const quicklist::Entry& entry) {
    if (entry.filter >= 0 && entry.filter < CMBFILTER->count()) {
      CMBFILTER->setCurrentIndex(entry.filter);
      CMBFILTERClick();
    }
    PTxShList1->setFolder(entry.folder);
  });
}

}  // namespace vardex
