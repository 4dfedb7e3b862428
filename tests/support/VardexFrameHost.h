/*
 * Stands in for the main window so that child windows can run against it. A test fills the public
 * members, the window under test reads them through the overridden getters, and what the window
 * asks for is stored back in those members, where the test reads it. Child windows are real:
 * openChild has the factory build one with this frame as its host, then addChildWindow shows and
 * activates it in the area. Requests with no member to hold them do nothing or answer empty, false
 * or -1.
 */
#pragma once
// A frame for one Vardex child window, tool window or pager page under test, without the main
// window: a real multi-document area, the tool windows, the shared fields, a status line of
// five panels and the browsing panel's state as plain values the test sets. Windows the frame
// would open for a file are only remembered (opened), as the dispatch is the main window's.
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <memory>

#include "common/paths.h"
#include "platform/safefile/SafeFile.h"
#include "vardex/app/ChildFactory.h"
#include "vardex/app/ChildWindow.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/MainFields.h"
#include "vardex/app/ToolWindows.h"

namespace testing_support {

class VardexFrameHost : public vardex::FrameHost {
 public:
  // The area is created as a child of frame, so frame must be declared before area; the frame owns
  // and deletes it.
  VardexFrameHost() : area(new QMdiArea(&frame)) {
    frame.setCentralWidget(area);
    frame.resize(900, 650);
    frame.show();
  }
  // The child windows were given this object as their host, so they go first, while the fields,
  // tool windows and file operations still exist. Left to the frame, they would be destroyed after
  // toolWindows, factory and ops. The loop runs over a returned list, so deleting doesn't disturb
  // it.
  ~VardexFrameHost() override {
    for (QMdiSubWindow* sub : area->subWindowList()) delete sub;
  }

  // What the test sets or reads.
  vardex::TMainFields state;
  // Five empty texts, so the valid panel indexes are 0 to 4.
  QStringList panels = QStringList(5);
  QString folder, mask = QStringLiteral("*.*");
  QStringList selected, names, filters, folders, pictures, plays, opened, help;
  vardex::PagerPage page = vardex::PagerPage::Files;

  // The frame.
  QWidget* frameWidget() override { return &frame; }
  vardex::TMainFields& fields() override { return state; }
  QMdiArea* mdiArea() const override { return area; }
  vardex::TToolWindows& tools() override { return toolWindows; }
  // The flag for adding a tab is ignored, as there is no tab bar here. The area owns the returned
  // subwindow.
  QMdiSubWindow* addChildWindow(QWidget* child, bool) override {
    QMdiSubWindow* sub = area->addSubWindow(child);
    sub->show();
    area->setActiveSubWindow(sub);
    return sub;
  }
  QWidget* openChild(vardex::ChildKind kind, bool addTab) override {
    QWidget* child = factory.create(kind, *this);
    addChildWindow(child, addTab);
    return child;
  }
  // Copies the child's title to the frame's caption and the name of its shown file to panel 0,
  // overwriting what setStatusPanel put there.
  void announceActiveChild(const QWidget* child) override {
    showActiveCaption(child->windowTitle());
    panels[0] = common::fileNameOf(vardex::shownFileOf(child));
  }
  void showActiveCaption(const QString& caption) override { frame.setWindowTitle(caption); }
  void RemoveWindowEntry(const QString&) override {}
  void renameWindowEntry(const QString&, const QString&) override {}
  void showAddress(const QString&) override {}
  // An index outside the panels is dropped: 4 sets the last one, 5 and -1 change nothing.
  void setStatusPanel(int index, const QString& text) override {
    if (index >= 0 && index < panels.size()) panels[index] = text;
  }
  void enableFrameCommand(const QString&, bool) override {}
  void setBusy(bool) override {}

  // Files and help.
  void ProcessFile(const QString& path) override { opened << path; }
  void DetermineMedia(const QString&) override {}
  safefile::FileOps& fileOps() override { return ops; }
  void addSuccessfulUrl(const QString&) override {}
  void ShowHelpPage(const QString& page) override { help << page; }
  void QuickTips1Click() override {}
  void HelpAboutBrontelClick() override {}
  void InitColors() override {}
  void TBrowseClick() override {}

  // The browsing panel.
  QString listFolder() const override { return folder; }
  QString listMask() const override { return mask; }
  void showListFolder(const QString& f) override { folder = f; }
  void refreshList() override {}
  QStringList selectedListFiles() const override { return selected; }
  // The row follows from selected alone: 0 when it holds something, however many files, and -1
  // when empty.
  int selectedListRow() const override { return selected.isEmpty() ? -1 : 0; }
  void selectNextListEntry() override {}
  // Writes through out unchecked, so it must not be null. The names are filled in even when an
  // empty folder makes the answer false.
  bool namesOfTreeFolder(QStringList* out) const override {
    *out = names;
    return !folder.isEmpty();
  }
  void setListMultiSelect(bool) override {}
  QStringList filterTexts() const override { return filters; }
  int filterIndex() const override { return filters.isEmpty() ? -1 : 0; }
  void applyFilterRow(int) override {}
  // The typed text becomes the mask as it stands; filters and filterIndex stay unchanged.
  void applyTypedFilter(const QString& typed) override { mask = typed; }
  QStringList quickFolders() const override { return folders; }
  void replaceFolderList(const QStringList& lines) override { folders = lines; }
  vardex::PagerPage currentPage() const override { return page; }
  void showCatalogPage() override { page = vardex::PagerPage::Catalog; }
  bool isPagerView(const QObject*) const override { return false; }
  QStringList catalogSelection(bool) const override { return {}; }
  QStringList organizerSelection(bool) const override { return {}; }
  QStringList historySelection(bool) const override { return {}; }

  // Hand-overs.
  void setPictureList(const QStringList& paths) override { pictures = paths; }
  QStringList pictureList() const override { return pictures; }
  void setPlayList(const QStringList& paths) override { plays = paths; }
  QStringList playList() const override { return plays; }
  void setLastPicture(const QImage&, const QString&) override {}
  QImage takeWebPicture() override { return {}; }

  // Organizer and catalogs.
  bool LoadOrganizer() override { return false; }
  int FindOrganizeIndex(const QString&, const QString&) override { return -1; }
  int FindOrganizerNode(const QString&) const override { return -1; }
  QStringList albumPictures(int) const override { return {}; }
  QFont organizerTitleFont() const override { return QFont(); }
  // Unlike its neighbours this one acts: a real album editor is built and added to the area.
  void openOrganizerEditor() override { openChild(vardex::ChildKind::AlbumEditor, true); }
  void setCatalogRunning(bool) override {}

 private:
  // Members are destroyed in reverse order, so frame, with the area in it, goes last.
  QMainWindow frame;
  QMdiArea* area;
  vardex::TToolWindows toolWindows;
  vardex::DefaultChildFactory factory;
  safefile::FileOps ops;
};

}  // namespace testing_support
