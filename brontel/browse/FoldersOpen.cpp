// The shared open dialog: the Folders tab's Open button, the File menu's Open and the Open
// buttons of the Photos, Videos and Music tabs. What it offers and what happens to the chosen
// files depends on the tab that is active.
#include <algorithm>
#include <cmath>

#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/browse/FolderRules.h"
#include "brontel/browse/FoldersTab.h"
#include "common/paths.h"
#include "platform/media/Player.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

QStringList qtFilters(const FileTypeTables& t, int first, int last) {
  QStringList filters;
  for (int i = first; i <= last; ++i) filters << qtFilterText(t, i);
  return filters;
}

}  // namespace

bool FoldersTab::prepareOpenDialog(TabHost::Tab tab) {
  QStringList filters;
  int choice = 0;  // 1-based; 0 keeps the one offered last time
  if (tab == TabHost::Tab::Photos) {
    filters = qtFilters(state_, 0, 8);
    choice = 1;
  } else if (tab == TabHost::Tab::Videos || tab == TabHost::Tab::Music) {
    filters = qtFilters(state_, 9, 12);
    choice = tab == TabHost::Tab::Videos ? 3 : 2;
  } else {
    filters = qtFilters(state_, 0, state_.TOTAL_FILTERS - 1);
    if (tab == TabHost::Tab::Organize && hooks_.organizeFilterChoice) {
      choice = hooks_.organizeFilterChoice();
    } else if (tab == TabHost::Tab::Distribute) {
      choice = hooks_.distributeFilterChoice ? hooks_.distributeFilterChoice() : 0;
      if (choice <= 0) {
        ui::warning(this, QStringLiteral("Brontel Express"),
                    QStringLiteral("Please Select a File Type to add files."));
        return false;
      }
    }
  }
  if (choice > 0) openChoice_ = choice;
  // The file chooser starts on its first filter, so the filter chosen for the tab goes first.
  const int first = std::clamp(openChoice_, 1, static_cast<int>(filters.size())) - 1;
  filters.move(first, 0);
  OpenDialog1_->filter = filters.join(QStringLiteral(";;"));
  return true;
}

void FoldersTab::mnuOpenClick() {
  const TabHost::Tab tab = host_.currentTab();
  if (!prepareOpenDialog(tab)) return;
  const QString folder = OpenDialog1_->folder.isEmpty()
                             ? withDrive(state_.WKDRV, state_.SETFOLDER.trimmed())
                             : OpenDialog1_->folder;
  QStringList files =
      ui::prompter().openFileNames(this, OpenDialog1_->title, folder, OpenDialog1_->filter);
  if (files.isEmpty()) return;
  if (!OpenDialog1_->multiSelect) files = files.mid(0, 1);
  OpenDialog1_->folder = common::folderOf(files.first());

  if (tab == TabHost::Tab::Videos || tab == TabHost::Tab::Music) {
    openMediaFiles(files, tab == TabHost::Tab::Videos);
  } else if (tab == TabHost::Tab::Organize) {
    if (hooks_.AddOpenedFilesToGroup) hooks_.AddOpenedFilesToGroup(files);
  } else if (tab == TabHost::Tab::Distribute) {
    if (hooks_.AddOpenedFilesToDistribution) hooks_.AddOpenedFilesToDistribution(files);
  } else if (tab == TabHost::Tab::Folders) {
    host_.ProcessFile(files.first());
    state_.SETFOLDER = folderWithSeparator(files.first());
    if (state_.SHOFLDTHUMS_FLG) ShowFolderTree(state_.SETFOLDER);
  } else {
    // The Photos tab, and the tabs without a branch of their own: the file opens where its
    // kind belongs.
    host_.ProcessFile(files.first());
  }
}

void FoldersTab::openMediaFiles(const QStringList& chosen, bool video) {
  state_.PLAY_VLIST_FLG = false;
  state_.PLAY_MLIST_FLG = false;
  media::Player* videoPlayer = &host_.mediaPlayer(TabHost::Tab::Videos);
  // Options a stream left on the player would apply to the file.
  auto open = [&](const QString& path) {
    if (video) {
      videoPlayer->setOptions(QString());
      host_.openMedia(TabHost::Tab::Videos, path);
    } else {
      host_.mediaPlayer(TabHost::Tab::Music).setOptions(QString());
      host_.openMedia(TabHost::Tab::Music, path);
    }
  };
  if (chosen.size() == 1) {
    state_.CURRENT_PATH = chosen.first();
    open(chosen.first());
    state_.MPLAY_CTN = 0;
  } else {
    const QStringList files = chosen.mid(0, SharedState::kPlayListSlots);
    if (video) {
      if (hooks_.setVideoList) hooks_.setVideoList(files);
    } else if (hooks_.setMusicList) {
      hooks_.setMusicList(files);
    }
    // A list of either kind stops the video that plays.
    videoPlayer->pause();
    state_.MEDIA_CTN = static_cast<int>(files.size());
    const double duration = videoPlayer->duration();
    if (videoPlayer->isOpen() && (duration > 0.0 || std::isnan(duration))) videoPlayer->close();
    if (video) {
      state_.PLAY_VLIST_FLG = true;
      open(files.first());
      state_.CURRVIDEO_PATH = files.first();
      state_.MPLAY_CTN = 0;  // the entry now playing
    } else {
      state_.PLAY_MLIST_FLG = true;
      open(files.first());
      state_.CURRMUSIC_PATH = files.first();
      state_.MPLAY_CTN = 1;  // the entry to open next
    }
    state_.CURRENT_PATH = files.first();
  }
  state_.FRMOPEN_FLG = true;
}

}  // namespace brontel
