/*
 * Returns the table's row numbers in ascending order of one column and leaves the table itself
 * alone; a column out of range gives the rows as they stand.
 */
#include "platform/db/RowOrder.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

namespace db {

QVector<int> orderedRows(const Table& table, int column) {
  const int n = table.count();
  QVector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  if (column < 0 || column >= table.columns().size()) return order;
  const Kind kind = table.columns()[column].kind;
  const bool numeric = kind == Kind::Number || kind == Kind::Boolean;
  QVector<double> numbers;
  QVector<QString> texts;
  QVector<bool> empty(n);
  if (numeric) numbers.resize(n); else texts.resize(n);
  for (int r = 0; r < n; ++r) {
    // Each value is fetched and converted once here, not at every comparison of the sort.
    const QVariant v = table.value(r, column);
    empty[r] = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    if (numeric) {
      numbers[r] = v.toDouble();
    } else if (v.typeId() == QMetaType::QDate) {
      texts[r] = v.toDate().toString(Qt::ISODate);
    } else if (v.typeId() == QMetaType::QDateTime) {
      texts[r] = v.toDateTime().toString(Qt::ISODate);
    } else {
      texts[r] = v.toString().toCaseFolded();
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    // Empty cells come first and equal ones keep their order: the numbers 5, empty, 3 give rows 1,
    // 2, 0.
    if (empty[a] != empty[b]) return bool(empty[a]);
    if (empty[a]) return false;
    return numeric ? numbers[a] < numbers[b] : texts[a] < texts[b];
  });
  return order;
}

}  // namespace db
