#pragma once
// Small catalogs written as a build writes them, and a tree build run to its end.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include "tests/support/QtPrinting.h"
#include "vardex/app/Globals.h"
#include "vardex/catalog/CatalogDB.h"
#include "vardex/catalog/CatalogPage.h"
#include "vardex/catalog/CatalogTree.h"
#include "vardex/catalog/CatalogTypes.h"
#include "tests/support/Waits.h"

namespace testing_support {

// A row for a file path, typed by its extension as the build types it.
inline vardex::catalog::CatalogRow catalogRow(const QString& location, qint64 size = 1,
                                              const QString& date = "20240305",
                                              const QString& time = "10:00:00") {
  vardex::catalog::CatalogRow r;
  r.FileLocation = location;
  r.FileName = QFileInfo(location).fileName();
  const QString ext = QFileInfo(location).suffix().toUpper();
  r.FileExt = ext;
  r.FileType = vardex::catalog::fileTypeName(ext.isEmpty() ? QString() : "." + ext);
  r.FileSize = vardex::catalog::sizeText(size);
  r.FilePriority = vardex::catalog::kNewPriority;
  r.Date = date;
  r.Time = time;
  r.DateTimeCreated = date + " " + time;
  return r;
}

inline void makeCatalog(const QString& path, const QList<vardex::catalog::CatalogRow>& rows,
                        const QString& name = "Fixture") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QString error;
  ASSERT_TRUE(vardex::catalog::TCatalogDB::create(path, &error)) << error.toStdString();
  vardex::catalog::TCatalogDB db;
  ASSERT_TRUE(db.open(path));
  ASSERT_TRUE(db.writeHeader({name, "described", "All Files (*.*)", "", "", ""}));
  for (const auto& r : rows) ASSERT_TRUE(db.addRow(r));
  ASSERT_TRUE(db.finish());
}

// Opens path on the page in one order and waits for the tree.
inline void showCatalog(vardex::catalog::CatalogPage* page, const QString& path, int entry) {
  vardex::Globals1.CATALOG_FILE = path;
  page->CMBSORT->setCurrentIndex(entry);
  QSignalSpy sorted(page, &vardex::catalog::CatalogPage::sortFinished);
  page->CatSortBtnClick();
  ASSERT_TRUE(sorted.count() > 0 || sorted.wait(testing_support::kPatientMs));
}

}  // namespace testing_support
