#pragma once
#include <QByteArray>
#include <QTextDocument>

namespace richtext {

// A document that loads nothing its text names: a web page or a file in the editor's own format
// may point at remote or local pictures and style sheets, and showing it must never reach out for
// them. Only pictures carried inside the text ("data:" addresses) are shown.
class ClosedDocument : public QTextDocument {
 public:
  using QTextDocument::QTextDocument;

 protected:
  QVariant loadResource(int type, const QUrl& name) override;
};

// The editor's own format (".RTE"): the document as rich-text HTML in UTF-8. It keeps every
// character format and paragraph setting the editor has.
QByteArray writeOwnFormat(const QTextDocument& doc);
void readOwnFormat(const QByteArray& bytes, QTextDocument* doc);

}  // namespace richtext
