#pragma once

namespace ui {

// Gives the foreign-file reader (platform/foreign) its wait screen: a progress window with
// Stop over the program's windows while a foreign file takes over a second to read. Also has
// the program remove, as it starts, the helper's temporary folders a killed run of it left.
void installForeignWaitScreen();

}  // namespace ui
