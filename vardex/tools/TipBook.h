#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace vardex {

// The tips of the tips window: rows 1 to 70 read from a tip file ("|" separates the lines of a
// tip), the topic's range of rows and the current row. Start tips step through their topic's
// rows and start again after the last; quick tips show a random row.
class TipBook {
 public:
  static constexpr int kRows = 70;

  struct Topic {
    QChar letter;
    int first;
    int last;
    const char* title;
  };
  // The topics of the start tips, by letter.
  static const QList<Topic>& topics();

  // Reads a tip file into rows 1 up; a file that cannot be read counts as no rows read and
  // leaves the rows as they were. Lines past the 70th are dropped.
  void read(const QString& path);
  int rowsRead() const { return rowsRead_; }
  QString row(int n) const { return n >= 1 && n <= kRows ? rows_[n] : QString(); }

  // Start tips of a topic: its first row becomes current. A letter with no range starts at row
  // 1 and steps through the rows read, keeping the title of the topic shown before.
  void startTopic(QChar letter);
  QString title() const { return title_; }
  int current() const { return current_; }
  int first() const { return first_; }
  int last() const { return last_; }

  // Quick tips: a row from 1 to the rows read, from the generator (given the highest row).
  void pickRandom(const std::function<int(int highest)>& random);

  // The lines of the current tip (quick tips put two empty lines before each piece), then
  // moves on: start tips wrap from their last row to their first.
  QStringList showAndAdvance(bool quick);

 private:
  QString rows_[kRows + 1];
  int rowsRead_ = 0;
  int current_ = 1;
  int first_ = 1;
  int last_ = 1;
  QString title_;
};

}  // namespace vardex
