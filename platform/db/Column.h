#pragma once
#include <QList>
#include <QString>

namespace db {

// What a column holds, as the views and printing need it: text and memo are shown, blobs and
// graphics are hidden in grids and drawn where they are pictures.
enum class Kind { Text, Memo, Number, Date, Boolean, Blob, Graphic };

struct Column {
  QString name;
  Kind kind = Kind::Text;
  int size = 0;  // characters, for Text with a declared length (0: none)
  // Why the column's values are shown and never edited (a value the file computes itself); ""
  // for a column that takes edits.
  QString notEdited;
  bool operator==(const Column&) const = default;
};
using Columns = QList<Column>;

// The kind of a column from its declared SQL type ("VARCHAR(20)", "BLOB", "IMAGE", "TEXT"...);
// *size gets a declared text length.
Kind kindFromDeclaredType(const QString& declared, int* size = nullptr);

bool isBinary(Kind kind);  // Blob or Graphic

// An SQL identifier in double quotes, inner quotes doubled: names from files never become SQL.
QString quoted(const QString& identifier);

}  // namespace db
