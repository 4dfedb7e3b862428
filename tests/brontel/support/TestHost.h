#pragma once
// A host for building one tab, or a window a tab opens, without the main window: real shared
// state and settings in a temporary data root, a real organizer there, and the status line, the
// tab switches, the files handed to the dispatch and the window's commands asked for kept so a
// test can read them. Hand-overs to tabs that are not there do nothing.
#include <QTemporaryDir>
#include <QWidget>

#include "brontel/app/FileTypes.h"
#include "brontel/app/OptionsRecord.h"
#include "brontel/app/SecretSettings.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/browse/OpenDialogSettings.h"
#include "brontel/organizer/Organizer.h"
#include "platform/finder/FolderWalk.h"
#include "platform/media/Player.h"

namespace brontel_tests {

class TestHost : public brontel::TabHost {
 public:
  TestHost() : organizer_(root_.path()) {
    brontel::SetDefaultOptions(state_);
    state_.ROOTPATH = state_.SETFOLDER = state_.SAVETOFLDR = state_.TEMP_PATH = root_.path();
    brontel::InitFileTypeTables(state_, root_.filePath("Bmps"), state_.ICON_TYPE);
    brontel::InitPictureFilters(state_);
  }

  QString path(const QString& name) const { return root_.filePath(name); }

  QStringList opened;  // the files handed to the dispatch, in order
  Tab tab = Tab::Folders;
  QString status;
  QStringList asked;  // the main window's commands: "help", "options", "about", "open", "print"

  brontel::SharedState& state() override { return state_; }
  brontel::SecretSettings& secrets() override { return secrets_; }
  bool singleFileMode() const override { return false; }
  void SetGridColor() override {}
  QWidget& dialogParent() override { return window_; }
  void showStatus(const QString& text) override { status = text; }
  QString statusText() const override { return status; }
  bool confirm(const QString&) override { return true; }
  Tab currentTab() const override { return tab; }
  void showTab(Tab t) override { tab = t; }
  void ProcessFile(const QString& path) override { opened << path; }
  void DetermineMedia(const QString&) override {}
  void ClearTempFiles() override {}
  void openFiles() override { asked << "open"; }
  brontel::OpenDialogSettings& openDialogSettings() override { return openDialog_; }
  brontel::Organizer& organizer() override { return organizer_; }
  bool AddFileToGroup(const QString&, const QString&) override { return false; }
  void rebuildOrganizerTree() override {}
  void OrganizerReload(bool) override {}
  QStringList listChoices(ListKind) const override { return {}; }
  void setListChoices(ListKind, const QStringList&) override {}
  void addListChoice(ListKind, const QString&) override {}
  void setCurrentListChoice(ListKind, int) override {}
  void selectFirstTransition() override {}
  finder::FolderWalk& FIND_ARR() override { return walk_; }
  bool& folderListBuilt() override { return walkBuilt_; }
  void mnuHelpContClick() override { asked << "help"; }
  void mnuSetOptionsClick() override { asked << "options"; }
  void OptionsBtnClick() override { asked << "options"; }
  void AboutBtnClick() override { asked << "about"; }
  void mnuPrntFileClick() override { asked << "print"; }
  void mnuPrntOrgClick() override { asked << "print"; }
  bool ChkSaveEdits() override { return true; }
  void showPictureWithoutFile(const QImage&, const QString&) override {}
  void loadNewPicture(const QImage&) override {}
  media::Player& mediaPlayer(Tab) override { return player_; }
  void openMedia(Tab, const QString&) override {}
  QString openTableName() const override { return {}; }
  bool SendToPeer(const QImage&) override { return false; }

 private:
  QTemporaryDir root_;
  brontel::SharedState state_;
  brontel::SecretSettings secrets_;
  brontel::Organizer organizer_;
  brontel::OpenDialogSettings openDialog_;
  finder::FolderWalk walk_;
  bool walkBuilt_ = false;
  media::Player player_;
  QWidget window_;
};

}  // namespace brontel_tests
