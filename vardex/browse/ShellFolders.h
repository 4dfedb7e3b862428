#pragma once
#include <QString>
#include <vector>

namespace vardex::specialfolders {

// One entry of the special shell folder menu: its caption, the object name of its menu item,
// the title of the folder dialog and the folder it opens on this desktop ("" where the entry
// has no meaning here: the item is shown disabled).
struct SpecialFolder {
  const char* caption;
  const char* item;
  const char* title;
  QString folder;
};

// The 28 entries in menu order, resolved against the user's folders now.
std::vector<SpecialFolder> table();

}  // namespace vardex::specialfolders
