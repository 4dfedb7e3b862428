#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <atomic>

#include "brontel/app/FileTypes.h"

namespace brontel {

// The program-wide state that tabs and dialogs read and write through the main window. It is a
// plain base of TTamsel1 so that routines which only need the state (the options record, the
// data paths) can be tested without a window.
struct SharedState : FileTypeTables {
  // Fields that the options record holds get their defaults from SetDefaultOptions (one table,
  // in OptionsRecord.cpp); the zeros below are never seen by a running program.

  // Paths and identity; the data root never changes after start-up.
  QString ROOTPATH;
  QString FILE_DELIM = QStringLiteral("/");
  QChar FILE_DELIM2 = u'/';
  QString BMP_PATH;
  QString STYLE_PATH;
  QString STYLE_NAME;
  QString TEMP_PATH;
  QString PICTFOLDER;
  QString DATABASE_FPATH;
  QString CATALOG_FPATH;
  QString SAVETOFLDR;
  QString WKDWNLD_PATH;
  QString CLOUDTRNPATH;
  QString SETFOLDER = QStringLiteral("/");
  QString START_THUMBNAILS;
  QString HLDSTART_THUMBNAILS = QStringLiteral("/");
  QString WKDRV;  // the first volume's root without its trailing "/" ("" for "/")
  QString ROOT_USER;
  QString LOCAL_USER;
  QString PARM_FILE;
  QString HLDCAPTION = QStringLiteral("Brontel Express for Windows");
  QString ICON_TYPE = QStringLiteral(".ico");
  QString ICON_TYPE3 = QStringLiteral(".png");
  int WINLEFT = 0;
  int WINTOP = 0;
  int WINHEIGHT = 0;
  int WINWIDTH = 0;
  int IMAGE1_HEIGHT = 0;

  // Protocol flags shared by every window.
  std::atomic<bool> CANCEL_FLG{false};
  QString MESSAGEWIN_MSG;
  bool Connected = false;  // the last connect to the chosen local-network peer succeeded
  bool HELPWIN_FLG = false;
  bool FRMOPTIONS_FLG = false;
  bool FRMPRINT_FLG = false;
  bool FRMORGPRINT_FLG = false;
  bool FRMCATPRINT_FLG = false;
  bool ABOUTWIN_FLG = false;
  bool SOCNETWIN_FLG = false;
  bool FRMFTP_FLG = false;
  bool PICPRMPT_FLG = false;
  bool FRMTETH_FLG = false;
  bool PRNTPRMPT_FLG = false;
  bool EMSETUP_FLG = false;
  bool EMAILADDR_FLG = false;
  bool SKIP_FLG = false;
  bool FIRST_TIME_FLG = true;
  bool RUNQKSTRT_FLG = false;
  bool RELOADTHMBS_FLG = false;
  bool SHOFLDTHUMS_FLG = false;
  bool NEEDSAVE_FLG = false;

  // Type colours (ARGB).
  QRgb FOLDERTILE_CLR = 0;
  QRgb IMAGEFILE_CLR = 0;
  QRgb TEXTFILE_CLR = 0;
  QRgb VIDEOFILE_CLR = 0;
  QRgb MUSICFILE_CLR = 0;
  QRgb SOUNDFILE_CLR = 0;
  QRgb DATABASEFILE_CLR = 0;

  // The current file of each tab.
  QString PICTFILEPATH;
  QString CURRVIDEO_PATH;
  QString CURRMUSIC_PATH;
  QString CURRENT_PATH;
  QString DOCFILE;
  QString DATABASE_FILE;
  QString PRINT_PATH;
  QString CATALOG_PATH;
  QString CURRENT_THUMBS;
  QString CURRENT_PHOTOALBUM;
  QString CURRENTGRP_NAME;
  QString DIST_STATUS;

  // Options that live in the record file (see OptionsRecord) besides the ones above.
  QString START_MUSICLST;
  QString START_MUSPHLBM;
  bool HGRIDLINES_FLG = false;
  bool VGRIDLINES_FLG = false;
  QString TOEMAIL[10];  // TOEMAIL1 .. TOEMAIL10
  bool USETOEMAIL_FLG = false;
  QString LAST_PICTURE;
  qint64 TOTFINDARR = 0;
  bool TILECAP_FLG = false;
  bool TILLSTSTYL_FLG = false;
  int FLDRROWS = 0;
  int FLDRCOLS = 0;
  QString FBCLNT_PATH;
  int NUMEMAIL_READ = 0;
  int MULTPLYFONT = 0;  // print font factor; not stored

  // Other start values owned by later rooms.
  QString FRMEDIT_FLG = QStringLiteral("B");
  QString DIST_MODE = QStringLiteral("C");
  int DISTPATH_COUNT = 0;
  int HLDDATAB_INDEX = 1;
  QString USER_ID, PASSWORD, CURRENT_GROUP, FROM_EMAIL, SEARCHSTRING, SELECT_EMAILADDR;
  int CURRENT_RECID = 0, IMAGE_ARRPOS = 0, UNDO_POS = 0, MEDIA_CTN = 0, MPLAY_CTN = 0;
  int LASTSEARCH_POSITION = 0, HLDFIELD_INDEX = 0, HLDDOCFINDLINEPOS = 0;
  bool PLAY_MLIST_FLG = false, PLAY_VLIST_FLG = false, FRMOPEN_FLG = false;
  bool MOUSEDOWN_FLG = false, DRAW_FLG = false, RESZLRG_FLG = false, FBSKIP_FLG = false;
  bool CATLCHGINDX_FLG = false;
  // The cloud photo services signed in (Google Photos, Flickr, Facebook).
  bool GCONNECTED_FLG = false, YCONNECTED_FLG = false, FCONNECTED_FLG = false;

  // The play lists being played (entries 0..199 are the list) and the slide show's choices.
  static constexpr int kPlayListSlots = 200;
  QString VIDEO_ARR[kPlayListSlots + 1];
  QString MUSIC_ARR[kPlayListSlots + 1];
  QString CURR_ALBUM, CURRTRAN, CURRTIME, HLDPATH;
  int CURRTIME2 = 5;

  // Kind flags: the last extension classified by DetermineMedia.
  bool IMAGEFILE_FLG = false, MEDIAFILE_FLG = false, VIDEOFILE_FLG = false;
  bool MUSICFILE_FLG = false, SOUNDFILE_FLG = false, TEXTFILE_FLG = false;
  bool DOCUMENT_FLG = false, HTMLFILE_FLG = false, DATABASE_FLG = false;
  bool DBASE_FLG = false;  // a dBase table was handed to the table viewer

  // Text colour of the grids and lists, picked from the chosen style.
  QRgb GRIDTEXT_CLR = 0xFFFFFFFF;
};

}  // namespace brontel
