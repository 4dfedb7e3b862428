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

// The colour a property has in the sheet's first block for selector (a plain "QPushButton { ... }"
// or the list "QLineEdit, ... QSpinBox { ... }"); invalid if none.
QColor blockColour(const QString& sheet, const QString& selector, const QString& property) {
  const QRegularExpression block(QStringLiteral(R"((?:^|\}|,|\*/)\s*%1\s*\{([^}]*)\})").arg(selector));
  const QRegularExpressionMatch m = block.match(sheet);
  if (!m.hasMatch()) return {};
  const QRegularExpression value(QStringLiteral(R"((?:^|[;\s])%1\s*:\s*([^;]+);)")
                                     .arg(QRegularExpression::escape(property)));
  const QRegularExpressionMatch v = value.match(m.captured(1));
  return v.hasMatch() ? QColor(v.captured(1).trimmed()) : QColor();
}

QColor buttonColour(const QString& sheet, const QString& property) {
  return blockColour(sheet, QStringLiteral("QPushButton"), property);
}

QColor mixed(const QColor& a, const QColor& b) {
  return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

}  // namespace

QString withVisibleIndicators(const QString& sheet) {
  const QColor text = blockColour(sheet, QStringLiteral("QWidget"), QStringLiteral("color"));
  const QString fields = QStringLiteral(R"(QLineEdit[^{]*QSpinBox)");
  const QColor field = blockColour(sheet, fields, QStringLiteral("background-color"));
  const QColor fieldText = blockColour(sheet, fields, QStringLiteral("color"));
  if (!text.isValid() || !field.isValid() || !fieldText.isValid()) return sheet;
  // The platform style outlines an unchecked box and a spin box's arrows in a shade of the
  // background, which vanishes on dark styles: the outline and arrows take the text colour.
  const QString t = text.name(), f = field.name(), ft = fieldText.name();
  const QString off = mixed(text, field).name();
  // A checked box shows a square inside its outline, a chosen radio button a dot; the arrows are
  // triangles cut from a conical gradient around their tips.
  return sheet + QStringLiteral(
      "\nQCheckBox::indicator, QRadioButton::indicator, QGroupBox::indicator {"
      " width: 12px; height: 12px; border: 1px solid %1; background-color: %2; }"
      "\nQRadioButton::indicator { border-radius: 7px; }"
      "\nQCheckBox::indicator:checked, QGroupBox::indicator:checked {"
      " width: 6px; height: 6px; padding: 3px; background-color: %1; background-clip: content; }"
      "\nQCheckBox::indicator:indeterminate { background-color: %4; }"
      "\nQRadioButton::indicator:checked {"
      " background-color: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %1,"
      " stop:0.5 %1, stop:0.6 %2, stop:1 %2); }"
      "\nQCheckBox::indicator:disabled, QRadioButton::indicator:disabled,"
      " QGroupBox::indicator:disabled { border-color: %4; }"
      "\nQSpinBox::up-arrow, QDoubleSpinBox::up-arrow { width: 9px; height: 5px;"
      " background: qconicalgradient(cx:0.5, cy:0, angle:0, stop:0 transparent, stop:0.67 transparent,"
      " stop:0.675 %3, stop:0.825 %3, stop:0.83 transparent, stop:1 transparent); }"
      "\nQSpinBox::down-arrow, QDoubleSpinBox::down-arrow { width: 9px; height: 5px;"
      " background: qconicalgradient(cx:0.5, cy:1, angle:0, stop:0 transparent, stop:0.17 transparent,"
      " stop:0.175 %3, stop:0.325 %3, stop:0.33 transparent, stop:1 transparent); }\n")
      .arg(t, f, ft, off);
}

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
  const QString sheet =
      withVisibleIndicators(withReadableDisabledButtons(QString::fromUtf8(file.readAll())));
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    app->setStyleSheet(sheet);
    return true;
  }
  return false;
}

}  // namespace brontel
