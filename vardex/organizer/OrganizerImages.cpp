/*
 * Draws the built-in pictures and loads icon files into one growing list, whose positions serve as
 * image numbers. Entries are only appended, so a number handed out stays valid for the life of the
 * object. A hash from trimmed path to position answers repeated requests without reading the file
 * again. QPixmap needs the GUI application to exist before an object is made.
 */
#include "vardex/organizer/OrganizerImages.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include "common/paths.h"

namespace vardex::organizer {

namespace {

// A small square badge: the built-in pictures are drawn, not shipped.
QIcon badge(const QColor& fill, const QString& mark) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(fill.darker(150));
  p.setBrush(fill);
  // The half-pixel inset puts the one-pixel outline on whole pixels: from 0.5 to 15.5 it fills 0
  // to 16 without being cut off.
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  QFont font = p.font();
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, mark);
  return QIcon(pixmap);
}

// A closed folder, drawn.
QIcon folderPicture() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0xb0, 0x80, 0x10));
  p.setBrush(QColor(0xf5, 0xc5, 0x42));
  // The tab comes first so that the body, starting at 4.5, covers its lower edge at 5.5.
  p.drawRoundedRect(QRectF(1.5, 2.5, 6, 3), 1, 1);
  p.drawRoundedRect(QRectF(0.5, 4.5, 15, 10), 1.5, 1.5);
  return QIcon(pixmap);
}

}  // namespace

// The order must match the image numbers in the group table of OrganizerRecord.cpp, and the count
// must match kBuiltIn.
OrganizerImages::OrganizerImages() {
  // Position 0 is the plain file picture; 1 to 10 are the group images of the group table.
  icons_ << badge(QColor(0x70, 0x70, 0x70), QString())             // 0
         << badge(QColor(0x2e, 0x7d, 0x32), QStringLiteral("A"))   // 1 photo albums
         << badge(QColor(0xc6, 0x28, 0x28), QStringLiteral("V"))   // 2 video
         << badge(QColor(0x6a, 0x1b, 0x9a), QStringLiteral("M"))   // 3 music
         << badge(QColor(0x00, 0x83, 0x8f), QStringLiteral("W"))   // 4 sounds
         << badge(QColor(0x45, 0x5a, 0x64), QStringLiteral("T"))   // 5 text
         << badge(QColor(0x8d, 0x6e, 0x63), QStringLiteral("B"))   // 6 database
         << badge(QColor(0x15, 0x65, 0xc0), QStringLiteral("D"))   // 7 documents
         << badge(QColor(0x79, 0x55, 0x48), QStringLiteral("Z"))   // 8 archive
         << badge(QColor(0xef, 0x8f, 0x00), QStringLiteral("F"))   // 9 favorites
         << badge(QColor(0x02, 0x77, 0xbd), QStringLiteral("I"))   // 10 internet
         << folderPicture();                                       // 11 catalog group or folder
}

QIcon OrganizerImages::icon(int index) const {
  // The -1 of SetOrganizerIcon thus becomes an empty icon.
  return index >= 0 && index < icons_.size() ? icons_.at(index) : QIcon();
}

int OrganizerImages::SetOrganizerIcon(const QString& path) {
  // Trimming turns the " " of a list without an icon into an empty key.
  const QString key = path.trimmed();
  if (key.isEmpty()) return -1;
  if (auto it = byPath_.constFind(key); it != byPath_.constEnd()) return *it;
  const QString ext = common::upperExtension(key);
  if (ext != u".BMP" && ext != u".ICO") return -1;
  if (!QFileInfo(key).isFile()) return -1;
  QImageReader reader(key);
  const QImage image = reader.read();
  if (image.isNull()) return -1;
  icons_ << QIcon(QPixmap::fromImage(image));
  // Only a loaded image is remembered. The first one makes the size 13 and so gets number 12.
  byPath_.insert(key, int(icons_.size()) - 1);
  return int(icons_.size()) - 1;
}

}  // namespace vardex::organizer
