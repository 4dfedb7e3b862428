/*
 * Turns help requests into the lines to show. PickHelpTopic or contentsTopic yields a topic
 * number, helpTopicRange turns it into a line range, linesOf takes those lines from the text and
 * showCentredLines puts them in a box; quick-start pages use their own range table the same way.
 * Topics and pages count from 1, lines from 0.
 */
#include "brontel/app/HelpTopics.h"

#include <QTextCursor>
#include <QTextEdit>
#include <utility>

namespace brontel {

namespace {

// Topic 11 (distribute) starts on the last line of topic 16; lines 298 and 299 belong to none.
constexpr LineRange kTopics[] = {
    {0, 51},    {52, 59},   {60, 86},   {87, 98},   {99, 108},  {109, 121},
    {122, 149}, {150, 164}, {165, 183}, {184, 210}, {291, 297}, {211, 236},
    {237, 242}, {243, 247}, {248, 258}, {259, 291}, {300, 312}, {313, 324}};

// Page 5 starts on the last line of page 4.
constexpr LineRange kPages[] = {{0, 11},  {12, 16}, {17, 40}, {41, 46}, {46, 52},
                                {53, 58}, {59, 66}, {67, 73}, {74, 81}, {82, 89}};

}  // namespace

LineRange helpTopicRange(int topic) {
  // Any other number gets the default range 0 to -1, for which linesOf returns an empty list.
  if (topic < 1 || topic > helpTopicCount()) return {};
  return kTopics[topic - 1];
}

int helpTopicCount() { return int(std::size(kTopics)); }

QStringList helpContents() {
  return {"Folders/Files", "ThumbNails", "Photos",   "Videos", "Music",
          "Text/Documents", "Database",  "Organize", "Catalog", "EMail",
          "Distribute",    "Options",    "Print",    "FTP",     "About"};
}

int contentsTopic(int item) {
  if (item == 14) return 16;  // "About"
  if (item == 13) return 18;  // "FTP"
  return item + 1;
}

LineRange quickStartPageRange(int page) {
  if (page < 1 || page > quickStartPageCount()) return {};
  return kPages[page - 1];
}

int quickStartPageCount() { return int(std::size(kPages)); }

int PickHelpTopic(int activeTab, SharedState& s) {
  // Tab 4 gives topic 5; a position outside 0 to 10, such as -1, falls back to topic 1.
  int topic = activeTab >= 0 && activeTab <= 10 ? activeTab + 1 : 1;
  // The flag values are copied here, so the clearing below cannot affect the choice. With
  // PICPRMPT_FLG and FRMFTP_FLG both set, 3 is replaced by 18.
  const std::pair<bool, int> flags[] = {
      {s.FRMOPTIONS_FLG, 12}, {s.PICPRMPT_FLG, 3},    {s.FRMPRINT_FLG, 14},
      {s.FRMORGPRINT_FLG, 15}, {s.FRMCATPRINT_FLG, 15}, {s.ABOUTWIN_FLG, 16},
      {s.SOCNETWIN_FLG, 17},  {s.FRMFTP_FLG, 18}};
  for (const auto& [set, flagTopic] : flags)
    if (set) topic = flagTopic;
  s.FRMPRINT_FLG = false;
  s.FRMORGPRINT_FLG = false;
  s.FRMCATPRINT_FLG = false;
  s.ABOUTWIN_FLG = false;
  s.SOCNETWIN_FLG = false;
  s.FRMFTP_FLG = false;
  return topic;
}

QStringList linesOf(const QStringList& text, LineRange range) {
  QStringList out;
  for (int i = range.first; i <= range.last && i < text.size(); ++i) out << text[i];
  return out;
}

void showCentredLines(QTextEdit* box, const QStringList& lines) {
  box->setPlainText(lines.join(u'\n'));
  QTextCursor all(box->document());
  // Alignment belongs to each block, so the whole document is selected, after the new text is in.
  all.select(QTextCursor::Document);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  all.mergeBlockFormat(centred);
}

}  // namespace brontel
