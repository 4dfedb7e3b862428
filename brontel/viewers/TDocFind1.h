#pragma once
#include <QDialog>

class QLineEdit;

namespace brontel {

struct SharedState;

// "Find Text in Document or Text Files": asks for the text to find. Showing it marks the search
// as cancelled and restarts it at the top; only OK clears CANCEL_FLG, so any other way of
// closing counts as a cancel. Edit1 keeps the text of the last search.
class TDocFind1 : public QDialog {
  Q_OBJECT
 public:
  explicit TDocFind1(SharedState& state, QWidget* parent = nullptr);

  // Runs when the prompt is about to show.
  void FormShow();

 public slots:
  void OKBtnClick();
  void CancelBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  SharedState& state_;
  QLineEdit* Edit1_;
};

// The 1-based position where text first occurs in within at or after start; 0 when it does not
// (also when within is shorter than start). Exact, case-sensitive; an empty text occurs at start.
int findFrom(const QString& within, int start, const QString& text);

}  // namespace brontel
