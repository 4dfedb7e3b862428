#pragma once
// A tool column that never hides a button: the buttons run down the height the window gives
// them and go on in a second (third, ...) column beside the first when they do not fit.
#include <QLayout>
#include <QList>

namespace vardex {

class ButtonColumns : public QLayout {
 public:
  explicit ButtonColumns(QWidget* parent = nullptr);
  ~ButtonColumns() override;

  // A gap between groups of buttons; none is left at the top of a column.
  void addGap(int height);

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override { return {}; }
  void setGeometry(const QRect& rect) override;

  int columns() const { return columns_; }

 private:
  // Places the items in a rectangle (or only counts the columns when place is false).
  int arrange(const QRect& rect, bool place) const;
  int columnWidth() const;

  QList<QLayoutItem*> items_;
  int columns_ = 1;
};

}  // namespace vardex
