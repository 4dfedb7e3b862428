#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

namespace brontel {

// The style files the options dialog offers, in list order (the position picks the grid colour).
QStringList styleNames();

// Text colour of the grids and lists for the style at a list position (-1: none selected).
QRgb gridTextColour(int styleIndex);

// WCAG contrast ratio of two colours (1 for equal colours, 21 for black on white).
double contrastRatio(const QColor& a, const QColor& b);

// Lowest contrast at which grid text still reads at the grids' small type size.
inline constexpr double kReadableContrast = 3.0;

// The text colour a grid shows: the style's grid colour where it reads on the grid's
// background, otherwise the text colour the style sheet gives the grid.
QColor readableGridText(QRgb wanted, const QColor& background, const QColor& sheetText);

// The sheet with a last rule that keeps a disabled button's caption readable: its colour lies
// between the button's text and background colours. A sheet without both colours is unchanged.
QString withReadableDisabledButtons(const QString& sheet);

// The sheet with last rules that draw check boxes, radio buttons and spin-box arrows in the
// sheet's text colour, so that an unchecked one shows on any background. A sheet without the
// plain QWidget block and the entry fields' block is unchanged.
QString withVisibleIndicators(const QString& sheet);

// Applies the style sheet at path to the whole program. A missing or unreadable file changes
// nothing and returns false.
bool applyStyleFile(const QString& path);

}  // namespace brontel
