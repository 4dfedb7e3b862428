#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace foreign {

// One run of the helper program "foreignread". The libraries that parse foreign formats
// (Paradox, Access, old Excel, JPEG XR) may crash or loop on a damaged file, so they never run
// in a program with windows: the helper opens the file under an address-space and CPU limit
// and without network, writes what it read to a file the caller names, and a run that takes
// longer than seconds (wall clock) is killed by the caller.
struct Job {
  QStringList arguments;  // the helper's command and its arguments
  int seconds = 120;      // wall-clock limit, and the helper's CPU limit
  QString waitText;       // what a progress window says while the run takes long
  // Keep the windows painting while waiting on their thread (see run()). Off for a run made
  // from inside an event handler that cannot be re-entered (an edit committed by a grid's
  // editor): such a run waits plainly, still within its limits.
  bool keepWindowsPainting = true;
};

struct Outcome {
  enum Status {
    Done,      // the helper finished and wrote its result
    Refused,   // the helper read the file and found it is not what it should be
    Failed,    // the helper crashed, ran out of memory or was stopped by its CPU limit
    TimedOut,  // the wall-clock limit passed and the helper was killed
    Stopped,   // the user stopped it
    Missing,   // the helper program cannot be started
  };
  Status status = Failed;
  QString reason;  // the helper's own short reason for Refused (one of ours, never a library's)
  bool ok() const { return status == Done; }
};

// Runs a job and waits for it. On the thread of a program's windows the wait keeps the windows
// painting (user input is held back), and once it takes over a second a wait screen with Stop
// is shown, if the program installed one; elsewhere (worker threads) it simply waits.
Outcome run(const Job& job);

// The helper program's path: beside the running program, else in the build's folder.
QString helperProgram();

// The message for a file that a run could not read: "kind" names what the file should be
// ("a Paradox table").
QString failureMessage(const Outcome& outcome, const QString& path, const QString& kind);

// A progress window of a program with widgets. show() is called once the wait takes over a
// second; stop() is what its Stop button calls.
class WaitScreen {
 public:
  virtual ~WaitScreen() = default;
  virtual void show(const QString& text, const std::function<void()>& stop) = 0;
};
using WaitScreenFactory = std::function<std::unique_ptr<WaitScreen>()>;
// Installed once at start-up by programs with windows.
void setWaitScreenFactory(WaitScreenFactory factory);
// A wait screen of the installed kind, for other long waits of the window's thread; null when
// the program installed none.
std::unique_ptr<WaitScreen> makeWaitScreen();

}  // namespace foreign
