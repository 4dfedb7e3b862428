#pragma once
#include <QDialog>

class QLineEdit;
class QTableView;

namespace cds {
class TableModel;
}

namespace brontel {

class MailAccounts;
struct SharedState;
class TabHost;

// "EMail Contacts": the address book. Made again after each close (deletes itself).
class TEMailAddr1 : public QDialog {
  Q_OBJECT
 public:
  TEMailAddr1(TabHost& host, MailAccounts& accounts, QWidget* parent = nullptr);
  ~TEMailAddr1() override;

 public slots:
  void FormShow();
  void SelectBtnClick();
  void NewBtnClick();
  void SaveBtnClick();
  void DeleteBtnClick();

 signals:
  // "Select": the To field's new text.
  void addressSelected(const QString& toField);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void loadBoxes();
  void storeBoxes();
  void layoutGrid();
  void showCurrentContact();

  TabHost& host_;

  SharedState& state_;
  MailAccounts& accounts_;
  QLineEdit* Edit1_;
  QLineEdit* Edit2_;
  QTableView* Grid1_;
  cds::TableModel* model_;
};

}  // namespace brontel
