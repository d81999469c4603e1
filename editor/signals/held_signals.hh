// HeldSignals: while one lives, the signals that would end the process are
// only noted: hang-up, interrupt, quit and terminate always, and every
// other signal whose default action ends the process (SIGUSR1, SIGALRM,
// SIGPIPE, SIGXCPU, the real-time signals, ...) while it has that default
// action (a signal with a handler of its own is that handler's). When the
// outermost hold goes, the previous handlers come back and each signal
// noted is raised again, so it is acted on once the file being written is
// whole. A fault of the program itself (a SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP or SIGSYS the kernel sends for an instruction) is not held: it
// ends the process as it would have. Holds nest, and one inside another
// changes no disposition; a signal ignored before stays ignored. SIGKILL
// and SIGSTOP cannot be held by anyone.
#pragma once

#include <vector>

class HeldSignals {
public:
  // The outermost hold also calls `alsoOnSignal` (which must be safe in a
  // signal handler) with each signal as it comes: a process that holds them
  // for as long as it runs (a batch worker, between two files) learns that
  // it is to stop.
  explicit HeldSignals(void (*alsoOnSignal)(int) = nullptr);
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  // Every signal whose default action ends the process and that a process
  // can catch: the ones a hold may note.
  static std::vector<int> endingSignals();
};

// A limit on the file size (ulimit -f) ends the process with SIGXFSZ at the
// first write past it; ignored, the write fails with EFBIG and is reported.
void ignoreFileSizeSignal();
