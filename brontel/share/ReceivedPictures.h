#pragma once
// The pictures received from peers on the local network, kept until they are saved or chosen:
// their names and the saving rules, apart from the window that shows them.

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace brontel {

class ReceivedPictures {
 public:
  struct Item {
    QString name;
    QImage picture;
  };
  struct SaveAllResult {
    int saved = 0;
    int skipped = 0;        // a file of that name was there already and was left alone
    QStringList failures;   // "<path>: <reason>"
  };

  // The name for a picture taken at `when`: prefix and the default date-and-time text with
  // every "/", ":" and blank removed, + ".jpg".
  static QString thumbName(const QString& prefix, const QDateTime& when);

  // Adds a picture under name, or under name with "-2", "-3", … before ".jpg" when an item has
  // it already, and returns the name given.
  QString add(const QImage& picture, const QString& name);
  const QList<Item>& items() const { return items_; }
  bool isEmpty() const { return items_.isEmpty(); }
  QStringList names() const;

  // Writes the picture in the format its extension names; false with the reason on failure.
  static bool save(const QImage& picture, const QString& path, QString* error);
  // Writes every item into folder under its name; files already there are left alone.
  SaveAllResult saveAll(const QString& folder) const;

 private:
  QList<Item> items_;
};

// The status text after saving all items.
QString saveAllText(const ReceivedPictures::SaveAllResult& result);

}  // namespace brontel
