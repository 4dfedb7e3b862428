// The organizer editor's ways of adding files: Add and drops (what the main window's active
// page has selected), Add All (the main file list) and the automatic mode.
#include <QAbstractItemModel>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "common/paths.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/browse/HistoryLog.h"
#include "vardex/browse/TShellList.h"
#include "vardex/catalog/CatalogModels.h"
#include "vardex/catalog/CatalogSelection.h"
#include "vardex/organizer/OrganizePage.h"
#include "vardex/organizer/TMDIChild6.h"

namespace vardex {

namespace {

const QString kSelectFile = QStringLiteral("Please Select File to Add to Organizer");

}  // namespace

// Refuses before anything is added: an empty selection is reported first, so the mode message
// appears only when files are selected. AddSelectedToOrganizer ignores the result, since the user
// has been told by then.
bool TMDIChild6::addFromFileList() {
  const QStringList selected = host_.selectedListFiles();
  if (selected.isEmpty()) {
    ui::information(this, applicationTitle(), kSelectFile);
    return false;
  }
  if (ORGNEDIT_MODE == 0) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("Please Select Photo Album or Play List, then Click Add to "
                                   "List button"));
    return false;
  }
  // An exception from an add leaves this method too and is caught in AddSelectedToOrganizer; the
  // list's selection then stays where it was.
  for (const QString& path : selected) AddFileToOrganizer(path);
  // The next item of the list becomes the selected one, ready for the next Add.
  host_.selectNextListEntry();
  return true;
}

// The Files page goes its own way because it also checks ORGNEDIT_MODE and moves the list's
// selection on. The other three pages just supply paths to one shared loop. On a page not named
// here the list stays empty, so nothing is added and no message appears.
void TMDIChild6::AddSelectedToOrganizer() {
  const PagerPage page = host_.currentPage();
  try {
    if (page == PagerPage::Files) {
      addFromFileList();
      return;
    }
    QStringList paths;
    if (page == PagerPage::Catalog)
      paths = host_.catalogSelection(false);
    else if (page == PagerPage::Organizer)
      paths = host_.organizerSelection(false);
    else if (page == PagerPage::History)
      paths = host_.historySelection(false);
    for (const QString& path : paths) AddFileToOrganizer(path);
  } catch (const std::exception&) {
    // What was added before stays; the run stops here.
    ui::information(this, applicationTitle(), kSelectFile);
  }
}

void TMDIChild6::ORAddBtnClick() { AddSelectedToOrganizer(); }

void TMDIChild6::TreeView1DragDrop() { AddSelectedToOrganizer(); }

void TMDIChild6::ORAddAllBtnClick() {
  const QString folder = host_.listFolder();
  QStringList names;
  // A false answer ends the click without a message. The names are joined to the folder read
  // above, so both must describe the same folder.
  if (!host_.namesOfTreeFolder(&names)) return;
  try {
    for (const QString& name : names) AddFileToOrganizer(common::joinPath(folder, name));
    ORGNCHG_FLG = true;
  } catch (const std::exception&) {
    ui::information(this, applicationTitle(), QStringLiteral("Could not Add Files to Organizer"));
  }
}

// The flag is flipped first because the two calls after it read the new value: a click while it is
// off turns multiple selection on and shows BulbOn.Bmp.
void TMDIChild6::ORAutoBtnClick() {
  Globals1.ORGNAUTO_FLG = !Globals1.ORGNAUTO_FLG;
  host_.setListMultiSelect(Globals1.ORGNAUTO_FLG);
  pictures::setPicture(ORAutoBtn, Globals1.ORGNAUTO_FLG ? QStringLiteral("BulbOn.Bmp")
                                                        : QStringLiteral("BulbOff.Bmp"));
}

}  // namespace vardex
