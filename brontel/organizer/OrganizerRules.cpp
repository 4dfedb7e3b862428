/*
 * Works out the names, the save action and the messages of the organizer without touching a widget
 * or a file. A proposed name follows from the numbers already in use, a typed name is cut to its
 * field, and the clicked node's level selects what saving does. The functions keep no state, so
 * they can be called in any order.
 */
#include "brontel/organizer/OrganizerRules.h"

#include <limits>

#include "brontel/organizer/OrganizerLayout.h"

namespace brontel {

namespace {

// Leading digits as a number; saturates instead of overflowing so that a name ending in a very
// long run of digits still leaves room for the next number.
int leadingNumber(const QString& text) {
  constexpr int cap = std::numeric_limits<int>::max() - 1;
  qint64 value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') break;
    // Clamping after each digit keeps the 64-bit product small, so a run of digits of any length
    // cannot overflow it.
    value = qMin<qint64>(value * 10 + (c.unicode() - u'0'), cap);
  }
  return int(value);
}

}  // namespace

int NextListNumber(const QStringList& names) {
  int largest = 0;
  for (const QString& name : names) {
    const int blank = name.lastIndexOf(u' ');
    if (blank < 0) continue;
    largest = qMax(largest, leadingNumber(name.mid(blank + 1).trimmed()));
  }
  return largest;
}

QString proposedListName(int topGroup, const QStringList& existingNames) {
  // The new number follows the largest in use and gaps stay open: names ending in 1 and 3 give 4,
  // not 2.
  const QString base = TOP_GROUPS.at(topGroup).defaultName.toString();
  return base + u' ' + QString::number(NextListNumber(existingNames) + 1);
}

QString normalizedListName(const QString& typed) {
  // The second trim is needed because the cut can fall just after a blank inside the name and
  // leave that blank at the end.
  return typed.trimmed().left(GROUP_NAME_WIDTH).trimmed();
}

SaveAction saveActionFor(NodeLevel level, bool newListPending) {
  // Tested before the pending flag, so a pending new list is refused too when no node is selected.
  if (level == NodeLevel::None) return SaveAction::Refuse;
  if (newListPending) return SaveAction::PostNewGroup;
  switch (level) {
    case NodeLevel::Group:
      return SaveAction::UpdateGroup;
    case NodeLevel::File:
      return SaveAction::UpdateItem;
    default:
      return SaveAction::Refuse;
  }
}

namespace organizer_text {

QString selectItemFirst() { return QStringLiteral(" You must Select an Item by clicking on the Tree."); }

QString selectGroupToAddFiles() { return QStringLiteral("Please Select a Group to add files."); }

QString cannotDeleteWithFiles(const QString& groupName) {
  return QStringLiteral(" You cannot Delete - ") + groupName +
         QStringLiteral(" - from the Organizer while files are present");
}

QString confirmDeleteGroup(const QString& groupName) {
  return QStringLiteral(" Do you want to Delete - ") + groupName + QStringLiteral(" - from the Organizer");
}

QString confirmDeleteItem(const QString& fileName, const QString& groupName) {
  return QStringLiteral(" Do you want to Delete - ") + fileName + QStringLiteral(" - from ") + groupName;
}

QString nameTaken(const QString& groupName, const QString& group) {
  // Both names go in with one call, so a "%2" inside groupName is not taken for a placeholder.
  return QStringLiteral("There is already an Album or Play List named \"%1\" in %2: choose another name.")
      .arg(groupName, group);
}

QString nameRequired() { return QStringLiteral("Please enter a name for the Album or Play List."); }

QString pathTooLong(const QString& path) {
  // The path goes in last, so a percent sign in it is never scanned as a placeholder.
  return QStringLiteral("The path is longer than %1 characters and cannot be kept in the Organizer:\n%2")
      .arg(PATH_WIDTH)
      .arg(path);
}

}  // namespace organizer_text

}  // namespace brontel
