#pragma once

namespace vardex {
class FrameHost;
namespace catalog {
class CatalogPage;

// Puts the catalog maintenance, merge, backup and print windows and the organizer backup and
// print dialogs in the places of their stand-ins, and connects them to the Catalog page.
void installCatalogTools(FrameHost& host, CatalogPage& page);

}  // namespace catalog
}  // namespace vardex
