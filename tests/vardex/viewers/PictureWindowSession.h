/*
 * Gives tests a known picture, writes it into the session's folder and opens it through
 * ProcessFile, as a user's file would be. The open helper finds the new window by comparing the
 * picture windows before and after, then waits until its picture is loaded. Failures inside the
 * helpers are EXPECTs, because gtest's ASSERTs cannot be used in functions that return a value.
 */
#pragma once
// What the picture window tests share: a Vardex start-up, pictures written to its data folder
// and the picture windows opened by the dispatch.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QCheckBox>
#include <QDial>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include "platform/picture/Picture.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/viewers/picture/EffectDialogs.h"
#include "vardex/viewers/picture/PictureView.h"
#include "vardex/viewers/picture/TProperties1.h"
#include "vardex/app/FileTypes.h"
#include "vardex/viewers/picture/TMDIChild1.h"
#include "vardex/viewers/picture/UndoList.h"
#include "tests/support/Waits.h"

namespace picture_test {

using testing_support::VardexSession;
using vardex::Globals1;
using vardex::TMDIChild1;



// At the default size every pixel has its own colour, up to (195, 203, 100) at the last one.
// Beyond 52 columns or 37 rows qRgb keeps only the low eight bits, so the values start again.
inline QImage gradient(int w = 40, int h = 30) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 5, y * 7, 100));
  return img;
}

// QImage's == is false for images of different formats, so both sides of a comparison need the
// same one.
inline QImage rgb(const QImage& i) { return i.convertToFormat(QImage::Format_RGB32); }

inline QString writePicture(VardexSession& s, const QString& name, const QImage& img = gradient()) {
  const QString path = s.path(name);
  EXPECT_TRUE(picture::write(img, path));
  return path;
}

// In creation order, so the newest window is last, which open relies on.
inline QList<TMDIChild1*> pictureWindows(vardex::TTamsel1& main) {
  QList<TMDIChild1*> out;
  for (QMdiSubWindow* sub : main.mdiArea()->subWindowList(QMdiArea::CreationOrder))
    if (auto* w = qobject_cast<TMDIChild1*>(sub->widget())) out << w;
  return out;
}

inline TMDIChild1* open(VardexSession& s, const QString& path) {
  const int before = pictureWindows(*s.window).size();
  s.window->ProcessFile(path);
  const auto windows = pictureWindows(*s.window);
  EXPECT_EQ(windows.size(), before + 1) << path.toStdString();
  // Without a new window the last one would be an older picture.
  if (windows.size() <= before) return nullptr;
  // The picture is read off the user-interface thread.
  TMDIChild1* w = windows.last();
  // The picture may have arrived before the spy exists, so loaded() is asked first and the signal
  // awaited only if it is false.
  QSignalSpy shown(w, &TMDIChild1::pictureShown);
  EXPECT_TRUE(w->loaded() || shown.wait(testing_support::kPatientMs)) << path.toStdString();
  return w;
}

// Sorted by name, so the order does not depend on the file system.
inline QStringList snapshots(const VardexSession& s) {
  return QDir(s.path("Temp")).entryList({"*@*"}, QDir::Files, QDir::Name);
}

// Runs the value prompt: the script moves the track and presses a button (or just closes).
inline void scriptPrompt(VardexSession& s, std::function<void(vardex::TImagPrmpt1*)> script) {
  s.prompter.onExec = [script](QDialog* d) {
    if (auto* p = qobject_cast<vardex::TImagPrmpt1*>(d)) script(p);
    return int(d->result());
  };
}

}  // namespace picture_test
