/*
 * Keeps albums, play lists and their file entries in two datasets tied together only by equal
 * Group and GroupName text, so a rename has to carry the entries along. Each dataset has a single
 * cursor that lookups, walks and writes share, so a method finds its record anew instead of
 * relying on where an earlier call stopped. Walks over one album or top group depend on the sort
 * orders set on opening, which keep equal keys side by side. Failed writes leave their reason in
 * error_ and return false, -1 or Failed; plain lookups come back empty and leave error_ alone.
 */
#include "brontel/organizer/Organizer.h"

#include <QFileInfo>
#include <QHash>

#include "brontel/organizer/OrganizerLayout.h"
#include "brontel/organizer/OrganizerRules.h"
#include "common/dates.h"
#include "common/paths.h"

namespace brontel {

namespace {

// Both layouts name their first three fields alike.
QString fieldName(GroupField f) { return groupFieldDefs()[pos(f)].name; }
// Built at start-up through groupFieldDefs(), whose table is a static inside the function, so it
// is ready whatever order the source files are initialised in.
const QStringList ID_FIELD = {fieldName(GroupField::ID)};
const QStringList GROUP_FIELD = {fieldName(GroupField::Group)};
const QStringList PAIR_FIELDS = {fieldName(GroupField::Group), fieldName(GroupField::GroupName)};

// The dataset must stand on a record. The values are copied out, so the result outlives the next
// cursor move.
GroupRecord readGroup(const cds::Dataset& d) {
  GroupRecord r;
  r.id = d.asInteger(pos(GroupField::ID));
  r.group = d.asString(pos(GroupField::Group));
  r.name = d.asString(pos(GroupField::GroupName));
  r.desc = d.asString(pos(GroupField::GroupDesc));
  r.iconPath = d.asString(pos(GroupField::GroupIconPath));
  r.dateCreated = d.asString(pos(GroupField::DateCreated));
  return r;
}

ItemRecord readItem(const cds::Dataset& d) {
  ItemRecord r;
  r.id = d.asInteger(pos(ItemField::ID));
  r.group = d.asString(pos(ItemField::Group));
  r.groupName = d.asString(pos(ItemField::GroupName));
  r.fileName = d.asString(pos(ItemField::FileName));
  r.fileDesc = d.asString(pos(ItemField::FileDesc));
  r.filePath = d.asString(pos(ItemField::FilePath));
  r.dateCreated = d.asString(pos(ItemField::DateCreated));
  return r;
}

// Names and types must match; widths may differ (older files were narrower).
bool sameLayout(const cds::FieldDefs& have, const cds::FieldDefs& want) {
  // Order counts too, because fields are read by position: pos(GroupField::GroupName) is 2
  // whatever the file holds in its third place.
  if (have.size() != want.size()) return false;
  for (int i = 0; i < want.size(); ++i)
    if (have[i].name != want[i].name || have[i].type != want[i].type) return false;
  return true;
}

// A lead of three spaces, "Trip" and "Summer" give "   Trip - Summer - " and the date; an empty
// description still leaves both dashes.
QString lineOf(const QString& lead, const QString& name, const QString& desc, const QString& date) {
  return lead + name + QStringLiteral(" - ") + desc + QStringLiteral(" - ") + common::SetupDate(date);
}

using Pair = QPair<QString, QString>;

}  // namespace

// The field tables are set before any opening, since a missing file is created from them.
Organizer::Organizer(QString rootPath) : root_(std::move(rootPath)) {
  groups_.setFieldDefs(groupFieldDefs());
  items_.setFieldDefs(itemFieldDefs());
}

// Put together from root_ at each call, so a changed root path counts from the next opening and
// leaves open files where they are.
QString Organizer::groupsPath() const { return common::joinPath(root_, ORGANIZE_FILE); }
QString Organizer::itemsPath() const { return common::joinPath(root_, ORGANIZE_DTL_FILE); }

bool Organizer::fail(const QString& message) {
  error_ = message;
  return false;
}

bool Organizer::failWith(cds::Dataset& data) { return fail(data.errorString()); }

bool Organizer::notSaved(cds::Dataset& data, const QString& what) {
  // The dataset names its file and why; the user also learns what was lost.
  return fail(QStringLiteral("%1 was not saved: %2").arg(what, data.errorString()));
}

// The counterpart of fail() for methods that return an ID.
qint64 Organizer::failId(const QString& message) {
  error_ = message;
  return -1;
}

// The address of data decides which layout is expected. The layout is checked before the sort
// order is set, so a foreign file is closed again first.
bool Organizer::openOne(cds::Dataset& data, const QString& path, const QString& sort) {
  if (!data.open(path)) return fail(QStringLiteral("%1 cannot be opened: %2").arg(path, data.errorString()));
  if (!sameLayout(data.fields(), &data == &groups_ ? groupFieldDefs() : itemFieldDefs())) {
    data.close();
    return fail(QStringLiteral("%1 does not hold the Organizer's fields; it was left as it is.").arg(path));
  }
  // namesIn(), itemsOf() and otherGroupHolds() stop at the first different key; without this order
  // they would miss records further on.
  if (!data.setIndexFieldNames(sort)) return failWith(data);
  return true;
}

bool Organizer::openGroups() {
  error_.clear();
  return openOne(groups_, groupsPath(), GROUP_SORT);
}

bool Organizer::openItems() {
  error_.clear();
  return openOne(items_, itemsPath(), ITEM_SORT);
}

// Both files open or the call fails. Closing groups_ after a failed openItems() does not touch
// error_, so the reason is still there for the caller.
bool Organizer::open() {
  close();
  if (!openGroups()) return false;
  if (!openItems()) {
    groups_.close();
    return false;
  }
  return true;
}

void Organizer::close() {
  groups_.close();
  items_.close();
}

bool Organizer::requireOpen() {
  if (isOpen()) return true;
  // A message already present is kept, so a save tried after a failed open() reports why the
  // opening failed.
  return fail(error_.isEmpty() ? QStringLiteral("The Organizer files are not open.") : error_);
}

bool Organizer::locateId(cds::Dataset& data, qint64 id) {
  return data.locate(ID_FIELD, {QVariant(id)});
}

OrganizerTree Organizer::loadTree() {
  OrganizerTree tree;
  // Added in TOP_GROUPS order, so a topGroupIndex() result can index the tree below. With closed
  // files these empty nodes are the whole result.
  for (const TopGroup& top : TOP_GROUPS)
    tree.append({top.text.toString(), QStringLiteral("   ") + top.text.toString(), {}});
  if (!isOpen()) return tree;

  // Files grouped by the pair they belong to, each group in file-name order.
  QHash<Pair, QList<ItemRecord>> files;
  // itemsDataset() hands this dataset out, so a filter may still be set, and the walk would then
  // leave files out.
  items_.clearFilter();
  for (items_.first(); !items_.eof(); items_.next()) {
    ItemRecord r = readItem(items_);
    // The key copies both strings before append() takes r over, so moving r here does not spoil
    // the key.
    files[{r.group, r.groupName}].append(std::move(r));
  }

  for (groups_.first(); !groups_.eof(); groups_.next()) {
    const GroupRecord g = readGroup(groups_);
    const int top = topGroupIndex(g.group);
    if (top < 0) continue;

    const bool blankIcon = g.iconPath.trimmed().isEmpty();
    const bool iconExists = !blankIcon && QFileInfo(g.iconPath).isFile();
    OrganizerGroupNode node;
    node.id = g.id;
    node.name = g.name;
    node.line = lineOf(QStringLiteral("   "), g.name, g.desc, g.dateCreated);
    // The text is the line set deeper: an album's line starts with three spaces and its text with
    // seven, a file's with two and five.
    node.text = QStringLiteral("    ") + node.line;
    node.picture = iconExists ? NodePicture{NodePicture::Source::IconFile, g.iconPath} : NodePicture{};

    // Files follow the album's icon in three cases: an existing icon file is used for both, a
    // blank path leaves both at the default picture, and a path to a missing file gives the album
    // the default but its files None.
    NodePicture filePicture;
    if (iconExists)
      filePicture = {NodePicture::Source::IconFile, g.iconPath};
    else if (!blankIcon)
      filePicture = {NodePicture::Source::None, {}};
    // The entries are looked up, not taken out, so two albums with the same pair both list them.
    for (const ItemRecord& r : files.value({g.group, g.name})) {
      OrganizerFileNode f;
      f.id = r.id;
      f.filePath = r.filePath;
      f.line = lineOf(QStringLiteral("  "), r.fileName, r.fileDesc, r.dateCreated);
      f.text = QStringLiteral("   ") + f.line;
      f.picture = filePicture;
      node.files.append(std::move(f));
    }
    tree[top].groups.append(std::move(node));
  }
  return tree;
}

QStringList Organizer::namesIn(const QString& group) {
  QStringList names;
  if (!isOpen()) return names;
  // Starts at the group's first record; the sort order then lets the loop end at the first other
  // group.
  if (!groups_.locate(GROUP_FIELD, {group})) return names;
  for (; !groups_.eof() && groups_.asString(pos(GroupField::Group)) == group; groups_.next())
    names << groups_.asString(pos(GroupField::GroupName));
  return names;
}

std::optional<GroupRecord> Organizer::group(qint64 id) {
  if (!isOpen() || !locateId(groups_, id)) return std::nullopt;
  return readGroup(groups_);
}

std::optional<ItemRecord> Organizer::item(qint64 id) {
  if (!isOpen()) return std::nullopt;
  items_.clearFilter();
  if (!locateId(items_, id)) return std::nullopt;
  return readItem(items_);
}

// For the sorted names Trip, Trip, Zoo in one group, asking for Trip collects two entries and
// breaks at Zoo.
QList<ItemRecord> Organizer::itemsOf(const QString& group, const QString& groupName) {
  QList<ItemRecord> out;
  if (!isOpen()) return out;
  items_.clearFilter();
  if (!items_.locate(PAIR_FIELDS, {group, groupName})) return out;
  for (; !items_.eof(); items_.next()) {
    ItemRecord r = readItem(items_);
    if (r.group != group || r.groupName != groupName) break;
    out.append(std::move(r));
  }
  return out;
}

// Also false when the files are closed, so deleteGroup() checks requireOpen() before it trusts
// this answer.
bool Organizer::hasItems(const QString& group, const QString& groupName) {
  if (!isOpen()) return false;
  items_.clearFilter();
  return items_.locate(PAIR_FIELDS, {group, groupName});
}

// Tells whether a record other than id has this pair. If records 5 and 9 share it, id 5 steps over
// itself and finds 9. A new record passes -1, so a stored match counts. The groups_ cursor moves,
// so callers must locate their record afterwards.
bool Organizer::otherGroupHolds(qint64 id, const QString& group, const QString& name) {
  if (!groups_.locate(PAIR_FIELDS, {group, name})) return false;
  for (; !groups_.eof(); groups_.next()) {
    const GroupRecord r = readGroup(groups_);
    if (r.group != group || r.name != name) return false;
    if (r.id != id) return true;
  }
  return false;
}

bool Organizer::moveItems(const QString& fromGroup, const QString& fromName, const QString& toGroup,
                          const QString& toName) {
  // IDs first: moving a record changes its place in the sort order under the cursor.
  QList<qint64> ids;
  for (const ItemRecord& r : itemsOf(fromGroup, fromName)) ids << r.id;
  if (ids.isEmpty()) return true;
  if (!items_.beginBatch()) return failWith(items_);
  bool ok = true;
  for (qint64 id : ids) {
    if (!locateId(items_, id)) continue;
    items_.setValue(pos(ItemField::Group), toGroup);
    items_.setValue(pos(ItemField::GroupName), toName);
    // The reason is stored before cancel() drops the pending change.
    if (!items_.post()) {
      ok = failWith(items_);
      items_.cancel();
      break;
    }
  }
  // endBatch() stands first in the condition so that it runs even after a failed post; testing ok
  // then keeps the first error message.
  if (!items_.endBatch() && ok) ok = failWith(items_);
  return ok;
}

qint64 Organizer::saveGroup(GroupRecord record, const QDateTime& now) {
  if (!requireOpen()) return -1;
  // Normalized before the checks, so the duplicate search compares the name in the form that will
  // be stored.
  record.name = normalizedListName(record.name);
  if (record.name.isEmpty()) return failId(organizer_text::nameRequired());
  if (topGroupIndex(record.group) < 0)
    return failId(QStringLiteral("\"%1\" is not an Organizer group.").arg(record.group));
  if (record.iconPath.size() > PATH_WIDTH) return failId(organizer_text::pathTooLong(record.iconPath));

  if (otherGroupHolds(record.id, record.group, record.name))
    return failId(organizer_text::nameTaken(record.name, record.group));

  // Stays empty for a new record, which has no files to take along.
  std::optional<Pair> oldPair;
  if (record.id >= 0) {
    if (!locateId(groups_, record.id))
      return failId(QStringLiteral("The album or play list is no longer in the Organizer."));
    // The old pair has to be read before the new values overwrite it; it is the only link to the
    // album's files.
    const GroupRecord old = readGroup(groups_);
    oldPair = Pair{old.group, old.name};
    if (!groups_.edit()) return failId(groups_.errorString());
  } else {
    groups_.append();
  }
  groups_.setValue(pos(GroupField::Group), record.group);
  groups_.setValue(pos(GroupField::GroupName), record.name);
  groups_.setValue(pos(GroupField::GroupDesc), record.desc);
  groups_.setValue(pos(GroupField::GroupIconPath), record.iconPath);
  // Set at every save, for existing records as well as new ones.
  groups_.setValue(pos(GroupField::DateCreated), common::FlopDate(now));
  if (!groups_.post()) {
    notSaved(groups_, QStringLiteral("\"%1\" in %2").arg(record.name, record.group));
    groups_.cancel();
    return -1;
  }
  // Read while the cursor is still on the posted record, because otherGroupHolds() below moves it.
  const qint64 id = groups_.asInteger(pos(GroupField::ID));

  // A renamed or retyped album takes its files along, unless another album of the old name
  // still shows them.
  if (oldPair && *oldPair != Pair{record.group, record.name} &&
      !otherGroupHolds(id, oldPair->first, oldPair->second) &&
      !moveItems(oldPair->first, oldPair->second, record.group, record.name))
    return -1;
  return id;
}

// Group and GroupName are not written, so the entry stays in its album or list.
bool Organizer::saveItem(qint64 id, const QString& fileName, const QString& fileDesc,
                         const QString& filePath, const QDateTime& now) {
  if (!requireOpen()) return false;
  if (filePath.size() > PATH_WIDTH) return fail(organizer_text::pathTooLong(filePath));
  items_.clearFilter();
  if (!locateId(items_, id)) return fail(QStringLiteral("The file entry is no longer in the Organizer."));
  if (!items_.edit()) return failWith(items_);
  items_.setValue(pos(ItemField::FileName), fileName);
  items_.setValue(pos(ItemField::FileDesc), fileDesc);
  items_.setValue(pos(ItemField::FilePath), filePath);
  items_.setValue(pos(ItemField::DateCreated), common::FlopDate(now));
  if (items_.post()) return true;
  notSaved(items_, QStringLiteral("The file entry \"%1\"").arg(fileName));
  items_.cancel();
  return false;
}

// Only an empty groupName is refused. Whether such an album exists is not checked, and loadTree()
// leaves out entries that match none.
qint64 Organizer::addFileToGroup(const QString& group, const QString& groupName, const QString& fileName,
                                 const QString& filePath, const QDateTime& now) {
  if (!requireOpen()) return -1;
  if (groupName.isEmpty()) return failId(organizer_text::selectGroupToAddFiles());
  if (filePath.size() > PATH_WIDTH) return failId(organizer_text::pathTooLong(filePath));
  items_.append();
  items_.setValue(pos(ItemField::Group), group);
  items_.setValue(pos(ItemField::GroupName), groupName);
  items_.setValue(pos(ItemField::FileName), fileName);
  items_.setValue(pos(ItemField::FileDesc), fileName + QStringLiteral(" Description"));
  items_.setValue(pos(ItemField::FilePath), filePath);
  items_.setValue(pos(ItemField::DateCreated), common::FlopDate(now));
  if (!items_.post()) {
    failWith(items_);
    items_.cancel();
    return -1;
  }
  return items_.asInteger(pos(ItemField::ID));
}

// The open check comes first because group() returns nothing for closed files too, which would
// read as NotFound. Files belong to the name, so an album sharing its pair with another is refused
// as long as either shows files.
Organizer::DeleteResult Organizer::deleteGroup(qint64 id) {
  if (!requireOpen()) return DeleteResult::Failed;
  const std::optional<GroupRecord> g = group(id);
  if (!g) return DeleteResult::NotFound;
  if (hasItems(g->group, g->name)) return DeleteResult::HasFiles;
  if (!locateId(groups_, id)) return DeleteResult::NotFound;
  if (groups_.remove()) return DeleteResult::Deleted;
  failWith(groups_);
  return DeleteResult::Failed;
}

Organizer::DeleteResult Organizer::deleteItem(qint64 id) {
  if (!requireOpen()) return DeleteResult::Failed;
  items_.clearFilter();
  if (!locateId(items_, id)) return DeleteResult::NotFound;
  // Removes the record the cursor stands on, hence the locate just before.
  if (items_.remove()) return DeleteResult::Deleted;
  failWith(items_);
  return DeleteResult::Failed;
}

}  // namespace brontel
