// The program's own help text and quick-start pages. Each block is placed at the first line of
// its topic or page; the rest of the range is left blank, so a block may be shorter than its
// range but never longer.
#include <algorithm>

#include "brontel/app/HelpTopics.h"

namespace brontel {

namespace {

struct Block {
  int topic;
  const char* text;
};

QStringList placeBlocks(int totalLines, const Block* blocks, int count,
                        LineRange (*rangeOf)(int), int firstLineOffset(int),
                        QStringList* problems = nullptr) {
  QStringList lines(totalLines);
  for (int b = 0; b < count; ++b) {
    const LineRange r = rangeOf(blocks[b].topic);
    const QStringList body = QString::fromUtf8(blocks[b].text).split(u'\n');
    int at = r.first + firstLineOffset(blocks[b].topic);
    const int room = std::min(r.last, totalLines - 1) - at + 1;
    if (problems && body.size() > room)
      problems->append(QStringLiteral("block %1 has %2 lines for %3")
                           .arg(blocks[b].topic).arg(body.size()).arg(room));
    for (const QString& line : body) {
      if (at > r.last || at >= totalLines) break;
      lines[at++] = line;
    }
  }
  return lines;
}

// Topics whose first line is shared with the topic before keep that line blank.
int helpOffset(int topic) { return topic == 11 ? 1 : 0; }
int pageOffset(int page) { return page == 5 ? 1 : 0; }

// clang-format off
const Block kHelp[] = {
  {1, "Folders and Files"},
  {2, "ThumbNails"},
  {3, "Photos"},
  {4, "Videos"},
  {5, "Music and Slide Show"},
  {6, "Text and Documents"},
  {7, "Database"},
  {8, "Organize"},
  {9, "Catalog"},
  {10, "EMail"},
  {11, "Distribute"},
  {12, "Options"},
  {13, "Printing Pictures, Text and Lists"},
  {14, "Printing Text, Documents and Database Files"},
  {15, "Printing Albums, Play Lists and Catalogs"},
  {16, "About Brontel Express"},
  {17, "Cloud Services"},
  {18, "FTP"},
};

const Block kQuickStart[] = {
  {1, "Welcome to Brontel Express"},
  {2, "ThumbNails"},
  {3, "Photos"},
  {4, "Videos"},
  {5, "Music and Slide Show"},
  {6, "Documents"},
  {7, "Database"},
  {8, "Organize"},
  {9, "Catalog"},
  {10, "Distribute"},
};
// clang-format on

}  // namespace

QStringList helpTextLines() {
  static const QStringList lines = placeBlocks(325, kHelp, int(std::size(kHelp)), helpTopicRange,
                                               helpOffset);
  return lines;
}

QStringList helpTextProblems() {
  QStringList problems;
  QStringList help;
  placeBlocks(325, kHelp, int(std::size(kHelp)), helpTopicRange, helpOffset, &problems);
  help << problems;
  problems.clear();
  placeBlocks(90, kQuickStart, int(std::size(kQuickStart)), quickStartPageRange, pageOffset,
              &problems);
  for (const QString& p : problems) help << QStringLiteral("quick start ") + p;
  return help;
}

QStringList quickStartLines() {
  static const QStringList lines = placeBlocks(90, kQuickStart, int(std::size(kQuickStart)),
                                               quickStartPageRange, pageOffset);
  return lines;
}

}  // namespace brontel
