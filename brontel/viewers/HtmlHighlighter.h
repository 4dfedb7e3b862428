#pragma once
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace brontel {

// Colours web-page source in the memo: tags, attribute names and values, entities, "<!--" to
// "-->" comments across lines and "//" comments to the end of a line.
// Each kind keeps its hue on any background: made lighter or darker until it stands out from the
// editor's background as body text must (a contrast of at least 4.5 to 1), so the source stays
// readable under dark styles as under light ones.
class HtmlHighlighter : public QSyntaxHighlighter {
 public:
  explicit HtmlHighlighter(QObject* parent = nullptr);

  // Takes the colours for editor's background, now and whenever its style or palette changes.
  void followBackgroundOf(QWidget* editor);
  void setBackground(const QColor& background);

  // The contrast each kind keeps to the background: what body text needs, more than the grids'.
  static constexpr double kSourceContrast = 4.5;

 protected:
  void highlightBlock(const QString& text) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTextCharFormat tag_, attribute_, value_, entity_, comment_;
  QWidget* editor_ = nullptr;
  QColor background_;
};

}  // namespace brontel
