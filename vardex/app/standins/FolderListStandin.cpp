// Stand-in until the quick folder list is built; its issue replaces this file.
#include "vardex/app/TTamsel1.h"

namespace vardex {

void TTamsel1::LoadFolderList() {}

}  // namespace vardex
