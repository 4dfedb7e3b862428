#include "vardex/organizer/AutoHandOver.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/organizer/TMDIChild6.h"

namespace vardex {

bool handToAutomaticWindows(TTamsel1& main, const QString& path) {
  if (Globals1.ORGNAUTO_FLG) {
    TMDIChild6* editor = organizerEditor(main);
    if (editor && editor->isVisible()) {
      try {
        editor->AddFileToOrganizer(path);
      } catch (const std::exception&) {
        // No current list: automatic mode adds nothing and says nothing.
      }
    }
    return true;
  }
  if (Globals1.DISTAUTO_FLG) {
    // The distribution window takes it by its own slot once it is built.
    const QString name = childClassName(ChildKind::Distribution);
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList()) {
      QWidget* w = sub->widget();
      if (w && w->objectName() == name && w->isVisible()) {
        QMetaObject::invokeMethod(w, "AddFileToDistribution", Q_ARG(QString, path));
        break;
      }
    }
    return true;
  }
  return false;
}

}  // namespace vardex
