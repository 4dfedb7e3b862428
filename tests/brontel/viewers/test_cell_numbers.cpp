// How a table grid writes a number it shows and opens an editor with: the shortest text that
// reads back as the same value, its sign kept.
#include <gtest/gtest.h>

#include <QVariant>

#include "brontel/viewers/DatabaseRecordsCell.h"

TEST(CellNumbers, ANumberIsShownAsItsShortestExactTextWithItsSign) {
  const struct {
    QVariant value;
    const char* shown;
  } cases[] = {
      {-0.0, "-0"},
      {0.0, "0"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {1e-7, "1e-07"},
      {2.718281828459045, "2.718281828459045"},
      {qlonglong(-3000000001), "-3000000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(brontel::TableCellDelegate::numberText(c.value).toStdString(), c.shown);
  }
}
