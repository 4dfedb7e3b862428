#pragma once

namespace vardex {
class TTamsel1;
namespace catalog {

// Puts the catalog maintenance, merge, backup and print windows and the organizer backup and
// print dialogs in the places of their stand-ins, and connects them to the Catalog page.
void installCatalogTools(TTamsel1& main);

}  // namespace catalog
}  // namespace vardex
