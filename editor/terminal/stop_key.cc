#include "editor/terminal/stop_key.hh"

#include <unistd.h>

#include "editor/core/stop_request.hh"

namespace {

constexpr cc_t kCtrlC = 3;

}  // namespace

// Only sets the flag: whatever runs looks at it between its steps, and the
// interpreter's watcher halts a macro.
StopKey::StopKey(int terminal) : terminal_(terminal), interrupts_(stop_request::request) {
  isTerminal_ = isatty(terminal_) == 1 && tcgetattr(terminal_, &idle_) == 0;
}

StopKey::~StopKey() { signalKey(false); }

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
