#pragma once
#include <QList>
#include <QPair>
#include <QString>

namespace media {

// How one source is opened: the address handed to FFmpeg, the protocols it may use and the
// options from the user's option text. Which protocols are allowed follows from the source, never
// from the option text, so a playlist or a typed option cannot make a web stream read local files.
struct SourcePlan {
  QString url;
  bool remote = false;
  QString protocolWhitelist;
  QList<QPair<QString, QString>> options;
  QString error;  // not empty: the source cannot be opened
};

inline constexpr const char* kLocalProtocols = "file";
inline constexpr const char* kWebProtocols = "http,https,tcp,tls,crypto";

// `optionText` holds key=value pairs separated by ':' or line breaks.
SourcePlan planSource(const QString& source, const QString& optionText);

}  // namespace media
