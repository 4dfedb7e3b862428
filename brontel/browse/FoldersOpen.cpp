// The shared open dialog: the Folders tab's Open button, the File menu's Open and the Open
// buttons of the Photos, Videos and Music tabs. What it offers and what happens to the chosen
// files depends on the tab that is active.
#include <algorithm>
#include <cmath>

#include "brontel/app/TTamsel1.h"
#include "brontel/browse/FolderRules.h"
#include "brontel/browse/FoldersTab.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/share/DistributeTab.h"
#include "brontel/viewers/MusicTab.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/VideosTab.h"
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

bool FoldersTab::prepareOpenDialog(QWidget* tab) {
  QStringList filters;
  int choice = 0;  // 1-based; 0 keeps the one offered last time
  if (tab == main_.photos()) {
    filters = qtFilters(main_, 0, 8);
    choice = 1;
  } else if (tab == main_.videos() || tab == main_.music()) {
    filters = qtFilters(main_, 9, 12);
    choice = tab == main_.videos() ? 3 : 2;
  } else {
    filters = qtFilters(main_, 0, main_.TOTAL_FILTERS - 1);
    if (tab == main_.organize() && hooks_.organizeFilterChoice) {
      choice = hooks_.organizeFilterChoice();
    } else if (tab == main_.distribute()) {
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
  QWidget* tab = main_.activeTab();
  if (!prepareOpenDialog(tab)) return;
  const QString folder = OpenDialog1_->folder.isEmpty()
                             ? withDrive(main_.WKDRV, main_.SETFOLDER.trimmed())
                             : OpenDialog1_->folder;
  QStringList files =
      ui::prompter().openFileNames(this, OpenDialog1_->title, folder, OpenDialog1_->filter);
  if (files.isEmpty()) return;
  if (!OpenDialog1_->multiSelect) files = files.mid(0, 1);
  OpenDialog1_->folder = common::folderOf(files.first());

  if (tab == main_.videos() || tab == main_.music()) {
    openMediaFiles(files, tab == main_.videos());
  } else if (tab == main_.organize()) {
    if (hooks_.AddOpenedFilesToGroup) hooks_.AddOpenedFilesToGroup(files);
  } else if (tab == main_.distribute()) {
    if (hooks_.AddOpenedFilesToDistribution) hooks_.AddOpenedFilesToDistribution(files);
  } else if (tab == this) {
    main_.ProcessFile(files.first());
    main_.SETFOLDER = folderWithSeparator(files.first());
    if (main_.SHOFLDTHUMS_FLG) ShowFolderTree(main_.SETFOLDER);
  } else {
    // The Photos tab, and the tabs without a branch of their own: the file opens where its
    // kind belongs.
    main_.ProcessFile(files.first());
  }
}

void FoldersTab::openMediaFiles(const QStringList& chosen, bool video) {
  main_.PLAY_VLIST_FLG = false;
  main_.PLAY_MLIST_FLG = false;
  media::Player* videoPlayer = main_.videos()->MediaPlayer1();
  // Options a stream left on the player would apply to the file.
  auto open = [&](const QString& path) {
    if (video) {
      videoPlayer->setOptions(QString());
      main_.videos()->openMedia(path);
    } else {
      main_.music()->MediaPlayer2()->setOptions(QString());
      main_.music()->openMedia(path);
    }
  };
  if (chosen.size() == 1) {
    main_.CURRENT_PATH = chosen.first();
    open(chosen.first());
    main_.MPLAY_CTN = 0;
  } else {
    const QStringList files = chosen.mid(0, SharedState::kPlayListSlots);
    if (video) {
      if (hooks_.setVideoList) hooks_.setVideoList(files);
    } else if (hooks_.setMusicList) {
      hooks_.setMusicList(files);
    }
    // A list of either kind stops the video that plays.
    videoPlayer->pause();
    main_.MEDIA_CTN = static_cast<int>(files.size());
    const double duration = videoPlayer->duration();
    if (videoPlayer->isOpen() && (duration > 0.0 || std::isnan(duration))) videoPlayer->close();
    if (video) {
      main_.PLAY_VLIST_FLG = true;
      open(files.first());
      main_.CURRVIDEO_PATH = files.first();
      main_.MPLAY_CTN = 0;  // the entry now playing
    } else {
      main_.PLAY_MLIST_FLG = true;
      open(files.first());
      main_.CURRMUSIC_PATH = files.first();
      main_.MPLAY_CTN = 1;  // the entry to open next
    }
    main_.CURRENT_PATH = files.first();
  }
  main_.FRMOPEN_FLG = true;
}

}  // namespace brontel
