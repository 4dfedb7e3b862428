/*
 * Converts table text to and from a numbered code page, and words the message for text that does
 * not fit. The constructor settles whether a converter is held; without one, decode and encode
 * handle ASCII alone. The unfit character that encode reports is what refusal expects, an empty
 * one included.
 */
#include "platform/foreignread/ParadoxText.h"

#include <QList>

#include "platform/dbf/CodePage.h"

namespace foreignread {

ParadoxCodePage::ParadoxCodePage(int number) : number_(number) {
  // Zero or a negative number leaves known_ null, so the ASCII rules apply.
  if (number <= 0) return;
  const QByteArray name = "CP" + QByteArray::number(number);
  auto page = std::make_unique<dbf::CodePage>(name);
  // dbf::CodePage stands in Windows-1252 for a page iconv lacks; here that would write the
  // table's texts in a code page it is not in.
  if (page->name() == name) known_ = std::move(page);
}

ParadoxCodePage::~ParadoxCodePage() = default;

QString ParadoxCodePage::decode(const char* data, int size) const {
  if (known_) return known_->decode(data, size);
  QString text(size, Qt::Uninitialized);
  for (int i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    text[i] = c < 0x80 ? QChar(c) : QChar(QChar::ReplacementCharacter);
  }
  return text;
}

bool ParadoxCodePage::encode(const QString& text, QByteArray* out, QString* unfit) const {
  if (known_ && known_->encode(text, out)) return true;
  // Which character it is, for the refusal.
  for (const uint code : text.toUcs4()) {
    const char32_t c = code;
    const QString one = QString::fromUcs4(&c, 1);
    QByteArray bytes;
    // Code points are tried one by one, so a surrogate pair counts as a single character and is
    // reported whole.
    if (known_ ? !known_->encode(one, &bytes) : c >= 0x80) {
      *unfit = one;
      return false;
    }
  }
  // Each character fits alone yet the whole text did not: no single one can be named, and
  // refusal() words that case without it.
  if (known_) {
    *unfit = QString();
    return false;
  }
  *out = text.toLatin1();
  return true;
}

QString ParadoxCodePage::displayName() const {
  return known_ ? known_->displayName() : QString::number(number_);
}

QString ParadoxCodePage::refusal(const QString& field, const QString& unfit) const {
  if (unfit.isEmpty())
    return QStringLiteral("%1 cannot hold this text: code page %2 has no bytes for it.").arg(field, displayName());
  // At least four hex digits: é gives U+00E9.
  const QString code = QStringLiteral("U+%1").arg(unfit.toUcs4().value(0), 4, 16, QLatin1Char('0')).toUpper();
  if (!known_)
    return QStringLiteral("%1 cannot hold \"%2\" (%3): the table's code page (%4) is not known here, so only "
                          "ASCII characters can be written.")
        .arg(field, unfit, code, displayName());
  return QStringLiteral("%1 cannot hold \"%2\" (%3): the table's code page (%4) has no such character.")
      .arg(field, unfit, code, displayName());
}

}  // namespace foreignread
