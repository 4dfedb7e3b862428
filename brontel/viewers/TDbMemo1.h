#pragma once
#include <QDialog>
#include <QLabel>

class QPlainTextEdit;

namespace brontel {

struct SharedState;
class TabHost;

// The picture of a record; a double click asks for another picture.
class PictureLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent*) override { emit doubleClicked(); }
};

// The memo and picture of the selected record, beside the Database tab's grid.
class TDbMemo1 : public QDialog {
  Q_OBJECT
 public:
  explicit TDbMemo1(TabHost& host, QWidget* parent = nullptr);

  QPlainTextEdit* Memo2() const { return Memo2_; }
  PictureLabel* Image6() const { return Image6_; }
  QWidget* Panel4() const { return Panel4_; }
  // Empties and hides the memo and the picture.
  void clear();
  void showMemo(const QString& text);
  // False when the bytes are no picture.
  bool showPicture(const QByteArray& bytes);
  // Why a record's picture is not drawn, in the picture's place.
  void showPictureNote(const QString& why);
  bool hasPicture() const;

 public slots:
  void FormShow();
  void CloseBtnClick();

 signals:
  void Image6DblClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TabHost& host_;
  SharedState& state_;
  QWidget* Panel4_;
  QPlainTextEdit* Memo2_;
  PictureLabel* Image6_;
};

}  // namespace brontel
