/*
 * Registers the catalog and organizer tool windows with the host and wires up the signals between
 * them and the page. The maintenance window is the only one kept in a local, because it is both
 * receiver and sender: it hears of replaced catalogs from the page and reports saved rows to the
 * page's tree, which then drops its cached texts.
 */
#include "vardex/catalog/InstallCatalogTools.h"

#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/catalog/CatalogPage.h"
#include "vardex/catalog/CatalogTree.h"
#include "vardex/catalog/TCatlBack1.h"
#include "vardex/catalog/TCatlMain1.h"
#include "vardex/catalog/TCatlMerg1.h"
#include "vardex/organizer/TBkUpRest1.h"
#include "vardex/print/TCatlPrnt1.h"
#include "vardex/print/TORPrint1.h"

namespace vardex::catalog {

void installCatalogTools(FrameHost& host, CatalogPage& page) {
  auto* maintenance = new TCatlMain1(host, host.frameWidget());
  host.tools().replace(&TToolWindows::CatlMain1, maintenance);
  host.tools().replace(&TToolWindows::CatlMerg1, new TCatlMerg1(host, page, host.frameWidget()));
  host.tools().replace(&TToolWindows::CatlBack1, new TCatlBack1(host, page, host.frameWidget()));
  host.tools().replace(&TToolWindows::BkUpRest1, new organizer::TBkUpRest1(host, host.frameWidget()));
  reports::installCatalogPrint(host, page);
  reports::installOrganizerPrint(host);
  QObject::connect(&page, &CatalogPage::catalogReplaced, maintenance, &TCatlMain1::catalogReplaced);
  // A saved edit shows in the tree at its next paint; a replaced file is read afresh.
  QObject::connect(maintenance, &TCatlMain1::rowSaved, &page, [&page] { page.treeModel()->forgetTexts(); });
  // Replacing a catalog other than the one in Globals1.CATALOG_FILE leaves the tree's cache alone;
  // the global is read when the signal arrives.
  QObject::connect(&page, &CatalogPage::catalogReplaced, &page, [&page](const QString& path) {
    if (path == Globals1.CATALOG_FILE) page.treeModel()->forgetTexts();
  });
}

}  // namespace vardex::catalog
