/*
 * Defines the shared state object and the function that gives some hand-over fields their start
 * values.
 */
#include "vardex/app/Globals.h"

namespace vardex {

TGlobals Globals1;

void SetStartValues(TGlobals& g) {
  g.TOTAL_FILTERS = 37;
  g.SEARCH_SOURCE = QStringLiteral("T");
  g.SEARCH_POS = 0;
  g.THUMB_SOURCE = QStringLiteral("M");
  g.THMBCHG_FLG = true;
  g.SLIDE_INTERVAL = 5000;
  g.EFFECT_NAME = QStringLiteral("CONTRAST");
}

}  // namespace vardex
