#pragma once
#include <QString>
#include <QVariant>
#include <limits>

namespace common {

// What a field of a file holds, as both the check of a value and the message that refuses one
// read it: the formats that write values describe each kind of field once, as one of these.
struct FieldRule {
  enum class Form {
    Whole,     // whole numbers from min to max
    Real,      // any finite number
    Decimal,   // numbers of at most `decimals` decimals, min to max in units of the last one
    Logical,   // True or False
    Date,      // a day from 0001-01-01 to 9999-12-31
    Time,      // a time of day
    DateTime,  // a day and a time of day
    Text,      // text of at most length characters (0: any length)
    Any,       // whatever is given (memos, pictures)
  };
  Form form = Form::Any;
  qint64 min = std::numeric_limits<qint64>::min();
  qint64 max = std::numeric_limits<qint64>::max();
  int length = 0;
  int decimals = 0;
};

// The value given for a field (typed text, a number, a date...) in the form its rule holds: a
// whole number as qlonglong, a real as double, a decimal as the qlonglong count of units of
// its last decimal (12.5 with 2 decimals: 1250), a logical as bool, a date as QDate, a time as
// QTime, a date and time as QDateTime, a text as QString. Null and empty text stay null. False
// when the value is outside the rule: never rounded, cut or wrapped into it.
bool fitValue(const FieldRule& rule, const QVariant& value, QVariant* fitted);

// Why a value was refused, naming the field: "Qty holds whole numbers from -2147483648 to
// 2147483647.", "Price holds numbers from -99.99 to 999.99 with at most 2 decimals."
QString ruleText(const QString& field, const FieldRule& rule);

// A decimal field's fitted value as the number it stands for: 1250 with 2 decimals is "12.50".
QString unitsText(qint64 units, int decimals);

}  // namespace common
