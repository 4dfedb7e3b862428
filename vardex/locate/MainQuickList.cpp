// Stepping through the quick folder list, one entry per press of its button.
#include <QListWidget>

#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/locate/QuickList.h"

namespace vardex {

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

}  // namespace vardex
