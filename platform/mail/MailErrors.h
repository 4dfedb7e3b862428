#pragma once
#include <QString>
#include <curl/curl.h>

namespace mail {

// A failed mail step in plain words: what was being done ("listing the messages"), on which
// server, and what went wrong, from how libcurl ended the request and the server's own refusal
// line (empty when it sent none). Never libcurl's own text.
QString plainMailError(CURLcode code, const QString& serverReply, const QString& host, int port,
                       const QString& what);

// A server that offers signing in only by ways a user name and password cannot serve (offered:
// what its EHLO named, e.g. "XOAUTH2").
QString noUsableSignIn(const QString& host, int port, const QString& offered, const QString& what);
// A sign-in by a way the server offers that it neither accepted nor refused (answer: its last
// line, e.g. "250 fine" where "235" means signed in; empty when it said nothing).
QString signInNotAccepted(const QString& host, int port, const QString& answer, const QString& what);
// Whether an EHLO's list of ways to sign in ("PLAIN LOGIN") names one that takes a user name
// and password.
bool offersPasswordSignIn(const QString& offered);

// Whether a failure concerns the connection as a whole (no server, no sign-in, no trust),
// rather than one request on a connection that can be made again.
bool connectionFailure(CURLcode code);

// Whether the server was never reached (no such name, no connection accepted, no name set up).
bool serverUnreachable(CURLcode code);

// "80.0 MB", "12 KB", "512 bytes".
QString sizeText(qint64 bytes);

}  // namespace mail
