#include "editor/terminal/stop_key.hh"

#include <pthread.h>
#include <unistd.h>

#include "editor/core/stop_request.hh"

namespace {

constexpr cc_t kCtrlC = 3;

sigset_t interruptOnly() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  return set;
}

// A program a trusted macro starts must not inherit the blocked SIGINT, or
// Ctrl-C could not end it.
extern "C" void unblockInChild() {
  sigset_t set = interruptOnly();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace

StopKey::StopKey(int terminal) : terminal_(terminal) {
  isTerminal_ = isatty(terminal_) == 1 && tcgetattr(terminal_, &idle_) == 0;
  static const bool registered = pthread_atfork(nullptr, nullptr, unblockInChild) == 0;
  (void)registered;
  sigset_t set = interruptOnly();
  pthread_sigmask(SIG_BLOCK, &set, &previousMask_);
  taker_ = std::thread([this] { take(); });
}

StopKey::~StopKey() {
  signalKey(false);
  leaving_ = true;
  pthread_kill(taker_.native_handle(), SIGINT);
  taker_.join();
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

// Only sets the flag: whatever runs looks at it between its steps, and the
// interpreter's watcher halts a macro.
void StopKey::take() {
  sigset_t set = interruptOnly();
  while (true) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    if (leaving_) return;
    stop_request::request();
  }
}

void StopKey::signalKey(bool on) {
  if (!isTerminal_ || on == on_) return;
  on_ = on;
  if (!on) {
    tcsetattr(terminal_, TCSANOW, &idle_);
    return;
  }
  // Read now: curses has set the terminal up since it was made.
  if (tcgetattr(terminal_, &idle_) != 0) return;
  termios running = idle_;
  // NOFLSH: keys typed ahead of Ctrl-C stay to be read after the run.
  running.c_lflag |= ISIG | NOFLSH;
  running.c_cc[VINTR] = kCtrlC;
  // Ctrl-\ and Ctrl-Z are the editor's keys, never a quit or a suspend.
  running.c_cc[VQUIT] = _POSIX_VDISABLE;
  running.c_cc[VSUSP] = _POSIX_VDISABLE;
  tcsetattr(terminal_, TCSANOW, &running);
}

StopKey::Run::Run(StopKey& key) : key_(key) {
  if (key_.runs_++ == 0) key_.signalKey(true);
}

StopKey::Run::~Run() {
  if (--key_.runs_ == 0) key_.signalKey(false);
}

StopKey::Pause::Pause(StopKey& key) : key_(key), wasOn_(key.on_) { key_.signalKey(false); }

StopKey::Pause::~Pause() {
  if (wasOn_) key_.signalKey(true);
}
