/*
 * Moves the e-mail page between reading, composing and sent by rewriting a few public strings that
 * the page then shows. sendClicked changes nothing and only names the step that is due; the caller
 * answers with beginNew, with its own sending followed by sent, or with backToReading. The flag
 * set by beginReply or beginForward has to last until sent reads it, because it decides which mode
 * follows.
 */
#include "brontel/share/mail/ComposeState.h"

namespace brontel {

ComposeState::SendAction ComposeState::sendClicked() const {
  if (EMAIL_MODE == QLatin1String("R")) return SendAction::BeginNew;
  if (EMAIL_MODE == QLatin1String("N")) return SendAction::Send;
  if (EMAIL_MODE == QLatin1String("S")) return SendAction::BackToReading;
  return SendAction::Repaint;
}

void ComposeState::beginNew() {
  REPLYFORWRD_FLG.clear();
  buttonCaption = QStringLiteral("Send");
  EMAIL_MODE = QStringLiteral("N");
  modeLine = QStringLiteral(" - Compose New - ");
}

void ComposeState::sent() {
  buttonCaption = QStringLiteral("Send");
  EMAIL_MODE = QStringLiteral("S");
  // A new message stays in "S", where the next click gives BackToReading; a reply or forward
  // replaces that with "R".
  if (REPLYFORWRD_FLG.isEmpty()) {
    modeLine = QStringLiteral(" - New Message Sent - ");
  } else if (REPLYFORWRD_FLG == QLatin1String("R")) {
    modeLine = QStringLiteral(" - Reply Message Sent - ");
    EMAIL_MODE = QStringLiteral("R");
  } else if (REPLYFORWRD_FLG == QLatin1String("F")) {
    modeLine = QStringLiteral(" - Forward Message Sent - ");
    EMAIL_MODE = QStringLiteral("R");
  }
}

void ComposeState::backToReading() {
  REPLYFORWRD_FLG.clear();
  EMAIL_MODE = QStringLiteral("R");
  buttonCaption = QStringLiteral("New");
  modeLine = QStringLiteral(" - Receive Mode - ");
}

bool ComposeState::beginReply() {
  // Refusing outside "R" keeps a draft's flag and mode line as they are.
  if (EMAIL_MODE != QLatin1String("R")) return false;
  buttonCaption = QStringLiteral("Send");
  EMAIL_MODE = QStringLiteral("N");
  modeLine = QStringLiteral(" - Compose Reply - ");
  REPLYFORWRD_FLG = QStringLiteral("R");
  return true;
}

bool ComposeState::beginForward() {
  if (EMAIL_MODE != QLatin1String("R")) return false;
  buttonCaption = QStringLiteral("Send");
  EMAIL_MODE = QStringLiteral("N");
  modeLine = QStringLiteral(" - Forward Message - ");
  REPLYFORWRD_FLG = QStringLiteral("F");
  return true;
}

}  // namespace brontel
