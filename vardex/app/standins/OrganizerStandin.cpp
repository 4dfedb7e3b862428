// Stand-in until the organizer files are built; their issue replaces this file.
#include "vardex/app/TTamsel1.h"

namespace vardex {

void TTamsel1::LoadOrganizer() {}

void TTamsel1::SaveOrganizer() {}

}  // namespace vardex
