#pragma once
#include <QStringList>

namespace vardex {

class FrameHost;

// Starts a whole play list: its paths go to the main window's ListBox4, PLAYLIST_FLG is set,
// the "Quick Slide Show" dialog comes first for a list that is not a video list, then the first
// path opens. The media window plays the rest while the flag is set; when the first path opened
// no media window (a sound list may hold any file) nothing would ever clear the flag, so it is
// cleared here, with SLIDESHOW_FLG. True when a media window took the list.
bool playWholeList(FrameHost& host, const QStringList& paths, bool videoList);

}  // namespace vardex
