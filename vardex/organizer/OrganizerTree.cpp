/*
 * Keeps the organizer in nested lists: fixed groups hold lists, and lists hold files. A node is
 * reached by position (NodeRef), by depth-first index or by id, and the lookups translate between
 * these. Loading adds the lists before the files, because each file finds its list by name and
 * caption; writing walks the same order back into lines. The editing methods check a ref before
 * they use it and answer a bad one with false or an invalid ref. Adding, removing and moving
 * change positions, so only ids are fit to be kept across edits.
 */
#include "vardex/organizer/OrganizerTree.h"

namespace vardex::organizer {

// The groups take the first ids, starting at 1, so 0 is never a node's id and can stand for "no
// node".
OrganizerTree::OrganizerTree() {
  groups_.resize(kGroupCount);
  for (Group& g : groups_) g.id = nextId_++;
}

// The groups keep their ids and nextId_ runs on, so a list loaded again gets a new id and an id
// from before the clear finds no list or file.
void OrganizerTree::clear() {
  for (Group& g : groups_) g.lists.clear();
}

LoadResult OrganizerTree::load(const QStringList& listLines, const QStringList& detailLines,
                               const IconResolver& icon) {
  clear();
  LoadResult result;
  int group = 0;  // a line with an unknown letter goes where the line before it went
  for (const QString& line : listLines) {
    // A list line's record starts at field 0. A detail line's starts at field 1, because field 0
    // there names the owning list.
    const TORRec rec = recordFromFields(splitLine(line, 4), 0);
    const int own = groupOfLetter(rec.ORGroup);
    if (own >= 0) group = own;
    // The resolver is asked only for a path that is not blank. An answer below 1, so 0 as well as
    // -1, gives way to the image of the line's own group; a line with an unknown letter gets none,
    // although it is still placed in a group.
    int image = rec.ORPath.trimmed().isEmpty() ? -1 : icon(rec.ORPath);
    if (image < 1) image = own >= 0 ? groupInfo(own).image : -1;
    addList(group, rec, nodeText(rec.ORName, rec.ORDesc), image);
    // The caption, not the name, marks that the first line has been taken, so a first list with an
    // empty name is still kept as the first.
    if (result.firstGroupCaption.isEmpty()) {
      result.firstName = rec.ORName;
      result.firstGroupCaption = groupCaption(group);
    }
  }
  if (listLines.isEmpty()) return result;

  QString caption;  // an unknown letter keeps the caption of the line before (none at first)
  for (const QString& line : detailLines) {
    const QStringList fields = splitLine(line, 5);
    const TORRec rec = recordFromFields(fields, 1);
    const int own = groupOfLetter(rec.ORGroup);
    if (own >= 0) caption = groupCaption(own);
    // The first list of that name in the group wins: when two share a name, the files of both are
    // gathered under the earlier one.
    const NodeRef list = findList(fields.at(0), caption);
    if (!list.valid()) continue;  // its list is gone: dropped at the next save
    addFile(list, rec, nodeText(rec.ORName, rec.ORDesc), groupInfo(list.group).image);
  }
  result.ok = true;
  return result;
}

void OrganizerTree::toLines(QStringList* listLines, QStringList* detailLines) const {
  listLines->clear();
  detailLines->clear();
  for (int g = 0; g < kGroupCount; ++g) {
    for (const OrganizerList& list : groups_[g].lists) {
      *listLines << listLine(list.rec);
      for (const OrganizerNode& file : list.files) {
        // The group letter is set on a copy, so writing the lines leaves the tree's own records as
        // they were.
        TORRec rec = file.rec;
        rec.ORGroup = groupLetter(g);
        *detailLines << detailLine(list.rec.ORName, rec);
      }
    }
  }
}

// Groups count even when empty, so a cleared tree still has kGroupCount nodes.
int OrganizerTree::nodeCount() const {
  int n = 0;
  for (const Group& g : groups_) {
    ++n;
    for (const OrganizerList& l : g.lists) n += 1 + int(l.files.size());
  }
  return n;
}

// With two files in the only list of group 0, index 0 is the group, 1 the list, 2 and 3 its files,
// and 4 the next group.
NodeRef OrganizerTree::nodeAt(int absolute) const {
  if (absolute < 0) return {};
  int i = 0;
  for (int g = 0; g < kGroupCount; ++g) {
    if (i++ == absolute) return {g, -1, -1};
    const auto& lists = groups_[g].lists;
    for (int l = 0; l < lists.size(); ++l) {
      if (i++ == absolute) return {g, l, -1};
      const int files = int(lists[l].files.size());
      // Here i is the index of the list's first file, and smaller indices have already returned,
      // so the upper bound is enough. For index 3 with i = 2 and two files, 3 < 4 gives file 1.
      if (absolute < i + files) return {g, l, absolute - i};
      i += files;
    }
  }
  return {};
}

int OrganizerTree::indexOf(const NodeRef& ref) const {
  // node() gives nullptr for a group, so a group ref is checked by its range alone and only deeper
  // refs are looked up.
  if (ref.level() < 0 || ref.group >= kGroupCount || (ref.level() > 0 && !node(ref))) return -1;
  int i = 0;
  for (int g = 0; g < kGroupCount; ++g) {
    if (g == ref.group && ref.list < 0) return i;
    ++i;
    const auto& lists = groups_[g].lists;
    for (int l = 0; l < lists.size(); ++l) {
      // A file lies one place past its list plus its own position: list at 1, file 1, gives 1 + 1
      // + 1 = 3, the reverse of nodeAt.
      if (g == ref.group && l == ref.list) return ref.file < 0 ? i : i + 1 + ref.file;
      i += 1 + int(lists[l].files.size());
    }
  }
  return -1;
}

// Borrows the bounds checks of mutableNode; the result is const again, so callers cannot change
// the node through it.
const OrganizerNode* OrganizerTree::node(const NodeRef& ref) const {
  return const_cast<OrganizerTree*>(this)->mutableNode(ref);
}

// The pointer leads into a QList: use it at once, since a later add, remove or move can leave it
// dangling or on another node. For a list it gives the part shared with files, without the list's
// own files.
OrganizerNode* OrganizerTree::mutableNode(const NodeRef& ref) {
  if (ref.group < 0 || ref.group >= kGroupCount || ref.list < 0) return nullptr;
  auto& lists = groups_[ref.group].lists;
  if (ref.list >= lists.size()) return nullptr;
  if (ref.file < 0) return &lists[ref.list];
  if (ref.file >= lists[ref.list].files.size()) return nullptr;
  return &lists[ref.list].files[ref.file];
}

NodeRef OrganizerTree::findById(quint64 id) const {
  for (int g = 0; g < kGroupCount; ++g) {
    if (groups_[g].id == id) return {g, -1, -1};
    const auto& lists = groups_[g].lists;
    for (int l = 0; l < lists.size(); ++l) {
      if (lists[l].id == id) return {g, l, -1};
      for (int f = 0; f < lists[l].files.size(); ++f)
        if (lists[l].files[f].id == id) return {g, l, f};
    }
  }
  return {};
}

// Counts in the same order as nodeAt, so the result can be handed to it. Every node passed must
// raise i once, whether it was compared or not.
int OrganizerTree::FindOrganizeIndex(const QString& name, const QString& group) const {
  int i = 0;
  for (int g = 0; g < kGroupCount; ++g) {
    const QString caption = groupCaption(g);
    if (sameName(caption, name)) return i;
    ++i;
    for (const OrganizerList& list : groups_[g].lists) {
      if (sameName(list.rec.ORName, name) && sameName(caption.trimmed(), group)) return i;
      ++i;
      // A file's list is its parent's record name, never its text cut at " - ", so a list
      // whose name holds " - " still owns its files.
      const bool inGroup = sameName(list.rec.ORName.trimmed(), group);
      for (const OrganizerNode& file : list.files) {
        if (inGroup && sameName(file.rec.ORName, name)) return i;
        ++i;
      }
    }
  }
  return -1;
}

NodeRef OrganizerTree::findList(const QString& name, const QString& caption) const {
  const int g = groupOfCaption(caption.trimmed());
  if (g < 0) return {};
  const auto& lists = groups_[g].lists;
  for (int l = 0; l < lists.size(); ++l)
    if (sameName(lists[l].rec.ORName, name)) return {g, l, -1};
  return {};
}

NodeRef OrganizerTree::addList(int group, const TORRec& rec, const QString& text, int image) {
  if (group < 0 || group >= kGroupCount) return {};
  OrganizerList list;
  list.id = nextId_++;
  list.rec = rec;
  list.text = text;
  list.image = image;
  groups_[group].lists << list;
  return {group, int(groups_[group].lists.size()) - 1, -1};
}

// Only a ref to an existing list is taken; a group or a file as parent gives an invalid ref and
// uses up no id.
NodeRef OrganizerTree::addFile(const NodeRef& list, const TORRec& rec, const QString& text,
                               int image) {
  if (list.level() != 1 || !node(list)) return {};
  // The values follow the order in which OrganizerNode declares its fields; reordering the struct
  // means reordering them here.
  OrganizerNode file{nextId_++, text, rec, image};
  auto& files = groups_[list.group].lists[list.list].files;
  files << file;
  return {list.group, list.list, int(files.size()) - 1};
}

// Keeps the node's id, its place and, for a list, its files. A group ref finds no node and gives
// false.
bool OrganizerTree::update(const NodeRef& ref, const TORRec& rec, const QString& text, int image) {
  OrganizerNode* n = mutableNode(ref);
  if (!n) return false;
  n->rec = rec;
  n->text = text;
  n->image = image;
  return true;
}

// Siblings after the removed node move up one position, so refs held to them must be looked up
// again. An invalid ref matches no case and gives false.
bool OrganizerTree::remove(const NodeRef& ref) {
  switch (ref.level()) {
    case 0:
      if (ref.group >= kGroupCount) return false;
      groups_[ref.group].lists.clear();
      return true;
    case 1:
      if (!node(ref)) return false;
      groups_[ref.group].lists.removeAt(ref.list);
      return true;
    case 2:
      if (!node(ref)) return false;
      groups_[ref.group].lists[ref.list].files.removeAt(ref.file);
      return true;
  }
  return false;
}

bool OrganizerTree::moveUp(NodeRef* ref) {
  // Groups have no node, so this turns them away too, and only lists and files remain below.
  if (!node(*ref)) return false;
  auto& lists = groups_[ref->group].lists;
  if (ref->level() == 1) {
    if (ref->list == 0) return false;
    lists.swapItemsAt(ref->list, ref->list - 1);
    --ref->list;
    return true;
  }
  if (ref->file == 0) return false;
  // A file moves within its own list only; the first one stays where it is rather than passing
  // into the list before.
  lists[ref->list].files.swapItemsAt(ref->file, ref->file - 1);
  --ref->file;
  return true;
}

bool OrganizerTree::moveDown(NodeRef* ref) {
  if (!node(*ref)) return false;
  auto& lists = groups_[ref->group].lists;
  if (ref->level() == 1) {
    // With three lists, position 2 is the last: 2 + 1 >= 3 refuses the move and leaves ref
    // unchanged.
    if (ref->list + 1 >= lists.size()) return false;
    lists.swapItemsAt(ref->list, ref->list + 1);
    ++ref->list;
    return true;
  }
  auto& files = lists[ref->list].files;
  if (ref->file + 1 >= files.size()) return false;
  files.swapItemsAt(ref->file, ref->file + 1);
  ++ref->file;
  return true;
}

}  // namespace vardex::organizer
