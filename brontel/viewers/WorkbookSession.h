#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/Workbook.h"

namespace brontel {

// The workbook window's logic, apart from its controls: loading a workbook with a work file
// per sheet in the temporary folder, saving the shown sheet together with the others in one
// write, and the HTML page of a sheet.
class WorkbookSession {
 public:
  // Writes sheets at a path; the last argument is the ".xls" whose copy it is (db::copyMarkFor),
  // or empty.
  using Writer = std::function<bool(const QString&, const db::Sheets&, QString*, const QString&)>;

  explicit WorkbookSession(QString tempFolder) : temp_(std::move(tempFolder)) {}

  // The workbook's file name after its last "/", trimmed, up to its first "."; "" when the path
  // holds no "/".
  static QString baseName(const QString& path);
  // The work file of one sheet: "<temp><base><sheet>.xls"; a sheet name that cannot be part of
  // a file name gets a numbered stand-in ("Sheet2" for position 1).
  QString workFile(const QString& workbook, const QString& sheet, int position) const;

  // Reads every sheet and writes its work file, under the wait window with Stop. False with
  // *error when the workbook cannot be read or Stop was pressed; a work file that cannot be
  // written (Temp is full) is left out, and a save takes that sheet as it was read.
  bool load(const QString& path, QString* error);
  const db::Sheets& sheets() const { return sheets_; }
  // What the last load says of a workbook it read though damaged (see db::readWorkbook); empty
  // for a whole one.
  const QString& note() const { return note_; }
  QStringList sheetNames() const;

  // Where a save of the workbook at path goes: the path itself for ".xlsx"; for ".xls", whose
  // format we cannot write, "<name>.xlsx" beside it.
  static QString saveTarget(const QString& path);

  // Writes the workbook at target: the shown sheet (name, position) from the grid, every other
  // sheet from its work file, all in one write; then rewrites the work files for the next save.
  // names are the sheets in order (the combo's entries); workbook is the path the work files
  // were made for.
  bool save(const QString& workbook, const QString& target, const QStringList& names,
            int shownPosition, const db::Sheet& shown, QString* error);

  // The sheet as an HTML page: a table of escaped cells, the summary (escaped) as its caption.
  static QString html(const db::Sheet& sheet, const QString& summary);

  // Tests put a failing writer here.
  void setWriter(Writer writer) { writer_ = std::move(writer); }

 private:
  // Off the windows' thread (runAside); when stoppable, a Stop ends it between sheets (false).
  bool writeWorkFiles(const QString& workbook, bool stoppable);
  bool saveAside(const QString& workbook, const QString& target, const QStringList& names, int shownPosition,
                 const db::Sheet& shown, QString* error);

  QString temp_;
  db::Sheets sheets_;
  QString note_;
  Writer writer_ = [](const QString& p, const db::Sheets& s, QString* e, const QString& copyOf) {
    return db::writeWorkbook(p, s, e, nullptr, copyOf);
  };
};

}  // namespace brontel
