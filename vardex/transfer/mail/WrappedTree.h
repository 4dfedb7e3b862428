#pragma once
class QTreeWidget;

namespace vardex::mail {

// Lets the message tree's lines wrap inside the pane ("Sender <address> | subject | number" is
// wider than the pane at the window's default size): the column keeps the pane's width and each
// row is as tall as its wrapped text.
void wrapTreeLines(QTreeWidget* tree);

}  // namespace vardex::mail
