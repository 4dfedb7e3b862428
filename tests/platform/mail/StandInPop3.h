#pragma once
// A small POP3 server on loopback for mailboxes no real server would hold: a message whose
// headers never end, one that stalls halfway, one the server refuses, among good ones. Every
// connection is served on a thread of its own with plain blocking sockets, so the test's own
// event loop is free to wait on the program.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace mail_servers {

class StandInPop3 {
 public:
  // Held: a good message whose headers and body are sent only once release() was called.
  enum class Kind { Good, Endless, Stalled, Refused, Held };
  struct Entry {
    Entry(Kind k, QByteArray m, qint64 size = 0, QByteArray as = {}, QByteArray id = {})
        : kind(k), message(std::move(m)), listedSize(size), listedAs(std::move(as)),
          uid(std::move(id)) {}
    Kind kind = Kind::Good;
    QByteArray message;  // Good: the whole message (CR LF); others: the headers sent first
    qint64 listedSize = 0;  // what LIST says; 0: the message's own size
    QByteArray listedAs;    // what LIST says, as it stands, in place of a size (e.g. "-5")
    QByteArray uid;         // what UIDL says; empty: "uid-" and the number
  };

  explicit StandInPop3(QList<Entry> entries) : entries_(std::move(entries)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 8);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~StandInPop3() {
    quit_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    acceptor_.join();
    {
      std::lock_guard lock(mutex_);
      for (int s : open_) ::shutdown(s, SHUT_RDWR);
    }
    for (std::thread& t : workers_) t.join();
  }

  int port() const { return port_; }
  // Bytes sent for the endless message, over every connection: what the client let arrive.
  qint64 endlessBytesSent() const { return endlessSent_.load(); }
  int connections() const { return connections_.load(); }
  void release() { released_ = true; }

 private:
  void acceptLoop() {
    for (;;) {
      const int s = ::accept(listener_, nullptr, nullptr);
      if (s < 0) return;
      if (quit_) {
        ::close(s);
        return;
      }
      ++connections_;
      std::lock_guard lock(mutex_);
      open_.push_back(s);
      workers_.emplace_back([this, s] { serve(s); });
    }
  }

  static bool sendAll(int s, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
      const ssize_t n = ::send(s, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += n;
    }
    return true;
  }

  static QByteArray dotStuffed(const QByteArray& message) {
    QByteArray out;
    for (const QByteArray& line : message.split('\n')) {
      QByteArray l = line;
      if (l.endsWith('\r')) l.chop(1);
      if (l.startsWith('.')) l.prepend('.');
      out += l + "\r\n";
    }
    return out;
  }

  qint64 sizeOf(const Entry& e) const {
    return e.listedSize > 0 ? e.listedSize : qint64(e.message.size());
  }

  void serve(int s) {
    sendAll(s, "+OK stand-in ready\r\n");
    QByteArray pending;
    char buffer[4096];
    for (;;) {
      const qsizetype eol = pending.indexOf("\r\n");
      if (eol < 0) {
        const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        pending.append(buffer, n);
        continue;
      }
      const QByteArray line = pending.left(eol);
      pending.remove(0, eol + 2);
      const QList<QByteArray> words = line.split(' ');
      const QByteArray command = words.value(0).toUpper();
      const int n = words.value(1).toInt();
      const Entry* entry = n >= 1 && n <= entries_.size() ? &entries_[n - 1] : nullptr;
      bool alive = true;
      if (command == "CAPA") {
        alive = sendAll(s, "+OK\r\nTOP\r\nUIDL\r\nUSER\r\n.\r\n");
      } else if (command == "USER" || command == "PASS" || command == "NOOP") {
        alive = sendAll(s, "+OK\r\n");
      } else if (command == "STAT") {
        alive = sendAll(s, "+OK " + QByteArray::number(entries_.size()) + " 0\r\n");
      } else if (command == "LIST" || command == "UIDL") {
        QByteArray answer = "+OK\r\n";
        for (int i = 0; i < entries_.size(); ++i) {
          const Entry& e = entries_[i];
          const QByteArray size = e.listedAs.isEmpty() ? QByteArray::number(sizeOf(e)) : e.listedAs;
          const QByteArray uid = e.uid.isEmpty() ? "uid-" + QByteArray::number(i + 1) : e.uid;
          answer += QByteArray::number(i + 1) + ' ' + (command == "LIST" ? size : uid) + "\r\n";
        }
        alive = sendAll(s, answer + ".\r\n");
      } else if ((command == "TOP" || command == "RETR") && entry) {
        alive = answer(s, *entry, command == "TOP");
      } else if (command == "DELE") {
        alive = sendAll(s, "+OK\r\n");
      } else if (command == "QUIT") {
        sendAll(s, "+OK bye\r\n");
        break;
      } else {
        alive = sendAll(s, "-ERR unknown command\r\n");
      }
      if (!alive) break;
    }
    std::lock_guard lock(mutex_);
    std::erase(open_, s);
    ::close(s);
  }

  bool answer(int s, const Entry& e, bool top) {
    switch (e.kind) {
      case Kind::Held:
        while (!released_ && !quit_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        [[fallthrough]];
      case Kind::Good: {
        QByteArray text = dotStuffed(e.message);
        if (top) text = text.left(text.indexOf("\r\n\r\n") + 4);
        return sendAll(s, "+OK\r\n" + text + ".\r\n");
      }
      case Kind::Refused:
        return sendAll(s, "-ERR this message is damaged on the server\r\n");
      case Kind::Stalled:
        // Part of an answer, then silence until the client gives up and hangs up.
        if (!sendAll(s, "+OK\r\n" + dotStuffed(e.message).left(20))) return false;
        while (!quit_) {
          char c;
          if (::recv(s, &c, 1, 0) <= 0) return false;
        }
        return false;
      case Kind::Endless: {
        if (!sendAll(s, "+OK\r\n" + dotStuffed(e.message))) return false;
        const QByteArray line = "X-Filler: " + QByteArray(1000, 'f') + "\r\n";
        QByteArray chunk;
        for (int i = 0; i < 64; ++i) chunk += line;
        while (!quit_) {
          if (!sendAll(s, chunk)) return false;
          endlessSent_ += chunk.size();
        }
        return false;
      }
    }
    return false;
  }

  QList<Entry> entries_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> quit_{false};
  std::atomic<bool> released_{false};
  std::atomic<qint64> endlessSent_{0};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::vector<int> open_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

inline QByteArray standInMessage(const QByteArray& subject, const QByteArray& body = "hello\r\n") {
  return "From: Stand In <in@example.org>\r\nTo: me@example.org\r\nSubject: " + subject +
         "\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\n" + body;
}

}  // namespace mail_servers
