// ExitSignals: while it lives, SIGTERM and SIGHUP ask the terminal editor to
// leave (keeping unsaved work for recovery) instead of killing it at once.
// The handler only notes the signal; the input loop, which wakes at least
// every few tenths of a second, acts on it. A SIGHUP that was ignored when
// tarq started (nohup) stays ignored.
#pragma once

#include <signal.h>

class ExitSignals {
public:
  ExitSignals();
  ~ExitSignals();
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

  // The signal that asked to leave; 0 when none came.
  static int received();

private:
  struct sigaction oldTerm_ {};
  struct sigaction oldHangUp_ {};
};
