#pragma once

namespace vardex {

class FrameHost;

// Puts the quick folder list dialog, the settings dialog, the tips window and the small dialogs
// in the places of their stand-ins among the main window's tool windows, wired to its services.
void installSmallTools(FrameHost& host);

}  // namespace vardex
