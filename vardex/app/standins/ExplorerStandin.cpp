// Stand-in until the main window's browsing is built: opens one "Locate Files" window for the
// folder the file list shows. The browsing issue replaces this file.
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/standins/ShellListStandin.h"

namespace vardex {

void TTamsel1::TExplorerBtnClick() {
  const QString keep = Globals1.CURRENT_FILE;
  Globals1.CURRENT_FILE = PTxShList1->folder();
  QWidget* window = openChild(ChildKind::LocateFiles);
  Globals1.CURRENT_FILE = keep;
  if (window) window->setWindowTitle(PTxShList1->folder());
}

}  // namespace vardex
