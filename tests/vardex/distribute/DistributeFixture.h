#pragma once
// Helpers the distribution window tests share: the window opened through the main window's
// menu, files made for it, a file layer that holds a run at its first file, and the views read
// back as text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>
#include <condition_variable>
#include <mutex>

#include "platform/safefile/SafeFile.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/transfer/distribute/TMDIChild7.h"
#include "tests/support/Waits.h"

namespace testing_support {

inline vardex::TMDIChild7* openDistribution(vardex::TTamsel1& w, void (vardex::TTamsel1::*menu)()) {
  (w.*menu)();
  return vardex::distributionWindow(w);
}

inline QStringList texts(QTreeWidget* tree) {
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(0);
  return out;
}

inline QStringList folderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDir::Name);
}

// Files made under a folder, each holding its own name; their full paths in order.
inline QStringList makeFiles(const QString& folder, const QStringList& names) {
  QStringList paths;
  for (const QString& name : names) {
    writeFile(folder + "/" + name, name.toUtf8());
    paths << folder + "/" + name;
  }
  return paths;
}

// The location typed as a user types it: a click into its box in the active window, all of it
// selected and replaced by the keys of the text.
inline void typeLocation(vardex::TMDIChild7* window, const QString& text) {
  QWidget* top = window->window();
  top->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  QTest::mouseClick(window->DSText1, Qt::LeftButton);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_EQ(focus, window->DSText1) << "a click into the location box gives it the keys";
  QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(focus, Qt::Key_Delete);
  QTest::keyClicks(focus, text);
  ASSERT_EQ(window->DSText1->text(), text);
}

inline void addAll(vardex::TMDIChild7* window, const QStringList& paths) {
  for (const QString& p : paths) window->AddFileToDistribution(p);
}

// Presses OK and waits for the run it starts to end.
inline void runToEnd(vardex::TMDIChild7* window) {
  window->OKBtn1->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isRunning(); }, testing_support::kPatientMs));
}

inline QString status(vardex::TMDIChild7* window) {
  return window->DSLabel4->isVisible() ? window->DSLabel4->caption() : QString();
}

// Holds the first move, copy or trash of a run until released; every later one goes through.
class GatedOps : public safefile::FileOps {
 public:
  std::atomic_bool entered{false};

  void release() {
    std::lock_guard lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  safefile::Outcome move(const QString& source, const QString& target) override {
    gate();
    return FileOps::move(source, target);
  }
  safefile::Outcome copyOver(const QString& source, const QString& target, safefile::Flush f,
                             safefile::Times t) override {
    gate();
    return FileOps::copyOver(source, target, f, t);
  }

 private:
  void gate() {
    if (entered.exchange(true)) return;
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return open_; });
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

}  // namespace testing_support
