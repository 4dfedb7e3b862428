#pragma once
#include <QVector>

#include "platform/db/Table.h"

namespace db {

// The table's rows ordered by one column: entry i is the table row shown at place i. Empty
// values come first, numbers and dates by value, text ignoring case; equal values keep the
// table's order. Reads every row (a page at a time).
QVector<int> orderedRows(const Table& table, int column);

}  // namespace db
