#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

class QTableView;

namespace brontel {

class TTamsel1;

// How another program of the suite is started: the program beside this one, its arguments
// handed over one by one (never through a shell).
struct ProgramCall {
  QString program;
  QStringList arguments;
};
// The table viewer for a dBase file.
ProgramCall rastelCall(const QString& programFolder, const QString& tablePath);

// The "Database" tab: the grid over an open table and the hand-over of dBase files.
class DatabaseTab : public QWidget {
  Q_OBJECT
 public:
  explicit DatabaseTab(TTamsel1& main, QWidget* parent = nullptr);

  // Opens a database file by its kind; a ".DBF" table goes to the table viewer program.
  void OpenDatabaseFile(const QString& path);
  // Closes the open table (its changes are written).
  void closeTable();

 private:
  TTamsel1& main_;
  QTableView* Grid1_;
};

}  // namespace brontel
