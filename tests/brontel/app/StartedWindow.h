#pragma once
#include <QTemporaryDir>
#include <memory>

#include "brontel/app/TTamsel1.h"
#include "brontel/browse/Volumes.h"
#include "tests/support/ScriptedPrompter.h"

namespace brontel_tests {

// A main window started in its own empty data root, with scripted dialogs and fixed volumes.
struct StartedWindow {
  QTemporaryDir root;
  testing_support::ScriptedPrompter prompter;
  brontel::FixedVolumes volumes{{"/"}};
  std::unique_ptr<brontel::TTamsel1> window;

  QString path(const QString& name) const { return root.filePath(name); }

  bool start(const QStringList& arguments = {}) {
    window = std::make_unique<brontel::TTamsel1>();
    window->setVolumeSource(&volumes);
    return window->startUp(root.path(), arguments);
  }
  // Starts and shows the window (the first showing runs).
  void startAndShow(const QStringList& arguments = {}) {
    start(arguments);
    window->show();
  }
  template <typename W>
  W* find(const char* name) const {
    return window->findChild<W*>(QString::fromLatin1(name));
  }
};

}  // namespace brontel_tests
