// Stand-ins until the FTP and web picture windows are built; their issues replace this file.
#include "vardex/app/TTamsel1.h"

namespace vardex {

void TTamsel1::SaveIPList() {}

void TTamsel1::SaveUrlList() {}

}  // namespace vardex
