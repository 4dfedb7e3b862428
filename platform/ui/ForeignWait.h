#pragma once

namespace ui {

// Gives the foreign-file reader (platform/foreign) its wait screen: a progress window with
// Stop over the program's windows while a foreign file takes over a second to read.
void installForeignWaitScreen();

}  // namespace ui
