#pragma once
#include <QString>
#include <QUrl>

namespace webview {

// What the web view may do, as plain rules the engine's hooks ask.

// A typed address or path as a URL: "www.example.com" becomes "http://www.example.com", an
// absolute path a file URL.
QUrl normalizeAddress(const QString& text);

// Addresses the view follows: http, https and file. Nothing else (ftp, javascript:, custom
// schemes that hand over to other programs) is opened.
bool isFollowable(const QUrl& url);

// A page loaded from a local file.
bool isLocal(const QUrl& url);

// Whether a page (its first-party address) may fetch a resource: local pages may not reach
// remote addresses (a local page's script must not send local content out).
bool mayFetch(const QUrl& page, const QUrl& resource);

// Whether a page's script may read a resource (XMLHttpRequest, fetch): a local page's script
// reads no file at all, since whatever it reads it could put into a link and send out.
bool mayScriptRead(const QUrl& page, const QUrl& resource);

// How a navigation came about, for the rule below.
enum class NavigationCause { Typed, LinkClicked, BackForward, Reload, FormSubmitted, Redirect, Other };

// Whether the main frame may leave `from` for `to`: only followable addresses, and from a local
// page a remote address only by the user's own hand (a typed address, a clicked link, back and
// forward), never by script, form or redirect.
bool mayNavigate(const QUrl& from, const QUrl& to, NavigationCause cause, bool mainFrame);

}  // namespace webview
