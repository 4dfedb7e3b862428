#pragma once
#include <QObject>
#include <QString>

#include "platform/print/PageHeaders.h"
#include "platform/print/PrintRun.h"
#include "vardex/print/LocationList.h"

namespace print {
class InchPage;
}

namespace vardex::printfile {

// The location report as it starts: the list to build and the texts of the dialog it prints.
struct LocationPrint {
  LocationRequest list;
  QString heading;     // Label5's caption
  QString filterText;  // the filter box's text when the report started
  print::HeaderClock clock;
};

// Lines of the list longer than this keep only their last 116 characters.
inline constexpr int kLongestLine = 115;
QString locationLine(const QString& path);

// The location report's worker: builds the work file, then prints it, 57 paths to a page. The
// first path found goes to the dialog's filter box by listBuilt (queued: the worker never
// touches a window).
class SortPrint : public QObject {
  Q_OBJECT
 public:
  explicit SortPrint(LocationPrint request, QObject* parent = nullptr)
      : QObject(parent), request_(std::move(request)) {}

  print::Outcome Execute(print::PrintJob& job, print::RunContext& context);
  // What the walk found (read once the run has ended).
  const LocationResult& result() const { return result_; }
  qint64 printMs() const { return printMs_; }

 signals:
  void listBuilt(const QString& firstPath);

 private:
  void PrintListHeader(print::InchPage& page, const QString& title);

  LocationPrint request_;
  LocationResult result_;
  int pageNo_ = 1;
  qint64 printMs_ = 0;
};

}  // namespace vardex::printfile
