#include "platform/curl/Transfer.h"

#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace net {

namespace {

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The system's hashed certificate folder; with an extra CA file libcurl takes both.
constexpr const char* kSystemCaPath = "/etc/ssl/certs";

}  // namespace

Transfer::~Transfer() { close(); }

CURL* Transfer::prepare() {
  globalInit();
  if (!multi_) {
    multi_ = curl_multi_init();
    if (!multi_) throw Error(QStringLiteral("The network library could not start."));
  }
  if (!curl_) {
    curl_ = curl_easy_init();
    if (!curl_) throw Error(QStringLiteral("The network library could not start."));
  } else {
    curl_easy_reset(curl_);  // keeps live connections, drops every option
  }
  errorBuffer_[0] = 0;
  lastReply_.clear();
  replyLine_.clear();
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 30L);
  // A peer that stops answering fails the job instead of holding the queue forever.
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
  curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
  // The debug hook only keeps the server's reply lines in memory for error messages; nothing
  // is printed, and what we send (credentials included) is never looked at.
  curl_easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, &Transfer::onDebug);
  curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(curl_, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl_, CURLOPT_STDERR, nullptr);
  if (!tls_.extraCaFile.isEmpty()) {
    const QFileInfo ca(tls_.extraCaFile);
    if (!ca.isFile() || !ca.isReadable())
      throw Error(QStringLiteral("The extra certificate authority file \"%1\" cannot be read.")
                      .arg(tls_.extraCaFile));
    const QByteArray file = QFile::encodeName(ca.absoluteFilePath());
    curl_easy_setopt(curl_, CURLOPT_CAINFO, file.constData());  // copied by libcurl
    curl_easy_setopt(curl_, CURLOPT_CAPATH, kSystemCaPath);
  }
  return curl_;
}

void Transfer::perform() {
  if (!curl_ || !multi_) throw Error(QStringLiteral("No request was prepared."));
  const bool stopped = run();
  if (!replyLine_.isEmpty()) lastReply_ = QString::fromUtf8(replyLine_).trimmed();
  if (stopped) throw Error(QStringLiteral("Stopped."), true);
  if (result_ == CURLE_OK) return;
  if (result_ == CURLE_ABORTED_BY_CALLBACK && stopped_ && stopped_())
    throw Error(QStringLiteral("Stopped."), true);
  QString text = errorBuffer_[0] ? QString::fromUtf8(errorBuffer_).trimmed()
                                 : QString::fromUtf8(curl_easy_strerror(result_));
  if (!lastReply_.isEmpty() && !text.contains(lastReply_))
    text += QStringLiteral("\nThe server said: ") + lastReply_;
  throw Error(text);
}

bool Transfer::run() {
  result_ = CURLE_OK;
  if (const CURLMcode mc = curl_multi_add_handle(multi_, curl_); mc != CURLM_OK) {
    result_ = CURLE_FAILED_INIT;
    std::snprintf(errorBuffer_, sizeof errorBuffer_, "%s", curl_multi_strerror(mc));
    return false;
  }
  bool stopped = false;
  int running = 1;
  for (;;) {
    const CURLMcode mc = curl_multi_perform(multi_, &running);
    if (mc != CURLM_OK) {
      result_ = CURLE_FAILED_INIT;
      std::snprintf(errorBuffer_, sizeof errorBuffer_, "%s", curl_multi_strerror(mc));
      break;
    }
    if (!running) {
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl_)
          result_ = message->data.result;
      break;
    }
    // Checked here as well as in the progress callback, which libcurl does not call in every
    // state; taking the handle out mid-request drops its connection without a goodbye.
    if (stopped_ && stopped_()) {
      stopped = true;
      break;
    }
    curl_multi_poll(multi_, nullptr, 0, kStopCheckMs, nullptr);
  }
  curl_multi_remove_handle(multi_, curl_);
  return stopped;
}

void Transfer::close() {
  if (curl_) {
    // libcurl says goodbye on the multi handle's own closing handle, which takes its answer
    // time limit from the last handle added: so the limit is set on ours and handed over by
    // adding it once more, without a request.
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, nullptr);
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, kGoodbyeWaitSeconds);
    if (multi_ && curl_multi_add_handle(multi_, curl_) == CURLM_OK)
      curl_multi_remove_handle(multi_, curl_);
    curl_easy_cleanup(curl_);
    curl_ = nullptr;
  }
  if (multi_) {
    curl_multi_cleanup(multi_);  // the goodbye on every connection it still holds
    multi_ = nullptr;
  }
}

size_t Transfer::appendTo(char* data, size_t size, size_t count, void* buffer) {
  static_cast<QByteArray*>(buffer)->append(data, qsizetype(size * count));
  return size * count;
}

int Transfer::onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                         curl_off_t ulNow) {
  auto* t = static_cast<Transfer*>(self);
  if (t->stopped_ && t->stopped_()) return 1;
  if (t->progress_) {
    if (ulTotal > 0 || ulNow > 0)
      t->progress_(ulNow, ulTotal);
    else
      t->progress_(dlNow, dlTotal);
  }
  return 0;
}

int Transfer::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
  if (type != CURLINFO_HEADER_IN) return 0;
  auto* t = static_cast<Transfer*>(self);
  QByteArray line(data, qsizetype(size));
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  // Only refusals are kept: SMTP's 4xx and 5xx, POP3's -ERR.
  const bool refusal = line.startsWith("-ERR") ||
                       (line.size() >= 3 && (line[0] == '4' || line[0] == '5') &&
                        std::isdigit(uchar(line[1])) && std::isdigit(uchar(line[2])));
  if (refusal) t->replyLine_ = line.left(400);
  return 0;
}

}  // namespace net
