/*
 * Keeps tip rows in a 1-based array together with a current row that moves as tips are shown.
 * After read, either startTopic or pickRandom sets the current row; showAndAdvance then returns
 * that row's lines and steps on.
 */
#include "vardex/tools/TipBook.h"

#include "common/textfile.h"

namespace vardex {

const QList<TipBook::Topic>& TipBook::topics() {
  static const QList<Topic> list = {
      {u'P', 1, 9, "Getting Started with Viewing and Editing Pictures."},
      {u'B', 10, 10, "Getting Started with Viewing ThumbNails."},
      {u'M', 11, 11, "Getting Started with Playing Multimedia Files."},
      {u'G', 12, 17, "Getting Started with Creating and Using File Catalogs."},
      {u'O', 18, 19, "Getting Started with Organizing Pictures and Multimedia Files."},
      {u'T', 20, 20, "Getting Started with Viewing Text Files."},
      {u'C', 21, 27, "Getting Started with Distibuting Pictures and Multimedia Files."},
  };
  return list;
}

void TipBook::read(const QString& path) {
  QStringList lines;
  if (!common::readTextLines(path, &lines)) {
    rowsRead_ = 0;
    return;
  }
  rowsRead_ = int(qMin<qsizetype>(lines.size(), kRows));
  // Shifts from the 0-based list to 1-based rows: lines[0] becomes rows_[1], and rows_[0] stays
  // unused.
  for (int i = 0; i < rowsRead_; ++i) rows_[i + 1] = lines[i];
}

void TipBook::startTopic(QChar letter) {
  for (const Topic& t : topics()) {
    if (t.letter == letter) {
      first_ = current_ = t.first;
      last_ = t.last;
      title_ = QString::fromLatin1(t.title);
      return;
    }
  }
  first_ = current_ = 1;
  last_ = qMax(1, rowsRead_);
}

void TipBook::pickRandom(const std::function<int(int highest)>& random) {
  // The bound holds the row within 1 to rowsRead_ whatever the supplied generator returns: with 20
  // rows, 25 becomes 20.
  current_ = rowsRead_ > 0 ? qBound(1, random(rowsRead_), rowsRead_) : 1;
}

QStringList TipBook::showAndAdvance(bool quick) {
  QStringList lines;
  if (!quick || rowsRead_ > 0) {
    for (const QString& piece : row(current_).split(u'|')) {
      if (quick) lines << QString() << QString();
      lines << piece;
    }
  }
  ++current_;
  // For the topic with rows 18 to 19, the step after 19 gives 20, which goes back to 18.
  if (!quick && current_ > last_) current_ = first_;
  return lines;
}

}  // namespace vardex
