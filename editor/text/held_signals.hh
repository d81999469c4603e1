// HeldSignals: while one lives, the signals that end the process (hang-up,
// interrupt, quit, terminate) are only noted; when it goes, the previous
// handlers come back and each signal noted is raised again, so it is acted
// on once the file being written is whole. Holds nest; a signal ignored
// before stays ignored.
#pragma once

class HeldSignals {
public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
};

// A limit on the file size (ulimit -f) ends the process with SIGXFSZ at the
// first write past it; ignored, the write fails with EFBIG and is reported.
void ignoreFileSizeSignal();
