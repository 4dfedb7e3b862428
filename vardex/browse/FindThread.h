#pragma once
#include <QThread>
#include <atomic>
#include <memory>

#include "vardex/browse/FindRun.h"

namespace vardex {

// The find worker: one run of the main window's finder on a thread of its own. It gets copies of
// what it needs when it is made and touches no window; the main window reads outcome() once the
// thread's finished signal has arrived. The finder is the main window's and is used by this run
// alone until then.
class FindThread : public QThread {
  Q_OBJECT
 public:
  FindThread(finder::WildFileFinder& finder, FindRequest request,
             std::shared_ptr<std::atomic<bool>> stop, QObject* parent = nullptr)
      : QThread(parent), finder_(finder), request_(std::move(request)), stop_(std::move(stop)) {}

  const FindRequest& request() const { return request_; }
  FindOutcome outcome() const { return outcome_; }
  void requestStop() { stop_->store(true); }

 protected:
  void run() override { outcome_ = runFind(finder_, request_, *stop_); }

 private:
  finder::WildFileFinder& finder_;
  const FindRequest request_;
  std::shared_ptr<std::atomic<bool>> stop_;
  FindOutcome outcome_;
};

}  // namespace vardex
