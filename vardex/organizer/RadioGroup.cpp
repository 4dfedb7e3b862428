/*
 * Lays out radio buttons whose ids are their item indices, so the button group's checked id is the
 * chosen index.
 */
#include "vardex/organizer/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace vardex::organizer {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  auto* grid = new QGridLayout(this);
  // Rounded up; columns must be at least 1. Ten items in 2 columns give 11 / 2 = 5 rows, and item
  // 7 lands in row 2, column 1.
  const int rows = (int(items.size()) + columns - 1) / columns;
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items.at(i), this);
    group_->addButton(b, i);
    grid->addWidget(b, i % rows, i / rows);
    buttons_ << b;
  }
  connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::itemChosen);
}

int RadioGroup::itemIndex() const { return group_->checkedId(); }

// An index out of range changes nothing. A choice made here does not emit itemChosen, which
// follows clicks only.
void RadioGroup::setItemIndex(int index) {
  if (QRadioButton* b = buttons_.value(index)) b->setChecked(true);
}

}  // namespace vardex::organizer
