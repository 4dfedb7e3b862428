#pragma once
#include <QBrush>
#include <QColor>
#include <QFrame>
#include <QString>

namespace vardex {

// The four colours of a two-part ("mirrored") vertical gradient: the upper half runs from
// `from` to `to`, the lower half from `mirrorFrom` to `mirrorTo`. Without mirror colours the
// whole height runs from `from` to `to`.
struct Gradient {
  QColor from;
  QColor to;
  QColor mirrorFrom;
  QColor mirrorTo;
};

// A brush that paints the gradient over whatever rectangle it fills.
QBrush gradientBrush(const Gradient& gradient);
// The same as a style-sheet value (qlineargradient).
QString gradientStyle(const Gradient& gradient);

// A header panel or title label painted with a gradient and a caption; child widgets may sit
// on it. Header panels (`Frame1`) and smooth title labels of the dialogs are made of it.
class GradientPanel : public QFrame {
  Q_OBJECT
 public:
  explicit GradientPanel(QWidget* parent = nullptr);

  void setGradient(const Gradient& gradient);
  const Gradient& gradient() const { return gradient_; }
  void setCaption(const QString& caption);
  QString caption() const { return caption_; }
  void setCaptionColor(const QColor& color);
  QColor captionColor() const { return captionColor_; }
  // A long caption (a message naming a file) runs on over as many lines as the width needs,
  // broken between words or, in a path, anywhere; the panel is as tall as its lines.
  void setWordWrap(bool on);
  bool wordWrap() const { return wordWrap_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return wordWrap_; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Gradient gradient_{QColor(Qt::white), QColor(Qt::gray), {}, {}};
  QString caption_;
  QColor captionColor_{Qt::black};
  bool wordWrap_ = false;
};

}  // namespace vardex
