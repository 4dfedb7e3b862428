#pragma once

class QLineEdit;

namespace ui {

// A box the program fills with a proposal (the last name used, a numbered name): until the
// user changes it, entering the box by any way (click, Tab, focus given) selects the whole
// text, so that typing replaces the proposal instead of being added to it.
void selectProposalOnEntry(QLineEdit* edit);

}  // namespace ui
