#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "vardex/organizer/OrganizerRecord.h"

namespace vardex::organizer {

// Where a node sits: a top group, an album or list of it, or a file of that list.
struct NodeRef {
  int group = -1;
  int list = -1;
  int file = -1;
  int level() const { return group < 0 ? -1 : list < 0 ? 0 : file < 0 ? 1 : 2; }
  bool valid() const { return group >= 0; }
  bool operator==(const NodeRef&) const = default;
};

struct OrganizerNode {
  quint64 id = 0;  // stable for the life of the tree, so views keep selection and expansion
  QString text;
  TORRec rec;
  int image = -1;  // index in the shared image list, -1 for none
};

struct OrganizerList : OrganizerNode {
  QList<OrganizerNode> files;
};

// What a load leaves as the current album or list: the first one read.
struct LoadResult {
  bool ok = false;  // both files were read; false when the list file is missing or empty
  QString firstName;
  QString firstGroupCaption;
};

// The organizer as a three-level tree: the ten fixed top groups, their albums and lists, and
// the files of each. Node positions are the depth-first ("absolute") indices the windows use.
// The top groups are fixed: they are never removed, only emptied.
class OrganizerTree {
 public:
  // Gives the image of an album or list whose icon path is given (-1 when it gives none).
  using IconResolver = std::function<int(const QString& path)>;

  OrganizerTree();

  void clear();
  // Builds the tree from the lines of both files (the detail file is read only when the list
  // file held a line).
  LoadResult load(const QStringList& listLines, const QStringList& detailLines,
                  const IconResolver& icon);
  // The lines of both files, in tree order. Files carry the letter of the group their list is
  // in and their list's name, so they are found again by the next load.
  void toLines(QStringList* listLines, QStringList* detailLines) const;

  const QList<OrganizerList>& lists(int group) const { return groups_[group].lists; }
  quint64 groupId(int group) const { return groups_[group].id; }

  int nodeCount() const;
  NodeRef nodeAt(int absolute) const;
  int indexOf(const NodeRef& ref) const;
  // The node at ref (nullptr for a top group or a ref outside the tree).
  const OrganizerNode* node(const NodeRef& ref) const;
  NodeRef findById(quint64 id) const;

  // The first node matching a name and a group (letters a to z compared without case): a top
  // group whose caption is the name, whatever the group; an album or list of that name whose
  // top group's caption is the group; a file of that name whose list's name is the group.
  // -1 when none.
  int FindOrganizeIndex(const QString& name, const QString& group) const;
  // The first album or list of that name under the top group of that caption; an invalid ref
  // when none (a top group or a file of the same name never counts).
  NodeRef findList(const QString& name, const QString& groupCaption) const;

  NodeRef addList(int group, const TORRec& rec, const QString& text, int image);
  NodeRef addFile(const NodeRef& list, const TORRec& rec, const QString& text, int image);
  bool update(const NodeRef& ref, const TORRec& rec, const QString& text, int image);
  // Removes a node with everything under it; a top group keeps its place and loses its lists.
  bool remove(const NodeRef& ref);
  // Moves an album, list or file one place among its siblings; ref follows the node.
  bool moveUp(NodeRef* ref);
  bool moveDown(NodeRef* ref);

 private:
  struct Group {
    quint64 id = 0;
    QList<OrganizerList> lists;
  };
  OrganizerNode* mutableNode(const NodeRef& ref);

  QList<Group> groups_;
  quint64 nextId_ = 1;
};

}  // namespace vardex::organizer
