#pragma once
#include <QWidget>

namespace brontel {

class TTamsel1;

// The "Catalog" tab: catalogs of folders, their entries and details.
class CatalogTab : public QWidget {
  Q_OBJECT
 public:
  explicit CatalogTab(TTamsel1& main, QWidget* parent = nullptr);

  // Lists the catalogs of folder.
  void LoadCatalogList(const QString& folder);
  // Closes the open catalog files (their records are written).
  void closeDataFiles();
  // Widens the detail boxes to the detail panel.
  void LayoutCatalogDetail();

 private:
  TTamsel1& main_;
};

}  // namespace brontel
