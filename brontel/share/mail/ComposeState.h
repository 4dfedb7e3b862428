#pragma once
#include <QString>

namespace brontel {

// The e-mail page's modes: "R" reading, "N" composing, "S" a new message sent; and what is
// being composed: "" new, "R" a reply, "F" a forward. One button reads "New" or "Send"; the
// mode line tells the state. Plain state: the page applies what it says to its widgets.
class ComposeState {
 public:
  enum class SendAction { BeginNew, Send, BackToReading, Repaint };

  QString EMAIL_MODE = QStringLiteral("R");
  QString REPLYFORWRD_FLG;
  QString modeLine = QStringLiteral(" - Receive Mode - ");
  QString buttonCaption = QStringLiteral("New");

  // What a click of "New"/"Send" does in the current mode.
  SendAction sendClicked() const;

  void beginNew();
  void sent();            // after a successful send
  void backToReading();
  // "Reply"/"Forward": true when they began a composition (only in mode "R").
  bool beginReply();
  bool beginForward();
  void received() { REPLYFORWRD_FLG.clear(); }
};

}  // namespace brontel
