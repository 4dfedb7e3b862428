#pragma once
// A child-window factory for tests: the album editor and the distribution window are recording
// stand-ins that keep the files handed to them; every other kind is the program's own.
#include <QStringList>
#include <QWidget>

#include "vardex/app/ChildFactory.h"
#include "vardex/app/FrameHost.h"

namespace testing_support {

class RecordingChild : public QWidget {
  Q_OBJECT
 public:
  QStringList added;
  Q_INVOKABLE void AddFileToOrganizer(const QString& path) { added << path; }
  Q_INVOKABLE void AddFileToDistribution(const QString& path) { added << path; }
};

class RecordingFactory : public vardex::ChildFactory {
 public:
  QWidget* create(vardex::ChildKind kind, vardex::FrameHost& main) override {
    // The organizer editor is the real one: the list hands it each file by a typed call.
    if (kind != vardex::ChildKind::Distribution) return fallback.create(kind, main);
    auto* child = new RecordingChild;
    child->setObjectName(vardex::childClassName(kind));
    child->setWindowTitle(vardex::childClassName(kind));
    child->setAttribute(Qt::WA_DeleteOnClose);
    return child;
  }
  vardex::DefaultChildFactory fallback;
};

}  // namespace testing_support
