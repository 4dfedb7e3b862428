#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include "platform/db/Column.h"

namespace db {

// How a SQLite column stores what it is given, by its declared type, by SQLite's own rules:
// INTEGER, REAL and NUMERIC turn a number's text into a number, TEXT keeps text, a column of no
// type (Blob) keeps every value as it comes.
enum class Affinity { Integer, Real, Numeric, Text, Blob };
Affinity affinityOf(const QString& declaredType);

// Every column a row of the table holds, those the file computes itself too (they say why they
// are not edited), a virtual table's hidden arguments left out; with each its affinity. False
// with *error (the library's words).
bool readSqliteColumns(const QSqlDatabase& db, const QString& table, Columns* columns, QVector<Affinity>* affinities,
                       QString* error);

// Why a number given for the column (named `column`, of `affinity`) would not be stored as
// given: SQLite turns a whole number past 64 bits (in a REAL column, past 2^53) into the
// nearest real, and a real past the largest one into infinity. "" when it is stored exactly,
// and for anything that is no number (SQLite keeps that as it is).
QString sqliteNumberRefusal(const QString& column, Affinity affinity, const QVariant& value);

}  // namespace db
