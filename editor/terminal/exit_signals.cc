#include "editor/terminal/exit_signals.hh"

#include <atomic>
#include <cerrno>

namespace {

// Atomic, not just sig_atomic_t: the handler may run on another thread (the
// stop key's) than the one that reads it.
std::atomic<int> gReceived{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");

extern "C" void noteSignal(int signal) {
  int saved = errno;
  gReceived.store(signal, std::memory_order_relaxed);
  errno = saved;
}

// No SA_RESTART: the signal also cuts a blocked read short.
void catchSignal(int signal, struct sigaction& old) {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, &old);
}

}  // namespace

ExitSignals::ExitSignals() {
  catchSignal(SIGTERM, oldTerm_);
  catchSignal(SIGHUP, oldHangUp_);
  // catchSignal has already replaced the ignored setting, so it is put back here.
  if (oldHangUp_.sa_handler == SIG_IGN) sigaction(SIGHUP, &oldHangUp_, nullptr);
}

ExitSignals::~ExitSignals() {
  sigaction(SIGTERM, &oldTerm_, nullptr);
  sigaction(SIGHUP, &oldHangUp_, nullptr);
}

int ExitSignals::received() { return gReceived.load(std::memory_order_relaxed); }
