// The distribution window's ways of adding files: Add and drops (what the main window's active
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
#include "vardex/catalog/CatalogPage.h"
#include "vardex/catalog/CatalogSelection.h"
#include "vardex/organizer/OrganizePage.h"
#include "vardex/transfer/distribute/TMDIChild7.h"

namespace vardex {

namespace {

const QString kSelectFile = QStringLiteral("Please Select File to Add for Distribution");

}  // namespace

bool TMDIChild7::acceptsDrop(const QObject* source) const {
  if (isRunning()) return false;
  // The file list, the catalog tree, the organizer tree and the history tree of the main window
  // (a drag starts on a view; its viewport counts as the view).
  return host_.isPagerView(source);
}

void TMDIChild7::TreeView3DragDrop() { AddSelectedFiles(); }

void TMDIChild7::addFromFileList() {
  const QStringList selected = host_.selectedListFiles();
  if (selected.isEmpty()) return;
  for (const QString& path : selected) AddFileToDistribution(path);
  // The next item of the list becomes the selected one, ready for the next Add.
  host_.selectNextListEntry();
}

void TMDIChild7::AddSelectedFiles() {
  if (isRunning()) return;
  const PagerPage page = host_.currentPage();
  if (page == PagerPage::Files) {
    try {
      addFromFileList();
    } catch (const std::exception&) {
      // The file list could not be read: nothing more to add.
    }
    return;
  }
  try {
    QStringList paths;
    if (page == PagerPage::Catalog)
      paths = host_.catalogSelection(true);
    else if (page == PagerPage::Organizer)
      paths = host_.organizerSelection(true);
    else if (page == PagerPage::History)
      paths = host_.historySelection(true);
    for (const QString& path : paths) AddFileToDistribution(path);
  } catch (const std::exception&) {
    ui::information(this, applicationTitle(), kSelectFile);
  }
}

void TMDIChild7::DSAddBtnClick() { AddSelectedFiles(); }

void TMDIChild7::DSAddAllBtnClick() {
  if (isRunning()) return;
  const QString folder = host_.listFolder();
  QStringList names;
  if (!host_.namesOfTreeFolder(&names)) return;
  try {
    for (const QString& name : names) {
      const qsizetype dot = name.lastIndexOf(u'.');
      if (dot >= 0 && name.mid(dot).toUpper() == u".ZIP") continue;
      AddFileToDistribution(common::joinPath(folder, name));
    }
  } catch (const std::exception&) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("Could not Add Files to Distribution List"));
  }
}

void TMDIChild7::DSAutoBtnClick() {
  if (isRunning()) return;
  Globals1.DISTAUTO_FLG = !Globals1.DISTAUTO_FLG;
  host_.setListMultiSelect(Globals1.DISTAUTO_FLG);
  pictures::setPicture(DSAutoBtn, Globals1.DISTAUTO_FLG ? QStringLiteral("BulbOn.Bmp")
                                                        : QStringLiteral("BulbOff.Bmp"));
}

}  // namespace vardex
