#pragma once
#include <QString>
#include <QStringList>

namespace brontel {

// The largest number that ends the names of the albums or lists under one top group: the text
// after a name's last blank, read as a whole number from its start (0 when it starts with no
// digit); names without a blank count for nothing.
int NextListNumber(const QStringList& names);

// What New List proposes for the top group at position topGroup, given the names already there:
// its default name, a blank and the next number ("Photo Album  1").
QString proposedListName(int topGroup, const QStringList& existingNames);

// An album or list name as it is stored and shown: trimmed and no longer than the field.
QString normalizedListName(const QString& typed);

// The node kind the user last clicked on the organizer tree.
enum class NodeLevel { None, TopGroup, Group, File };

// What Save List does. After New List it always posts the new album or list (whatever node is
// selected, so a file entry is never overwritten with the proposed name); otherwise it edits the
// clicked album, list or file entry, and refuses on a top group or without a selection.
enum class SaveAction { Refuse, PostNewGroup, UpdateGroup, UpdateItem };
SaveAction saveActionFor(NodeLevel level, bool newListPending);

// Texts the organizer shows.
namespace organizer_text {
QString selectItemFirst();
QString selectGroupToAddFiles();
QString cannotDeleteWithFiles(const QString& groupName);
QString confirmDeleteGroup(const QString& groupName);
QString confirmDeleteItem(const QString& fileName, const QString& groupName);
QString nameRequired();
// A new or renamed album would take the name of another in the same group, which would then
// show both albums' files under each.
QString nameTaken(const QString& groupName, const QString& group);
QString pathTooLong(const QString& path);
}  // namespace organizer_text

}  // namespace brontel
