#include "vardex/app/ChildFactory.h"

#include "vardex/app/TTamsel1.h"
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
  return QString();
}

// Each kind has its own creator below, so the issue that builds a window changes only its own.

static QWidget* createPictureChild(TTamsel1& main) { return new TMDIChild1(main); }

static QWidget* createTextChild(TTamsel1& main) { return new TMDIChild2(main); }

static QWidget* createMediaChild(TTamsel1& main) { return new TMDIChild3(main); }

static QWidget* createDatabaseChild(TTamsel1& main) { return new TMDIChild4(main); }

static QWidget* createThumbnailChild(TTamsel1& main) { return new TMDIChild5(main); }

static QWidget* createAlbumEditorChild(TTamsel1& main) { return new TMDIChild6(main); }

static QWidget* createLocateFilesChild(TTamsel1& main) { return new TMDIChild8(main); }

static QWidget* createDistributionChild(TTamsel1& main) { return new TMDIChild7(main); }

QWidget* DefaultChildFactory::create(ChildKind kind, TTamsel1& main) {
  switch (kind) {
    case ChildKind::Picture: return createPictureChild(main);
    case ChildKind::Text: return createTextChild(main);
    case ChildKind::Media: return createMediaChild(main);
    case ChildKind::Database: return createDatabaseChild(main);
    case ChildKind::Thumbnail: return createThumbnailChild(main);
    case ChildKind::LocateFiles: return createLocateFilesChild(main);
    case ChildKind::AlbumEditor: return createAlbumEditorChild(main);
    case ChildKind::EMail: return mail::createEMailWindow(main);
    case ChildKind::FTP: return createFtpWindow(main);
    case ChildKind::Distribution: return createDistributionChild(main);
  }
  return nullptr;
}

}  // namespace vardex
