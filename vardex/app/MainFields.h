#pragma once
#include <QString>
#include <QStringList>

#include "vardex/app/FileTypes.h"

namespace vardex {

// The main window's own public fields: its settings (lines 1 to 7 of "Options.INI"), the
// file-type tables, the kind flags of the last extension classified and the find and history
// state. Kept apart from the window so the options file and the tests reach them without one.
struct TMainFields : KindFlags {
  // Settings of the main window.
  QString WINTITLE;
  QString CURRENT_FOLDER;
  QString LASTFILE_NAME;
  int WINLEFT = 0;
  int WINTOP = 0;
  int WINHEIGHT = 0;
  int WINWIDTH = 0;
  int CMBFILTER_INDEX = 0;  // -1 after a typed mask; any value outside 0..37 indexes nothing
  QString CURRENT_FILTER;
  bool LOADING_FLG = false;

  // File-type tables, filled once by InitVariables.
  QStringList EXT_PICT_ARR, EXT_MULT_ARR, EXT_TEXT_ARR, EXT_DATA_ARR;
  QStringList FILELABEL_ARR, FILEFILTR_ARR;
  int LASTPICTURE = 0, LASTMEDIA = 0, LASTTEXT = 0, LASTDATA = 0;

  // The album or list last chosen in the organizer tree (or the first one loaded).
  QString CURRENTGRP_NAME;
  QString CURRENT_GROUP;

  // Find and history state.
  QString FINDTYPE_MASK;
  QString LASTFIND_MASK;
  int FINDTYPE_INDEX = 0;
  QString SELFILE_NAME;
  int ADDALL_POS = 0;
  QString LASTAUTO_FILE;
  bool FLDRNAV_FLG = false;
  int HISTNODE_INDEX = 0;
  int HISTSEL_INDEX = 0;
  int PAGER_WIDTH = 0;

  // Kind flags (inherited from KindFlags: IMAGEFILE_FLG ... ARCHIVE_FLG).
  KindFlags& kindFlags() { return *this; }
};

}  // namespace vardex
