#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace brontel {

struct SharedState;
class TabHost;
struct CatalogBuildRequest;

// "Create Catalog of Files": the name, description, start folder and choices of a new catalog.
// Shown modally; OK (when every check passes) clears CANCEL_FLG, any other way out leaves it set.
class TCatalog1 : public QDialog {
  Q_OBJECT
 public:
  explicit TCatalog1(TabHost& host, QWidget* parent = nullptr);

  // Runs the prompt through the prompter; true when the user confirmed a valid catalog.
  bool ask();
  // The prompt's values, copied into a build request (the rest is the caller's).
  void fillRequest(CatalogBuildRequest& request) const;

 public slots:
  void FormShow();
  void Edit3DblClick();
  void OKBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The checks of OK in order; false after telling the user and focusing the field.
  bool ValidateCatalogPrompt();
  bool refuse(QLineEdit* field, const QString& message);

  TabHost& host_;

  SharedState& state_;
  QLineEdit* Edit1_;
  QLineEdit* Edit2_;
  QLineEdit* Edit3_;
  QCheckBox* CHKSUBFOLDERS_;
  QCheckBox* CHKWNDOWS_;
  QComboBox* CMBFILTER_;
};

}  // namespace brontel
