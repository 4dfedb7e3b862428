#pragma once
#include <QString>
#include <QtGlobal>
#include <atomic>

namespace vardex {

// A flag that worker threads read while the user-interface thread may set it. Copyable so that
// the whole state object can be reset to its start values in one assignment.
class AtomicFlag {
 public:
  AtomicFlag(bool v = false) : value_(v) {}
  AtomicFlag(const AtomicFlag& other) : value_(other.value_.load()) {}
  AtomicFlag& operator=(const AtomicFlag& other) {
    value_.store(other.value_.load());
    return *this;
  }
  AtomicFlag& operator=(bool v) {
    value_.store(v);
    return *this;
  }
  operator bool() const { return value_.load(); }

 private:
  std::atomic<bool> value_;
};

// The classic edition's shared state: settings, colour scheme, data folder, current file,
// window-exists flags and the values one window leaves for the next. A record of public fields
// with no behaviour; every window reads and writes the fields directly through Globals1.
// Every field starts empty, false or zero; the start-up sequence puts in the start values.
struct TGlobals {
  // Program, files and paths.
  QString PROGNAME;
  QString ROOTPATH;  // the data folder, no trailing separator
  QString CURRENT_FILE;
  QString PRINT_PATH;
  QString HELPPATH;
  int TOTAL_FILTERS = 0;

  // Options (stored in "Options.INI").
  double THUMB_HEIGHT = 0;
  double THUMB_WIDTH = 0;
  int THUMB_BITS = 0;
  int HELPWIN_LEFT = 0;
  int HELPWIN_TOP = 0;
  int HELPWIN_HEIGHT = 0;
  int HELPWIN_WIDTH = 0;
  int JPG_QUALITY = 0;
  int MEDIA_VOLUME = 0;
  QString DOCFONT;
  int DOCFONTSIZE = 0;
  qint32 DOCFONTCOLOR = 0;  // platform colour value 0x00BBGGRR
  QString GRIDFONT;
  int GRIDFONTSIZE = 0;
  qint32 GRIDFONTCOLOR = 0;
  QString FROM_EMAIL;
  QString TOEMAIL1, TOEMAIL2, TOEMAIL3, TOEMAIL4, TOEMAIL5;
  QString TOEMAIL6, TOEMAIL7, TOEMAIL8, TOEMAIL9, TOEMAIL10;
  QString CATALOG_FILE;
  bool BOLDTEXT_FLG = false;
  bool GRIDLINES_FLG = false;
  bool DATAGRIDLINES_FLG = false;
  bool HTMLSOURCE_FLG = false;
  bool WINMAX_FLG = false;
  bool CATLFOLDER_FLG = false;
  bool MAXMEDIA_FLG = false;
  bool STARTTIPS_FLG = false;

  // Colour scheme: 33 slots in the platform's colour encoding (0x00BBGGRR, or 0xFF0000nn for
  // system colour nn), in the line order of "Colors.Ini".
  qint32 MAINWIN_CLR = 0, MAINWINEND_CLR = 0, MAINWINTXT_CLR = 0;
  qint32 TOOLBAR_CLR = 0, TOOLBAREND_CLR = 0, TOOLBARTXT_CLR = 0;
  qint32 LISTBOX_CLR = 0, LISTBOXTXT_CLR = 0;
  qint32 ENTRY_CLR = 0, ENTRYTXT_CLR = 0;
  qint32 DISPLAY_CLR = 0, DISPLAYTXT_CLR = 0;
  qint32 THUMBNAIL_CLR = 0, THUMBNAILTXT_CLR = 0;
  qint32 THUMBSEL_CLR = 0, THUMBSELTXT_CLR = 0;
  qint32 SELECTWIN_CLR = 0, SELECTWINEND_CLR = 0, SELECTWINTXT_CLR = 0;
  qint32 QUIKTIPS_CLR = 0, QUIKTIPSEND_CLR = 0, QUIKTIPSTXT_CLR = 0;
  qint32 PICTURE_CLR = 0, PICTUREEND_CLR = 0;
  qint32 BUTTON_CLR = 0, BUTTONEND_CLR = 0, BUTTONTXT_CLR = 0;
  qint32 HOTKEY_CLR = 0, HOTKEYEND_CLR = 0, HOTKEYTXT_CLR = 0;
  qint32 DATAGRID_CLR = 0, DATAGRIDEND_CLR = 0, DATAGRIDTXT_CLR = 0;

  // Windows that exist at most once, and the settings dialog's page.
  bool HELPWIN_FLG = false;
  bool FRMGETURL_FLG = false;
  bool FRMORGN_FLG = false;
  bool FRMEMAIL_FLG = false;
  bool FRMCATLMAIN_FLG = false;
  bool FRMDIST_FLG = false;
  bool FTPWIN_FLG = false;
  bool THUMBWIN_FLG = false;
  QString SETCONF_MODE;
  QString TIPS_TOPIC;

  // Dialog protocol: set on Cancel, and the stop request of long jobs.
  AtomicFlag CANCEL_FLG;

  // Values handed from one window or thread to the next.
  QString SEARCHSTRING;
  QString SEARCH_SOURCE;
  int SEARCH_POS = 0;
  QString NEWFLDR_NAME;
  bool FTPDIR_FLG = false;
  QString FIND_MASK;
  AtomicFlag FINDRUN_FLG;
  QString THUMB_FOLDER;
  QString THUMB_FILTER;
  QString THUMB_SOURCE;
  bool THMBCHG_FLG = false;
  QString USER_ID;
  QString PASSWORD;  // never written to a file
  QString ACCESS_CONNSTR;
  bool DBQUERY_FLG = false;
  bool CDAUDIO_FLG = false;
  bool PLAYLIST_FLG = false;
  QString PLAYLIST_NAME;
  bool SLIDESHOW_FLG = false;
  int SLIDE_INTERVAL = 0;
  QString SLIDE_ALBUM;
  bool URLFILE_FLG = false;
  QString EMAIL_MODE;
  bool ORGNAUTO_FLG = false;
  QString DIST_MODE;
  bool DISTAUTO_FLG = false;

  // Catalog hand-over.
  QString CATALOG_NAME;
  QString CATALOG_DESC;
  QString CATALOG_FILTER;
  QString CATLSORT_ORDER;
  QString CATLSEL_LOCATION;
  QString MERGE_FROM;
  QString MERGE_TO;
  bool MERGEADD_FLG = false;
  bool MERGEUPD_FLG = false;
  AtomicFlag CATLPROGRESS_FLG;
  AtomicFlag CATLBUILD_FLG;
  bool CATLSHOWADD_FLG = false;
  AtomicFlag CATLFLAT_FLG;
  AtomicFlag CATLSORT_FLG;

  // Picture editing: working values of the picture window and its dialogs.
  QString EFFECT_NAME;
  QString EFFECT_CODE;
  int EFFECT_VALUE1 = 0, EFFECT_VALUE2 = 0, EFFECT_VALUE3 = 0;
  int NOISE_LEVEL = 0, MEDIAN_LEVEL = 0, SHARPEN_LEVEL = 0;
  int BLUR_RADIUS = 0, BLUR_ANGLE = 0;
  int PICT_HEIGHT = 0, PICT_WIDTH = 0;
  int PICTORG_HEIGHT = 0, PICTORG_WIDTH = 0;
  bool RESAMPLE_FLG = false;
};

// The single instance, alive from program load to program end.
extern TGlobals Globals1;

// The start values that the start-up sequence gives the hand-over fields (the options and the
// colours have their own defaults).
void SetStartValues(TGlobals& g);

}  // namespace vardex
