// HeldSignals: while one lives, the signals that end the process (hang-up,
// interrupt, quit, terminate) are only noted; when it goes, the previous
// handlers come back and each signal noted is raised again, so it is acted
// on once the file being written is whole. Holds nest, and one inside
// another changes no disposition; a signal ignored before stays ignored.
#pragma once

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
};

// A limit on the file size (ulimit -f) ends the process with SIGXFSZ at the
// first write past it; ignored, the write fails with EFBIG and is reported.
void ignoreFileSizeSignal();
