// Stand-in until the colour scheme is built: the scheme keeps the values it has and windows
// keep the platform's colours. The colour-scheme issue replaces this file.
#include "vardex/app/TTamsel1.h"

namespace vardex {

void TTamsel1::SetDefaultColors() {}

bool TTamsel1::LoadColors() { return false; }

// The controls of the folder pages already colour themselves from the scheme.
void TTamsel1::InitColors() { InitBrowseColors(); }

}  // namespace vardex
