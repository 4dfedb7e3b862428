#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include "brontel/app/SharedState.h"

namespace brontel {

// The folder capacity list of the options dialog: its entries and the capacity each stands for
// (the last two do not match their texts, and the tenth capacity has no entry).
QStringList capacityEntries();
qint64 capacityAt(int position);  // -1 outside the nine entries
// The first entry whose capacity is this one; -1 when none.
int capacityPosition(qint64 capacity);
constexpr int kDefaultCapacityPosition = 3;

// The type colours the dialog edits, in list order.
struct TypeColour {
  QString caption;
  QRgb SharedState::*member;
};
const QList<TypeColour>& typeColours();

// Path options are stored in fields of this many characters.
constexpr int kMaxOptionPath = 150;

// A folder as the media folder option keeps it: ending in the separator ("" stays "").
QString asFolderPath(const QString& folder);

}  // namespace brontel
