/*
 * Fills a QTreeWidget with the organizer's three levels (top groups, their albums or lists, and
 * files) and reads back what a node stands for. initOrganizerTree must run first, because
 * loadOrganizerTree hangs its nodes under the top items that are already there, matching them by
 * position. Record ID, tag, line and row height travel in item data roles: the loader writes them,
 * the delegate reads the height, and nodeId and nodeTag read the rest. Top group pictures are
 * painted in code, while other pictures are read from files and scaled down to the icon size.
 */
#include "brontel/organizer/OrganizerTreeWidget.h"

#include <QHash>
#include <cmath>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "brontel/organizer/OrganizerLayout.h"

namespace brontel {

namespace {

constexpr int PICTURE = 26;
constexpr int TOP_HEIGHT = 30;
constexpr int GROUP_HEIGHT = 30;
constexpr int FILE_HEIGHT = 35;

// Draws in the coordinates of a PICTURE-sized square and relies on the caller's painter: a white
// pen and no brush. Cases that need a filled shape set the brush themselves and do not restore it,
// so this has to be the last drawing on that painter.
void drawSymbol(QPainter& p, int position) {
  const QRectF r(6, 6, 14, 14);
  switch (position) {
    case 0: {  // a framed landscape
      p.drawRect(r);
      QPainterPath hill;
      hill.moveTo(r.left(), r.bottom());
      hill.lineTo(r.left() + 5, r.top() + 6);
      hill.lineTo(r.left() + 9, r.top() + 10);
      hill.lineTo(r.right(), r.top() + 4);
      hill.lineTo(r.right(), r.bottom());
      p.fillPath(hill, Qt::white);
      break;
    }
    case 1:  // a film strip
      p.drawRect(r);
      for (int i = 0; i < 3; ++i) {
        p.drawLine(QPointF(r.left() + 2, r.top() + 3 + i * 4), QPointF(r.left() + 3, r.top() + 3 + i * 4));
        p.drawLine(QPointF(r.right() - 3, r.top() + 3 + i * 4), QPointF(r.right() - 2, r.top() + 3 + i * 4));
      }
      break;
    case 2:  // a note
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(7, 15, 6, 5));
      p.drawLine(QPointF(13, 17), QPointF(13, 6));
      p.drawLine(QPointF(13, 6), QPointF(19, 9));
      break;
    case 3:  // a speaker with a wave
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({QPointF(6, 11), QPointF(9, 11), QPointF(13, 7), QPointF(13, 19),
                               QPointF(9, 15), QPointF(6, 15)}));
      p.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: this
      // one runs from -60 to +60 degrees and so bulges to the right.
      p.drawArc(QRectF(12, 8, 8, 10), -60 * 16, 120 * 16);
      break;
    case 4:  // a page
      p.drawRect(QRectF(8, 5, 11, 16));
      for (int i = 0; i < 3; ++i) p.drawLine(QPointF(10, 9 + i * 4), QPointF(17, 9 + i * 4));
      break;
    case 5: {  // a letter
      QFont f = p.font();
      f.setBold(true);
      f.setPixelSize(16);
      p.setFont(f);
      p.drawText(QRectF(0, 0, PICTURE, PICTURE), Qt::AlignCenter, QStringLiteral("T"));
      break;
    }
    case 6: {  // a star
      QPolygonF star;
      for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart alternate between an outer radius of 8 and an inner one of
        // 3. Starting at -90 degrees puts the first tip on top, at (13, 5.5), because y grows
        // downwards.
        const double radius = i % 2 ? 3.0 : 8.0;
        const double angle = (-90 + i * 36) * 3.14159265 / 180.0;
        star << QPointF(13 + radius * std::cos(angle), 13.5 + radius * std::sin(angle));
      }
      p.setBrush(Qt::white);
      p.drawPolygon(star);
      break;
    }
    default:  // a drum of records
      p.drawEllipse(QRectF(7, 5, 12, 5));
      p.drawLine(QPointF(7, 7.5), QPointF(7, 18.5));
      p.drawLine(QPointF(19, 7.5), QPointF(19, 18.5));
      p.drawArc(QRectF(7, 16, 12, 5), 180 * 16, 180 * 16);
      break;
  }
}

// Gives an empty icon when the file cannot be read as an image. The stored orientation is applied,
// so a photo taken sideways shows upright.
QIcon loadPicture(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  // Setting the size before read() avoids keeping the full image: 4000 x 3000 becomes 26 x 19.
  // Formats that cannot tell their size beforehand are read whole, and the icon is fitted when it
  // is drawn.
  if (size.isValid()) reader.setScaledSize(size.scaled(PICTURE, PICTURE, Qt::KeepAspectRatio));
  const QImage image = reader.read();
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

constexpr int HEIGHT_ROLE = organizer_role::HEIGHT;

// Rows keep their own heights whatever their picture's size.
class NodeHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The stored height is a minimum, so larger text still gets its room. An item without the role
    // yields 0 and keeps the standard height.
    size.setHeight(qMax(size.height(), index.data(HEIGHT_ROLE).toInt()));
    return size;
  }
};

void setHeight(QTreeWidgetItem* item, int height) { item->setData(0, HEIGHT_ROLE, height); }

// Shares icons between the nodes of one load, so each top group bitmap is painted at most once and
// each icon file read at most once. It is local to loadOrganizerTree, so a later load sees changed
// files.
class PictureCache {
 public:
  QIcon get(const NodePicture& picture, int topPosition) {
    switch (picture.source) {
      case NodePicture::Source::TopGroupBitmap: {
        QIcon& icon = bitmaps_[qBound(0, topPosition, TOP_GROUP_COUNT - 1)];
        if (icon.isNull()) icon = QIcon(topGroupBitmap(topPosition));
        return icon;
      }
      case NodePicture::Source::IconFile: {
        auto it = icons_.find(picture.path);
        // An empty icon from a failed read is kept as well, so an unreadable path used by many
        // nodes costs one attempt.
        if (it == icons_.end()) it = icons_.insert(picture.path, loadPicture(picture.path));
        return *it;
      }
      case NodePicture::Source::None:
        break;
    }
    return {};
  }

 private:
  QIcon bitmaps_[TOP_GROUP_COUNT];
  QHash<QString, QIcon> icons_;
};

}  // namespace

QPixmap topGroupBitmap(int position) {
  static const QColor colours[TOP_GROUP_COUNT] = {"#2e7d32", "#c62828", "#6a1b9a", "#ef6c00",
                                                  "#1565c0", "#455a64", "#f9a825", "#00838f"};
  QPixmap pixmap(PICTURE, PICTURE);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The pen is off for the coloured tile, which would otherwise get an outline; the symbol then
  // needs the white pen and no brush.
  p.setPen(Qt::NoPen);
  p.setBrush(colours[qBound(0, position, TOP_GROUP_COUNT - 1)]);
  p.drawRoundedRect(QRectF(1, 1, PICTURE - 2, PICTURE - 2), 5, 5);
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(Qt::NoBrush);
  drawSymbol(p, position);
  return pixmap;
}

void initOrganizerTree(QTreeWidget* tree) {
  tree->clear();
  tree->setIconSize(QSize(PICTURE, PICTURE));
  // The tree does not delete a delegate that is replaced, so a repeated call keeps the one already
  // installed instead of adding another child to the tree.
  if (!dynamic_cast<NodeHeightDelegate*>(tree->itemDelegate())) tree->setItemDelegate(new NodeHeightDelegate(tree));
  for (int i = 0; i < TOP_GROUP_COUNT; ++i) {
    auto* item = new QTreeWidgetItem(tree, {QStringLiteral("   ") + TOP_GROUPS[i].text.toString()});
    item->setIcon(0, QIcon(topGroupBitmap(i)));
    setHeight(item, TOP_HEIGHT);
  }
  tree->setCurrentItem(tree->topLevelItem(0));
}

// Only appends: a second load without initOrganizerTree in between would show every album twice.
// Items are owned by their parent item, so clearing the tree frees them and leaves pointers to
// them dangling.
void loadOrganizerTree(QTreeWidget* tree, const OrganizerTree& data) {
  tree->setUpdatesEnabled(false);
  PictureCache pictures;
  // Stops at the shorter of the two lists, so neither data nor the tree is indexed past its end.
  for (int top = 0; top < data.size() && top < tree->topLevelItemCount(); ++top) {
    QTreeWidgetItem* topItem = tree->topLevelItem(top);
    for (const OrganizerGroupNode& g : data[top].groups) {
      auto* groupItem = new QTreeWidgetItem(topItem, {g.text});
      groupItem->setData(0, organizer_role::ID, g.id);
      groupItem->setData(0, organizer_role::TAG, g.name);
      groupItem->setData(0, organizer_role::LINE, g.line);
      groupItem->setIcon(0, pictures.get(g.picture, top));
      setHeight(groupItem, GROUP_HEIGHT);
      for (const OrganizerFileNode& f : g.files) {
        auto* fileItem = new QTreeWidgetItem(groupItem, {f.text});
        fileItem->setData(0, organizer_role::ID, f.id);
        fileItem->setData(0, organizer_role::TAG, f.filePath);
        fileItem->setData(0, organizer_role::LINE, f.line);
        fileItem->setToolTip(0, f.filePath);
        fileItem->setIcon(0, pictures.get(f.picture, top));
        setHeight(fileItem, FILE_HEIGHT);
      }
    }
  }
  // Expansion reaches only items that exist, so it comes after the loops. Updates stay off until
  // then to avoid repainting for each node.
  tree->expandAll();
  tree->setUpdatesEnabled(true);
}

// The level is the depth alone: no parent is a top group, one ancestor an album or list, two or
// more a file.
NodeLevel nodeLevel(const QTreeWidgetItem* item) {
  if (!item) return NodeLevel::None;
  if (!item->parent()) return NodeLevel::TopGroup;
  return item->parent()->parent() ? NodeLevel::File : NodeLevel::Group;
}

qint64 nodeId(const QTreeWidgetItem* item) {
  // Top group items never get the ID role, so they give -1, just as a null item does.
  const QVariant id = item ? item->data(0, organizer_role::ID) : QVariant();
  return id.isValid() ? id.toLongLong() : -1;
}

QString nodeTag(const QTreeWidgetItem* item) {
  return item ? item->data(0, organizer_role::TAG).toString() : QString();
}

}  // namespace brontel
