#pragma once
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

namespace foreign {

// One run of the helper program "foreignread". The libraries that parse foreign formats
// (Paradox, Access, old Excel, JPEG XR) may crash or loop on a damaged file, so they never run
// in a program with windows: the helper opens the file under an address-space and CPU limit
// and without network, writes what it read to a file the caller names, and a run that waits
// longer than seconds without using the processor (a named pipe) is killed by the caller.
struct Job {
  QStringList arguments;  // the helper's command and its arguments
  int seconds = 120;      // the helper's CPU limit, and (a moment later) how long it may wait idle
  QString waitText;       // what a progress window says while the run takes long
  // Set for a run made from inside an event handler that cannot be re-entered (an edit
  // committed by a grid's editor): for its first second nothing else is handled; then the wait
  // screen offers Stop without taking the keyboard, so the editor is not closed under the
  // handler.
  bool insideHandler = false;
};

struct Outcome {
  enum Status {
    Done,      // the helper finished and wrote its result
    Refused,   // the helper read the file and found it is not what it should be
    Failed,    // the helper crashed: the file is damaged
    TimedOut,  // the wall-clock or CPU limit passed and the helper was ended
    TooLarge,  // the helper ran out of memory, or what it would hand back is over our bounds
    Stopped,   // the user stopped it
    Missing,   // the helper program cannot be started
    NotWritten,  // the file was read, but its copy for us could not be written (a full disk)
  };
  Status status = Failed;
  // The helper's own short reason for Refused, TooLarge and NotWritten (ours, never a library's);
  // for Done, what it says of a file it read though it is damaged (empty when the file is whole).
  QString reason;
  bool ok() const { return status == Done; }
};

// Runs a job and waits for it. On the thread of a program's windows the wait keeps the windows
// painting (user input is held back), and once it takes over a moment a wait screen with Stop
// is shown, if the program installed one. Elsewhere it simply waits; a run made inside
// runAside() ends when that wait's Stop is pressed.
Outcome run(const Job& job);

// Runs work on a thread of its own while the windows' thread waits as run() does (windows
// painting, the wait screen with Stop after a moment). Stop sets the flag work is given; work
// looks at it now and then and returns early. False when the user stopped it. Called off the
// windows' thread, work runs at once on the caller's thread (a Stop from an outer wait still
// reaches it through stopRequested()).
bool runAside(const QString& waitText, const std::function<void()>& work);
// True once the user pressed Stop on the wait that runs the current work (see runAside).
bool stopRequested();

// The helper program's path: beside the running program, else in the build's folder.
QString helperProgram();

// The message for a file that a run could not read: "kind" names what the file should be
// ("a Paradox table").
QString failureMessage(const Outcome& outcome, const QString& path, const QString& kind);
// The message for a read the user stopped.
QString stoppedMessage(const QString& path);

// A progress window of a program with widgets. show() is called once the wait takes over a
// moment; stop() is what its Stop button calls. With takeFocus false the window must leave
// the keyboard where it is.
class WaitScreen {
 public:
  virtual ~WaitScreen() = default;
  virtual void show(const QString& text, const std::function<void()>& stop, bool takeFocus) = 0;
};
using WaitScreenFactory = std::function<std::unique_ptr<WaitScreen>()>;
// Installed once at start-up by programs with windows.
void setWaitScreenFactory(WaitScreenFactory factory);
// A wait screen of the installed kind, for other long waits of the window's thread; null when
// the program installed none.
std::unique_ptr<WaitScreen> makeWaitScreen();

}  // namespace foreign
