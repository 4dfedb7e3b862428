// Finding an attachment that a view before saved already, under its own name or a numbered one.
#include <QDir>
#include <QFile>

#include <algorithm>
#include <utility>

#include "platform/archive/SafeName.h"
#include "platform/mail/MailFiles.h"

namespace mail {

namespace {

// The number of a numbered form of name ("report-2.pdf" of "report.pdf": 2), 1 for the name
// itself, 0 for any other name; the same forms freeFileName hands out.
int copyNumber(const QString& name, const QString& candidate) {
  if (candidate == name) return 1;
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString stem = dot < 0 ? name : name.left(dot);
  const QString ext = dot < 0 ? QString() : name.mid(dot);
  if (candidate.size() < stem.size() + ext.size() + 2 || !candidate.startsWith(stem) ||
      !candidate.endsWith(ext) || candidate[stem.size()] != u'-')
    return 0;
  const QString digits = candidate.mid(stem.size() + 1, candidate.size() - stem.size() - 1 -
                                                            ext.size());
  if (digits.isEmpty() || digits.startsWith(u'0') || digits.size() > 9) return 0;
  for (const QChar c : digits)
    if (c < u'0' || c > u'9') return 0;
  const int n = digits.toInt();
  return n >= 2 ? n : 0;
}

bool holdsBytes(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.size() == data.size() && file.open(QIODevice::ReadOnly) && file.readAll() == data;
}

}  // namespace

QString savedCopyName(const QString& folder, const Attachment& attachment) {
  const QString name = receivedFileName(attachment.name);
  if (!archive::isSafeFileName(name)) return QString();
  std::vector<std::pair<int, QString>> copies;
  const QDir dir(folder);
  for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (const int n = copyNumber(name, entry); n > 0) copies.emplace_back(n, entry);
  std::sort(copies.begin(), copies.end());
  for (const auto& [n, entry] : copies) {
    QString path;
    if (!archive::safeChildPath(folder, entry, false, &path)) continue;
    if (holdsBytes(path, attachment.data)) return entry;
  }
  return QString();
}

}  // namespace mail
