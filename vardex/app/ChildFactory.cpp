/*
 * Turns a ChildKind into two things: a fixed class name, and a newly allocated window of that
 * kind. The name and the window come from two separate switches, so a new kind needs a case in
 * both, and the two must keep naming the same class. create passes the FrameHost on to whatever
 * builds the window and returns the result as a plain QWidget, without placing or showing it.
 */
#include "vardex/app/ChildFactory.h"

#include "vardex/app/FrameHost.h"
#include "vardex/database/TMDIChild4.h"
#include "vardex/locate/TMDIChild8.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/transfer/Transfer.h"
#include "vardex/transfer/distribute/TMDIChild7.h"
#include "vardex/transfer/mail/OpenEMail.h"
#include "vardex/viewers/TMDIChild2.h"
#include "vardex/viewers/media/TMDIChild3.h"
#include "vardex/viewers/picture/TMDIChild1.h"
#include "vardex/viewers/thumbs/TMDIChild5.h"

namespace vardex {

// The digits do not follow the order of the enum: LocateFiles is the sixth kind but TMDIChild8,
// and AlbumEditor the seventh but TMDIChild6. The name therefore has to be looked up, not computed
// from the value.
QString childClassName(ChildKind kind) {
  switch (kind) {
    case ChildKind::Picture: return QStringLiteral("TMDIChild1");
    case ChildKind::Text: return QStringLiteral("TMDIChild2");
    case ChildKind::Media: return QStringLiteral("TMDIChild3");
    case ChildKind::Database: return QStringLiteral("TMDIChild4");
    case ChildKind::Thumbnail: return QStringLiteral("TMDIChild5");
    case ChildKind::LocateFiles: return QStringLiteral("TMDIChild8");
    case ChildKind::AlbumEditor: return QStringLiteral("TMDIChild6");
    case ChildKind::Distribution: return QStringLiteral("TMDIChild7");
    case ChildKind::EMail: return QStringLiteral("TEMail2");
    case ChildKind::FTP: return QStringLiteral("TFTPForm1");
  }
  // Reached only by a value that is no enumerator, such as one cast from an integer; it has no
  // name.
  return QString();
}

// Each kind has its own creator below, so the issue that builds a window changes only its own.

static QWidget* createPictureChild(FrameHost& host) { return new TMDIChild1(host); }

static QWidget* createTextChild(FrameHost& host) { return new TMDIChild2(host); }

static QWidget* createMediaChild(FrameHost& host) { return new TMDIChild3(host); }

static QWidget* createDatabaseChild(FrameHost& host) { return new TMDIChild4(host); }

static QWidget* createThumbnailChild(FrameHost& host) { return new TMDIChild5(host); }

static QWidget* createAlbumEditorChild(FrameHost& host) { return new TMDIChild6(host); }

static QWidget* createLocateFilesChild(FrameHost& host) { return new TMDIChild8(host); }

static QWidget* createDistributionChild(FrameHost& host) { return new TMDIChild7(host); }

QWidget* DefaultChildFactory::create(ChildKind kind, FrameHost& host) {
  switch (kind) {
    case ChildKind::Picture: return createPictureChild(host);
    case ChildKind::Text: return createTextChild(host);
    case ChildKind::Media: return createMediaChild(host);
    case ChildKind::Database: return createDatabaseChild(host);
    case ChildKind::Thumbnail: return createThumbnailChild(host);
    case ChildKind::LocateFiles: return createLocateFilesChild(host);
    case ChildKind::AlbumEditor: return createAlbumEditorChild(host);
    // The e-mail and FTP windows come from functions, so their classes need not be known here.
    case ChildKind::EMail: return mail::createEMailWindow(host);
    case ChildKind::FTP: return createFtpWindow(host);
    case ChildKind::Distribution: return createDistributionChild(host);
  }
  // A value that is no enumerator gives null, matching the empty name from childClassName.
  return nullptr;
}

}  // namespace vardex
