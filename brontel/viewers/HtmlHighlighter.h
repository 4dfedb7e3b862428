#pragma once
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace brontel {

// Colours web-page source in the memo: tags, attribute names and values, entities, "<!--" to
// "-->" comments across lines and "//" comments to the end of a line.
class HtmlHighlighter : public QSyntaxHighlighter {
 public:
  explicit HtmlHighlighter(QObject* parent = nullptr);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QTextCharFormat tag_, attribute_, value_, entity_, comment_;
};

}  // namespace brontel
