#pragma once
#include <QImage>
#include <QWidget>

namespace brontel {

// A picture of the slide show: Image3 paints it (fitted, centred on black), Image4 and Image5
// only hold the previous and next pictures of the transition.
class SlideView : public QWidget {
  Q_OBJECT
 public:
  explicit SlideView(QWidget* parent = nullptr);
  void setPicture(const QImage& picture);
  QImage picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace brontel
