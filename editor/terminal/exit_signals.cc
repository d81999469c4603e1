/*
 * The constructor installs a handler that stores the signal number in one flag, received() reads
 * that flag, and the destructor puts the saved handlers back.
 */
#include "editor/terminal/exit_signals.hh"

namespace {

volatile sig_atomic_t gReceived = 0;

extern "C" void noteSignal(int signal) { gReceived = signal; }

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

int ExitSignals::received() { return gReceived; }
