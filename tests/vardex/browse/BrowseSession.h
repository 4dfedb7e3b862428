#pragma once
// A started Vardex main window for the browsing tests, with helpers that wait for the file list
// (it reads folders in the background) and pick its items the way a user does.
#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QTest>

#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/browse/TShellList.h"
#include "tests/support/Waits.h"

namespace testing_support {

struct BrowseSession : VardexSession {
  vardex::TTamsel1& w;
  BrowseSession() : w(start()) {}

  // Points the list at a folder and waits until it shows exactly these names.
  [[nodiscard]] bool show(const QString& folder, const QStringList& names) {
    w.PTxShList1->setFolder(folder);
    return shows(names);
  }
  [[nodiscard]] bool shows(const QStringList& names) {
    return QTest::qWaitFor([&] { return w.PTxShList1->shownNames() == names; }, testing_support::kPatientMs);
  }
  QStringList shown() const { return w.PTxShList1->shownNames(); }
  // Selects one item as a click does.
  [[nodiscard]] bool pick(const QString& name) { return w.PTxShList1->selectName(name); }
};

}  // namespace testing_support
