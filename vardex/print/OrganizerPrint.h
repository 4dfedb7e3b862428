#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/print/PrintRun.h"
#include "vardex/organizer/OrganizerTree.h"

class QPrinter;

namespace vardex::reports {

inline const QString kOrganizerReportTitle = QStringLiteral("Organizer Photo Albums and Media Play Lists");
QString albumPicturesTitle(const QString& album);

// The albums the pictures print offers, in tree order: the record names of the albums and
// lists under every top group whose caption begins with "P" (the photo albums). An album's
// whole record name is its name, " - " and all.
QStringList LoadPhotoAlbums(const organizer::OrganizerTree& tree);

// What the organizer prints read: their own copy of the organizer tree as the main window had
// it when OK was clicked, so edits made while they print change nothing, and the headings'
// type (bold when the main window's organizer label is; the pictures print also takes the
// label's family).
struct OrganizerPrintRequest {
  organizer::OrganizerTree tree;
  bool bold = false;
  QString family;  // the organizer label's font family ("": the printing default)
  QString album;  // the pictures print only
  std::function<void()> beforeRow;  // a test seam: called on the worker before each row
};

// Every top group, album, list and file with its description and path.
::print::Outcome PrintOrganizerList(::print::PrintJob& job, ::print::RunContext& context,
                                    const OrganizerPrintRequest& request);
// The pictures of one photo album, three to a page, each with its name and description beside
// it. An album without files, or not in the tree, prints the heading page only.
::print::Outcome PrintAlbumPictures(::print::PrintJob& job, ::print::RunContext& context,
                                    const OrganizerPrintRequest& request);

// The report's and the pictures' workers: print runs over their own copy of the request.
class OrgnPrnt1 : public ::print::PrintRun {
  Q_OBJECT
 public:
  OrgnPrnt1(std::unique_ptr<QPrinter> printer, OrganizerPrintRequest request, QObject* parent = nullptr);
};

class OrgnPrntAlb : public ::print::PrintRun {
  Q_OBJECT
 public:
  OrgnPrntAlb(std::unique_ptr<QPrinter> printer, OrganizerPrintRequest request, QObject* parent = nullptr);
};

}  // namespace vardex::reports
