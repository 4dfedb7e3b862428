#pragma once
#include <QString>
#include <QUrl>

namespace webfetch {

// Why an address may not be fetched (empty when it may): only http and https with a host.
// Nothing is sent for a refused address.
QString refusalReason(const QUrl& url);

// The file name an address's content goes under: the last path segment without query or
// fragment, percent-decoded once. A segment that is no harmless file name (empty, "..",
// control characters, a "/" after decoding) gives "web" plus its extension, when that is a
// plain one. Text without "/" is taken whole (less query and fragment).
QString fileNameFromAddress(const QString& address);

// The lower-case extension with its dot of the address's last path segment (".jpg"), ignoring
// query and fragment; empty when there is none.
QString extensionOfAddress(const QString& address);

}  // namespace webfetch
