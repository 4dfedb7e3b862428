#pragma once
#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace vardex::organizer {

// A captioned box of radio buttons with one chosen item, in columns filled top to bottom.
class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const QString& caption, const QStringList& items, int columns,
             QWidget* parent = nullptr);

  int itemIndex() const;  // -1 when none is chosen
  void setItemIndex(int index);
  QRadioButton* button(int index) const { return buttons_.value(index); }
  int count() const { return int(buttons_.size()); }

 signals:
  void itemChosen(int index);

 private:
  QButtonGroup* group_;
  QList<QRadioButton*> buttons_;
};

}  // namespace vardex::organizer
