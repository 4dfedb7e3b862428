#pragma once
#include <QByteArray>
#include <QString>

// The mark a workbook written in place of an ".xls" carries, so that only that copy is ever
// taken for the ".xls" again: an unrelated "X.xlsx" that happens to lie beside "X.xls" is
// another user's file, not our saved changes. The mark sits in the workbook's own document
// properties (docProps/core.xml): made by this program ("Vardex") from the ".xls" of that name.
namespace db {

// The core properties part of a workbook written as the copy of an ".xls" named original (its
// file name, no folder); the parts that announce it to readers (content type, relation).
QByteArray copyMarkPart(const QString& original);
QString copyMarkContentType();
QString copyMarkRelation();

// The ".xls" file name whose copy the ".xlsx" at path is, as its mark says; empty when the file
// carries no such mark (written by another program) or cannot be read.
QString workbookCopyOf(const QString& path);

}  // namespace db
