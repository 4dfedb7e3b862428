#pragma once
#include <QByteArray>
#include <QString>
#include <atomic>
#include <curl/curl.h>
#include <functional>
#include <stdexcept>

namespace net {

// How every transfer of a session checks its peer. Peer and host checks cannot be turned off;
// extraCaFile (PEM) adds a private authority to the system's store, nothing replaces it.
struct TlsSettings {
  QString extraCaFile;
};

// A failed step of a job: the text the user is shown (libcurl's or the server's words, never a
// credential), and whether it failed because Stop was pressed.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message, bool stopped = false)
      : std::runtime_error(message.toStdString()), stopped_(stopped) {}
  QString message() const { return QString::fromStdString(what()); }
  bool stopped() const { return stopped_; }

 private:
  bool stopped_;
};

// The session's libcurl handle as a job sees it on the worker thread. One handle lives for the
// session, so a protocol that keeps state on its connection (POP3 deletions) keeps it from one
// job to the next until close().
class Transfer {
 public:
  using Progress = std::function<void(qint64 done, qint64 total)>;

  // How long close() waits for each connection's answer to the protocol's goodbye (QUIT): a
  // server that stops answering cannot hold a closing window longer than this.
  static constexpr long kGoodbyeWaitSeconds = 4;

  Transfer() = default;
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Starts a new request: every option back to the safe defaults, live connections kept.
  // Throws Error when the extra CA file cannot be read.
  CURL* prepare();
  // Runs the prepared request; throws Error with the reason when it fails or was stopped.
  void perform();
  // Ends every connection politely (POP3 QUIT, SMTP QUIT), waiting at most kGoodbyeWaitSeconds
  // for each answer, and forgets the handle.
  void close();
  bool hasHandle() const { return curl_ != nullptr; }

  // The server's last refusal line (4xx/5xx, -ERR) of the last request, as it sent it.
  QString lastServerReply() const { return lastReply_; }
  // How the last request ended in libcurl's terms, for callers that explain it in their words.
  CURLcode lastResult() const { return result_; }

  // Set by the session before each job.
  void setTls(const TlsSettings& tls) { tls_ = tls; }
  void setStopCheck(std::function<bool()> stopped) { stopped_ = std::move(stopped); }
  // The session's check, for a job that adds limits of its own to it.
  const std::function<bool()>& stopCheck() const { return stopped_; }
  void setProgress(Progress progress) { progress_ = std::move(progress); }

  // A body collected in memory (CURLOPT_WRITEFUNCTION target).
  static size_t appendTo(char* data, size_t size, size_t count, void* buffer);

 private:
  static constexpr int kStopCheckMs = 100;
  // Runs the prepared request on the multi handle; true when Stop ended it (result_ unset).
  bool run();
  static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                        curl_off_t ulNow);
  static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);

  CURL* curl_ = nullptr;
  // Our own multi handle holds the live connections between requests, so close() can give
  // the goodbye its own time limit (see close()).
  CURLM* multi_ = nullptr;
  CURLcode result_ = CURLE_OK;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  TlsSettings tls_;
  std::function<bool()> stopped_;
  Progress progress_;
  QByteArray replyLine_;
  QString lastReply_;
};

}  // namespace net
