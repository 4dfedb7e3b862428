// Unchecked check boxes and radio buttons, and spin-box arrows, stand out from what is around
// them under every shipped style: measured on the rendered pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStyleOptionSpinBox>
#include <QTest>

#include "brontel/app/Styles.h"

using namespace brontel;

namespace {

// The highest contrast any pixel inside rect reaches against background.
double strongest(const QImage& image, const QRect& rect, const QColor& background) {
  // An empty rect runs no loop and gives 1, which falls short of the 3.0 the tests ask for.
  double best = 1;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      best = std::max(best, contrastRatio(image.pixelColor(x, y), background));
  return best;
}

// The colour most pixels inside rect have.
QColor commonest(const QImage& image, const QRect& rect) {
  // Exact colours are counted apart, so the blended shades at an arrow's edges don't add up
  // against the flat face around it.
  QHash<QRgb, int> counts;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) ++counts[image.pixel(x, y)];
  QRgb best = 0;
  // Starting below zero lets the first colour counted win. An empty rect leaves best at 0, which
  // comes back as black.
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) most = it.value(), best = it.key();
  return QColor::fromRgb(best);
}

}  // namespace

TEST(StyleIndicators, UncheckedBoxesAndSpinArrowsReachThreeToOneUnderEveryStyle) {
  const QDir styles(qEnvironmentVariable("SUITE_SOURCE_DIR") + "/resources/Styles");
  const QStringList files = styles.entryList(QDir::Files);
  // Without a lower limit, a wrong folder would give an empty list and the loop would pass having
  // measured nothing.
  ASSERT_GE(files.size(), 30);
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    ASSERT_TRUE(applyStyleFile(styles.filePath(file)));
    QWidget host;
    auto* row = new QHBoxLayout(&host);
    // The margin keeps the three widgets away from the corner, so pixel (2, 2) below samples the
    // bare window background.
    row->setContentsMargins(8, 8, 8, 8);
    auto* check = new QCheckBox("Show Bold Type", &host);
    auto* radio = new QRadioButton("Photo Albums", &host);
    auto* spin = new QSpinBox(&host);
    // 5 lies inside the default range of 0 to 99, so neither arrow is drawn as disabled.
    spin->setValue(5);
    for (QWidget* w : std::initializer_list<QWidget*>{check, radio, spin}) row->addWidget(w);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QImage image = host.grab().toImage();
    const QColor background = image.pixelColor(2, 2);

    QStyleOptionButton box;
    box.initFrom(check);
    // The style answers in the check box's own coordinates. Adding its position in host turns them
    // into coordinates of the grabbed image.
    const QRect checkRect = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, check)
                                .translated(check->pos());
    EXPECT_GE(strongest(image, checkRect, background), 3.0) << "check box on " << background.name().toStdString();

    box.initFrom(radio);
    const QRect radioRect = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &box, radio)
                                .translated(radio->pos());
    EXPECT_GE(strongest(image, radioRect, background), 3.0) << "radio button on " << background.name().toStdString();

    QStyleOptionSpinBox spinOption;
    // initFrom fills only what all widgets share, so the spin-box fields are set by hand to match
    // a box that can step both ways.
    spinOption.initFrom(spin);
    spinOption.subControls = QStyle::SC_All;
    spinOption.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    for (const auto part : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
      const QRect button = spin->style()->subControlRect(QStyle::CC_SpinBox, &spinOption, part, spin)
                               .translated(spin->pos());
      ASSERT_FALSE(button.isEmpty());
      // An arrow is seen against its button, which a style may colour differently from the window,
      // so the button's own face is the reference here.
      const QColor face = commonest(image, button);
      EXPECT_GE(strongest(image, button, face), 3.0)
          << (part == QStyle::SC_SpinBoxUp ? "up" : "down") << " arrow on " << face.name().toStdString();
    }
  }
  // The style sheet belongs to the whole application and would otherwise carry over into later
  // tests in this process.
  qApp->setStyleSheet(QString());
}
