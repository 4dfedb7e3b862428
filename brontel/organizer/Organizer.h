#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "brontel/organizer/OrganizerTree.h"
#include "platform/cds/Dataset.h"

namespace brontel {

struct GroupRecord {
  qint64 id = -1;
  QString group;
  QString name;
  QString desc;
  QString iconPath;
  QString dateCreated;
};

struct ItemRecord {
  qint64 id = -1;
  QString group;
  QString groupName;
  QString fileName;
  QString fileDesc;
  QString filePath;
  QString dateCreated;
};

// The organizer's two record files in the data root ("Organize.cds" for albums and play lists,
// "OrganizeDtl.cds" for their files), kept open between open() and close(). Every write is
// committed when it is made; errorString() tells why the last failing call failed.
class Organizer {
 public:
  explicit Organizer(QString rootPath = {});

  void setRootPath(const QString& rootPath) { root_ = rootPath; }
  QString groupsPath() const;
  QString itemsPath() const;

  // Opens both files, creating a missing one empty. A file whose fields are not the organizer's
  // is refused (and left untouched).
  bool open();
  // The same for one file (the other is left as it is).
  bool openGroups();
  bool openItems();
  void close();
  bool isOpen() const { return groups_.isOpen() && items_.isOpen(); }
  QString errorString() const { return error_; }

  // The datasets themselves, for the copies and printing other rooms make.
  cds::Dataset& groupsDataset() { return groups_; }
  cds::Dataset& itemsDataset() { return items_; }

  // The tree: eight top groups, each album or list with the files that share its Group and
  // GroupName. Records of an unknown top group and files of no album or list are left out.
  OrganizerTree loadTree();

  // Names of the albums or lists of one top group, in name order (for the combo boxes).
  QStringList namesIn(const QString& group);

  std::optional<GroupRecord> group(qint64 id);
  std::optional<ItemRecord> item(qint64 id);
  // The files of an album or list, in file-name order.
  QList<ItemRecord> itemsOf(const QString& group, const QString& groupName);
  bool hasItems(const QString& group, const QString& groupName);

  // Writes an album or list: a new record when record.id < 0, else the record with that ID.
  // The name is normalized first and must not be empty. When an existing record moves to another
  // (Group, GroupName) and no other album or list keeps the old pair, its files move with it.
  // Returns the record's ID, -1 on failure.
  qint64 saveGroup(GroupRecord record, const QDateTime& now = QDateTime::currentDateTime());

  // Rewrites a file entry's name, description and path.
  bool saveItem(qint64 id, const QString& fileName, const QString& fileDesc, const QString& filePath,
                const QDateTime& now = QDateTime::currentDateTime());

  // Adds one file to the album or list (group, groupName); no check for duplicates or for the
  // file's existence. Returns the new entry's ID, -1 on failure.
  qint64 addFileToGroup(const QString& group, const QString& groupName, const QString& fileName,
                        const QString& filePath, const QDateTime& now = QDateTime::currentDateTime());

  enum class DeleteResult { Deleted, HasFiles, NotFound, Failed };
  // Deletes the album or list with that ID, unless files still belong to its name.
  DeleteResult deleteGroup(qint64 id);
  // Deletes the file entry with that ID (the file itself is not touched).
  DeleteResult deleteItem(qint64 id);

 private:
  bool openOne(cds::Dataset& data, const QString& path, const QString& sort);
  bool fail(const QString& message);
  bool failWith(cds::Dataset& data);
  // A record that could not be written: what it was, then the dataset's why.
  bool notSaved(cds::Dataset& data, const QString& what);
  qint64 failId(const QString& message);
  bool requireOpen();
  bool locateId(cds::Dataset& data, qint64 id);
  bool moveItems(const QString& fromGroup, const QString& fromName, const QString& toGroup,
                 const QString& toName);
  bool otherGroupHolds(qint64 id, const QString& group, const QString& name);

  QString root_;
  QString error_;
  cds::Dataset groups_;
  cds::Dataset items_;
};

}  // namespace brontel
