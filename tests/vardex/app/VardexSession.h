#pragma once
// A Vardex start-up in the test process: a fresh Globals1, a data folder of its own
// (VARDEX_ROOT) and the shipped files of the build, a scripted prompter, the loading window and
// the main window shown offscreen.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

#include "tests/support/ScriptedPrompter.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TLoadForm1.h"
#include "vardex/app/TTamsel1.h"

namespace testing_support {

struct VardexSession {
  QTemporaryDir dir;  // the data folder, unless root was given
  QString root;
  ScriptedPrompter prompter;
  QPointer<QWidget> loadForm;
  std::unique_ptr<vardex::TTamsel1> window;

  explicit VardexSession(const QString& rootOverride = QString()) {
    vardex::Globals1 = vardex::TGlobals{};
    root = rootOverride.isEmpty() ? dir.path() : rootOverride;
    qputenv("VARDEX_ROOT", root.toLocal8Bit());
  }
  ~VardexSession() {
    window.reset();
    delete loadForm.data();
    qunsetenv("VARDEX_ROOT");
  }

  static QString programFolder() { return qEnvironmentVariable("SUITE_BIN_DIR"); }

  // Creates and shows the windows as the program entry does.
  vardex::TTamsel1& start(const QStringList& arguments = {}) {
    loadForm = new vardex::TLoadForm1(programFolder());
    loadForm->show();
    window = std::make_unique<vardex::TTamsel1>(
        vardex::StartupContext{programFolder(), arguments});
    window->setLoadForm(loadForm);
    window->show();
    return *window;
  }

  QString path(const QString& name) const { return root + u'/' + name; }

  // The child windows in creation order, as (objectName, caption).
  QList<QPair<QString, QString>> children() const {
    QList<QPair<QString, QString>> out;
    for (QMdiSubWindow* sub : window->mdiArea()->subWindowList(QMdiArea::CreationOrder))
      out << qMakePair(sub->widget()->objectName(), sub->widget()->windowTitle());
    return out;
  }
};

}  // namespace testing_support
