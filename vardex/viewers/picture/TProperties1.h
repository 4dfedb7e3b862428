#pragma once
#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;

namespace vardex {

struct KindFlags;
class GradientPanel;

// What the properties dialog shows of a file: title, date and the value rows in order
// (a row with an empty value stays hidden).
struct FileFacts {
  QString title, date;
  QString sizeCaption = QStringLiteral("Minimum Image Bitmap Size:");
  // Bits, colours, orientation, height, width, size, design information, x dpi, y dpi.
  QList<QString> values = QList<QString>(9);
};

// The view's fixed minimum bitmap size, shown for pictures.
inline constexpr int kMinimumBitmapSize = 64;

// Bits per pixel of a picture as its file holds it (1, 8, 24 or 32).
int fileDepth(const QImage& image);
// 90 when the picture's orientation tag turns it by a quarter, else 0.
int orientationOf(const QString& path);
FileFacts describeFile(const QString& path, const KindFlags& kind, const QImage& picture);

// "File Properties": the facts of CURRENT_FILE; a picture's from the main window's holder.
class TProperties1 : public QDialog {
  Q_OBJECT
 public:
  explicit TProperties1(QWidget* parent = nullptr);

  GradientPanel* Frame1 = nullptr;  // the background panel the rows sit on
  QLabel *Label19 = nullptr, *Label20 = nullptr;
  QList<QLabel*> captions, values;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

  // Fills the dialog; the main window passes its kind flags and the picture it holds.
  void SetupImageProperties(const KindFlags& kind, const QImage& picture);

 signals:
  void helpRequested(const QString& page);
};

}  // namespace vardex
