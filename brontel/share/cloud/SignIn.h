#pragma once
// Signing in to the services. The user sees the service's own page in the "Authorize" window
// (the SignInBrowser seam); Google and Dropbox answer on a listener bound to 127.0.0.1 with an
// OAuth 2 code checked by state and PKCE, Flickr on 127.0.0.1:8880 through OAuth 1.0a, and
// Facebook by sending the browser to its login-success address with the token in the fragment.

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

#include "brontel/share/cloud/TokenStore.h"

class QOAuth1;
class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;

namespace brontel::cloud {

class CloudNetwork;

// Shows a service's sign-in page. watch is told every address the page goes to and returns
// true when it has what it waited for (the browser then closes); closed follows whenever the
// browser goes away (after watch said true, or when the user closed it).
class SignInBrowser {
 public:
  virtual ~SignInBrowser() = default;
  virtual void open(const QUrl& url, std::function<bool(const QUrl&)> watch,
                    std::function<void()> closed) = 0;
  // Ends a sign-in still showing (the caller gave up or got its answer elsewhere).
  virtual void close() = 0;
};

// The browser in use: the "Authorize" window unless a test installed another (not owned).
SignInBrowser& signInBrowser();
void setSignInBrowser(SignInBrowser* browser);
// Installed by the program at start-up: builds the real window (platform/webview).
void setDefaultSignInBrowser(std::function<SignInBrowser*()> make);

struct OAuth2Settings {
  QUrl authorizeUrl;
  QUrl tokenUrl;
  QString clientId;
  QString clientSecret;
  QString scope;
  quint16 port = 0;
  bool offline = false;  // Google: ask for a refresh token
};

using TokensDone = std::function<void(const Tokens& tokens, const QString& error)>;

// One OAuth 2 sign-in at a time with a code, state and PKCE (S256); the listener lives only
// while the sign-in runs.
class OAuth2SignIn : public QObject {
  Q_OBJECT
 public:
  OAuth2SignIn(CloudNetwork& network, QObject* parent = nullptr);
  ~OAuth2SignIn() override;

  void start(const OAuth2Settings& settings, TokensDone done);
  // Gives the sign-in up without an answer.
  void cancel();
  bool running() const { return bool(done_); }
  // A new access token from a refresh token (no browser).
  void refresh(const OAuth2Settings& settings, const QString& refreshToken, TokensDone done);

 private:
  void finish(const Tokens& tokens, const QString& error);

  CloudNetwork& network_;
  QOAuth2AuthorizationCodeFlow* flow_ = nullptr;
  QOAuthHttpServerReplyHandler* listener_ = nullptr;
  TokensDone done_;
};

// Facebook's sign-in: the dialog address with the login-success address as redirect; the
// token comes back in that address's fragment.
class ImplicitSignIn : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void start(const QUrl& dialogUrl, const QUrl& successUrl, const QString& appId,
             const QString& scope, TokensDone done);
  void cancel() { done_ = nullptr; }
  bool running() const { return bool(done_); }

 private:
  TokensDone done_;
  QString state_;
};

struct OAuth1Settings {
  QString baseUrl;  // request_token, authorize, access_token below it
  QString apiKey;
  QString secret;
  quint16 port = 8880;
};

// Flickr's OAuth 1.0a sign-in (HMAC-SHA1), its callback on 127.0.0.1 only.
class OAuth1SignIn : public QObject {
  Q_OBJECT
 public:
  OAuth1SignIn(CloudNetwork& network, QObject* parent = nullptr);
  ~OAuth1SignIn() override;
  void start(const OAuth1Settings& settings, TokensDone done);
  // Gives the sign-in up without an answer.
  void cancel();
  bool running() const { return bool(done_); }

 private:
  void finish(const Tokens& tokens, const QString& error);

  CloudNetwork& network_;
  QOAuth1* flow_ = nullptr;
  QOAuthHttpServerReplyHandler* listener_ = nullptr;
  TokensDone done_;
};

// A random text for state and PKCE verifiers (unreserved characters only).
QByteArray randomText(int bytes);
// The PKCE S256 challenge of a verifier.
QByteArray pkceChallenge(const QByteArray& verifier);

}  // namespace brontel::cloud
