#pragma once
// The mail benchmarks run one job on a session and wait for it, as the windows do without the
// waiting.
#include <QEventLoop>
#include <cstdio>

#include "platform/curl/Session.h"

namespace bench {

// Runs work on session and returns once it has ended; a failure is printed as "NAME: error".
inline bool runJob(net::Session& session, const char* name, net::Session::Work work) {
  net::Outcome outcome;
  QEventLoop loop;
  session.enqueue(std::move(work), [&](const net::Outcome& o) {
    outcome = o;
    loop.quit();
  });
  loop.exec();
  if (!outcome.ok) std::fprintf(stderr, "%s: %s\n", name, qPrintable(outcome.error));
  return outcome.ok;
}

}  // namespace bench
