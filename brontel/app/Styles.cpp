#include "brontel/app/Styles.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace brontel {

QStringList styleNames() {
  return {"Air.Style",
          "Amakrits.Style",
          "AquaGraphite.style",
          "Blend.Style",
          "Dark.style",
          "BlackLarge.style",
          "BlueLarge.style",
          "GreenLarge.style",
          "GoldenGraphite.style",
          "Copper.Style",
          "MaterialOxfordBlue.Style",
          "Light.Style",
          "BeigeGreen.Style",
          "MaterialOxfordBlueSE.Style",
          "Win10ModernGreen.Style",
          "RubyGraphite.style",
          "GrayGraphite.Style",
          "CoralCrystal.Style",
          "CoralDark.Style",
          "EmeraldCrystal.Style",
          "EmeraldDark.Style",
          "Diamond.Style",
          "Jet.Style",
          "Radiant.Style",
          "Sterling.Style",
          "Vapor.Style",
          "Transparent.Style",
          "Blue.Style",
          "Gray.Style",
          "Green.Style",
          "Purple.Style",
          "Modern.Style",
          "Calypso.Style",
          "PuertoRico.Style",
          "Stellar.Style",
          "WedgewoodLight.Style"};
}

QRgb gridTextColour(int i) {
  struct Range {
    int first, last;
    QRgb colour;
  };
  // Positions without a rule of their own (30, 33, 35) get white, like the dark styles.
  static constexpr Range kRanges[] = {
      {0, 4, 0xFFFFFFFF},   {5, 7, 0xFF0000FF},   {8, 8, 0xFFFFA500},   {9, 11, 0xFF000000},
      {12, 12, 0xFF708090}, {13, 13, 0xFF4169E1}, {14, 14, 0xFFBC8F8F}, {15, 15, 0xFFFA8072},
      {16, 16, 0xFF8A2BE2}, {17, 17, 0xFFF0FBFF}, {18, 21, 0xFF000000}, {22, 22, 0xFF0000FF},
      {23, 23, 0xFF008000}, {24, 24, 0xFF808080}, {25, 25, 0xFFF0FBFF}, {26, 29, 0xFFFFA500},
      {31, 31, 0xFFFFFFFF}, {32, 32, 0xFF008000}, {34, 34, 0xFF000080}};
  if (i < 5) return 0xFFFFFFFF;
  for (const Range& r : kRanges)
    if (i >= r.first && i <= r.last) return r.colour;
  return 0xFFFFFFFF;
}

double contrastRatio(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableGridText(QRgb wanted, const QColor& background, const QColor& sheetText) {
  // The grid colours were picked for the original styles' grid backgrounds; several of our
  // sheets paint grids differently, where the colour would vanish (white on white under Air).
  const QColor colour = QColor::fromRgba(wanted);
  if (contrastRatio(colour, background) >= kReadableContrast) return colour;
  return sheetText;
}

namespace {

// The colour a property has in the sheet's plain "QPushButton { ... }" block (invalid if none).
QColor buttonColour(const QString& sheet, const QString& property) {
  static const QRegularExpression block(QStringLiteral(R"((?:^|\}|,)\s*QPushButton\s*\{([^}]*)\})"));
  const QRegularExpressionMatch m = block.match(sheet);
  if (!m.hasMatch()) return {};
  const QRegularExpression value(QStringLiteral(R"((?:^|[;\s])%1\s*:\s*([^;]+);)")
                                     .arg(QRegularExpression::escape(property)));
  const QRegularExpressionMatch v = value.match(m.captured(1));
  return v.hasMatch() ? QColor(v.captured(1).trimmed()) : QColor();
}

}  // namespace

QString withReadableDisabledButtons(const QString& sheet) {
  const QColor text = buttonColour(sheet, QStringLiteral("color"));
  const QColor back = buttonColour(sheet, QStringLiteral("background-color"));
  if (!text.isValid() || !back.isValid()) return sheet;
  // Halfway would still read, but a little nearer the text keeps small captions legible while
  // the button plainly looks off.
  auto mix = [](int t, int b) { return (t * 3 + b * 2) / 5; };
  const QColor muted(mix(text.red(), back.red()), mix(text.green(), back.green()),
                     mix(text.blue(), back.blue()));
  // Appended last so it wins over the sheet's own rule, which paints captions in the
  // background colour in several styles.
  return sheet + QStringLiteral("\nQPushButton:disabled { color: %1; }\n").arg(muted.name());
}

bool applyStyleFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QString sheet = withReadableDisabledButtons(QString::fromUtf8(file.readAll()));
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    app->setStyleSheet(sheet);
    return true;
  }
  return false;
}

}  // namespace brontel
