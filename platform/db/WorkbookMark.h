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

// The one rule of both programs for a save of the workbook read from path into target (its
// workbookSaveTarget): what is there to be replaced. Nothing: target is path itself, or no
// file is there. OwnCopy: the copy written here from path before (its mark says so). Another
// workbook: any other file of that name, someone else's, asked about plainly, No the default.
enum class SaveOver { Nothing, OwnCopy, AnotherWorkbook };
SaveOver workbookSaveOver(const QString& path, const QString& target);
// The plain words for AnotherWorkbook: that target is not the copy of path, and what of it a
// save loses ("B.xlsx already exists and is not a copy of B.xls made here: it is another
// workbook, and saving replaces it and its formulas").
QString anotherWorkbookWords(const QString& path, const QString& target);

// The save questions' words for the formula cells of the workbook at path that hold no last
// value to keep, which a save writes empty, sheet by sheet ("" when there are none):
// "The formulas of the cells B2 and C2 of the sheet "Data" have no last value stored in the
// workbook: those cells are saved empty."
QString formulasWithoutValueWords(const QString& path);

// The mark a save of the workbook read from path into target carries: path's name when target
// is the ".xlsx" written for the ".xls" at path, the mark target already has when it is saved
// over itself, none when it goes to another name.
QString copyMarkFor(const QString& path, const QString& target);

}  // namespace db
