#include "vardex/organizer/AutoHandOver.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/transfer/distribute/TMDIChild7.h"

namespace vardex {

void handToAutomaticOrganizer(TTamsel1& main, const QString& path) {
  if (!Globals1.ORGNAUTO_FLG) return;
  TMDIChild6* editor = organizerEditor(main);
  if (!editor || !editor->isVisible()) return;
  try {
    editor->AddFileToOrganizer(path);
  } catch (const std::exception&) {
    // No current list: automatic mode adds nothing and says nothing.
  }
}

void handToAutomaticDistribution(TTamsel1& main, const QString& path) {
  if (!Globals1.DISTAUTO_FLG) return;
  TMDIChild7* window = distributionWindow(main);
  if (!window || !window->isVisible()) return;
  try {
    window->AddFileToDistribution(path);
  } catch (const std::exception&) {
    // Automatic mode adds what it can and says nothing.
  }
}

bool handToAutomaticWindows(TTamsel1& main, const QString& path) {
  if (Globals1.ORGNAUTO_FLG) {
    handToAutomaticOrganizer(main, path);
    return true;
  }
  if (Globals1.DISTAUTO_FLG) {
    handToAutomaticDistribution(main, path);
    return true;
  }
  return false;
}

}  // namespace vardex
