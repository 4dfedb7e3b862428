#pragma once
#include <QString>

class QWidget;

namespace vardex {

class FrameHost;

// The kinds of child window the main window opens inside its multi-document area.
enum class ChildKind {
  Picture,      // TMDIChild1 "View Images and Pictures"
  Text,         // TMDIChild2, text, documents and web pages
  Media,        // TMDIChild3
  Database,     // TMDIChild4
  Thumbnail,    // TMDIChild5 "Display Picture ThumbNails"
  LocateFiles,  // TMDIChild8 "Locate Files"
  AlbumEditor,  // TMDIChild6, albums and play lists
  Distribution, // TMDIChild7, batch distribution
  EMail,        // TEMail2
  FTP,          // TFTPForm1
};

// The class name (and objectName) of the child window of a kind.
QString childClassName(ChildKind kind);

// Makes the child window of a kind. The window reads what it works on from Globals1 (the
// opener sets CURRENT_FILE first) and from the main window; the main window puts it into its
// multi-document area and shows it. The window deletes itself when closed.
class ChildFactory {
 public:
  virtual ~ChildFactory() = default;
  virtual QWidget* create(ChildKind kind, FrameHost& host) = 0;
};

// The program's factory: each kind's window.
class DefaultChildFactory : public ChildFactory {
 public:
  QWidget* create(ChildKind kind, FrameHost& host) override;
};

}  // namespace vardex
