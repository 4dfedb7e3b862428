/*
 * Decides which addresses the web view may open and what a page may load, as plain functions of
 * the URLs without any state. The main concern is a page from a local file, which must not reach
 * the network by itself.
 */
#include "platform/webview/WebPolicy.h"

#include <QDir>

namespace webview {

QUrl normalizeAddress(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.startsWith(u'/')) return QUrl::fromLocalFile(QDir::cleanPath(trimmed));
  return QUrl::fromUserInput(trimmed);
}

bool isFollowable(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"file");
}

bool isLocal(const QUrl& url) { return url.scheme().compare(u"file", Qt::CaseInsensitive) == 0; }

namespace {

// Resources that never leave the machine: the page itself, inline data and the engine's own.
bool staysLocal(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == u"file" || scheme == u"data" || scheme == u"blob" || scheme == u"about" ||
         scheme == u"qrc" || scheme.isEmpty();
}

}  // namespace

bool mayFetch(const QUrl& page, const QUrl& resource) {
  if (!isLocal(page)) return true;
  return staysLocal(resource);
}

bool mayScriptRead(const QUrl& page, const QUrl& resource) {
  if (!isLocal(page)) return mayFetch(page, resource);
  // Not even file: passes here, though mayFetch allows it for display.
  const QString scheme = resource.scheme().toLower();
  return scheme == u"data" || scheme == u"blob";
}

bool mayNavigate(const QUrl& from, const QUrl& to, NavigationCause cause, bool mainFrame) {
  if (!mainFrame) {
    // Frames of a page: what the page may fetch, plus empty frames.
    const QString scheme = to.scheme().toLower();
    if (scheme == u"about" || scheme == u"data") return true;
    return isFollowable(to) && mayFetch(from, to);
  }
  if (!isFollowable(to)) return false;
  // Leaving a local page for the web takes a typed address, a clicked link or a history step; a
  // redirect or a submitted form is refused.
  if (isLocal(from) && !isLocal(to)) {
    return cause == NavigationCause::Typed || cause == NavigationCause::LinkClicked ||
           cause == NavigationCause::BackForward;
  }
  return true;
}

}  // namespace webview
