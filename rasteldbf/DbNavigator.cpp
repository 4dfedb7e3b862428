/*
 * Builds a row of ten equal tool buttons from a static table and turns a press on one into the
 * single signal clicked(Button). It keeps no record state: its owner reacts to the signal and
 * calls setEnabled.
 */
#include "rasteldbf/DbNavigator.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace rasteldbf {

namespace {
struct ButtonSpec {
  const char* name;
  const char* glyph;
  const char* hint;
};
// Indexed by the Button enum, so the rows must keep the enum's order: Insert is 4, and kButtons[4]
// is nbInsert.
constexpr ButtonSpec kButtons[DbNavigator::Count] = {
    {"nbFirst", "|◀", "First record"},  {"nbPrior", "◀", "Prior record"},
    {"nbNext", "▶", "Next record"},     {"nbLast", "▶|", "Last record"},
    {"nbInsert", "+", "Insert record"}, {"nbDelete", "−", "Delete record"},
    {"nbEdit", "▲", "Edit record"},     {"nbPost", "✓", "Post edit"},
    {"nbCancel", "✕", "Cancel edit"},   {"nbRefresh", "↻", "Refresh data"},
};
}  // namespace

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DBNavigator1"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < Count; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(kButtons[i].name));
    b->setText(QString::fromUtf8(kButtons[i].glyph));
    b->setToolTip(QString::fromLatin1(kButtons[i].hint));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setAutoRaise(false);
    const auto which = Button(i);
    connect(b, &QToolButton::clicked, this, [this, which] { emit clicked(which); });
    layout->addWidget(b);
    buttons_[i] = b;
  }
}

// Hides QWidget::setEnabled(bool) for calls through this class; b must be below Count, since it
// indexes buttons_ unchecked.
void DbNavigator::setEnabled(Button b, bool enabled) { buttons_[b]->setEnabled(enabled); }

}  // namespace rasteldbf
