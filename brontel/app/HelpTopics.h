#pragma once
#include <QStringList>

class QTextEdit;

#include "brontel/app/SharedState.h"

namespace brontel {

// Lines of a text, 0-based, both ends included.
struct LineRange {
  int first = 0;
  int last = -1;
};

// The help text (one block of lines per topic) and the topics' line ranges, 1 to 18.
QStringList helpTextLines();
LineRange helpTopicRange(int topic);
int helpTopicCount();
// The contents list, in order; item i shows topic contentsTopic(i).
QStringList helpContents();
int contentsTopic(int item);

// Blocks of the help or quick-start text that do not fit their line range (they would be cut);
// empty when the texts are sound.
QStringList helpTextProblems();

// The quick-start text and its pages, 1 to 10.
QStringList quickStartLines();
LineRange quickStartPageRange(int page);
int quickStartPageCount();

// The topic for a Help request: by the active tab (its position in the tab control), then by
// the help-topic flags in their order (the last set one wins). Clears the flags that only one
// request may use.
int PickHelpTopic(int activeTab, SharedState& state);

// The lines of a range, cut to the text.
QStringList linesOf(const QStringList& text, LineRange range);

// Shows lines in a text box, each centred.
void showCentredLines(QTextEdit* box, const QStringList& lines);

}  // namespace brontel
