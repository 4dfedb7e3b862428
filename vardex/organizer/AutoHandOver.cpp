/*
 * Passes a selected path to the organizer editor or the distribution window, each behind its own
 * automatic-mode flag and only while that window is visible. The two single hand-overs end
 * standard exceptions here, so a failed add does not reach the caller; the combined one picks
 * between them.
 */
#include "vardex/organizer/AutoHandOver.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/transfer/distribute/TMDIChild7.h"

namespace vardex {

void handToAutomaticOrganizer(FrameHost& host, const QString& path) {
  if (!Globals1.ORGNAUTO_FLG) return;
  TMDIChild6* editor = organizerEditor(host);
  if (!editor || !editor->isVisible()) return;
  try {
    editor->AddFileToOrganizer(path);
  } catch (const std::exception&) {
    // No current list: automatic mode adds nothing and says nothing.
  }
}

void handToAutomaticDistribution(FrameHost& host, const QString& path) {
  if (!Globals1.DISTAUTO_FLG) return;
  TMDIChild7* window = distributionWindow(host);
  if (!window || !window->isVisible()) return;
  try {
    window->AddFileToDistribution(path);
  } catch (const std::exception&) {
    // Automatic mode adds what it can and says nothing.
  }
}

bool handToAutomaticWindows(FrameHost& host, const QString& path) {
  // The flag alone picks the branch, so with both set the distribution window gets nothing here.
  if (Globals1.ORGNAUTO_FLG) {
    handToAutomaticOrganizer(host, path);
    return true;
  }
  if (Globals1.DISTAUTO_FLG) {
    handToAutomaticDistribution(host, path);
    return true;
  }
  return false;
}

}  // namespace vardex
