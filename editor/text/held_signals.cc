/*
 * Delays the signals that end the process by swapping their handlers for one that sets a flag per
 * signal. The first hold installs it; the last restores the old handlers, then raises what was
 * flagged. The depth count that tells them apart is kept under a mutex.
 */
#include "editor/text/held_signals.hh"

#include <csignal>
#include <mutex>

namespace {

constexpr int kEnding[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr int kCount = sizeof kEnding / sizeof kEnding[0];

volatile sig_atomic_t gNoted[kCount] = {};
// Set before the handlers are installed, cleared after they are taken away.
void (*volatile gAlsoOnSignal)(int) = nullptr;

extern "C" void noteEndingSignal(int signal) {
  for (int i = 0; i < kCount; ++i)
    if (kEnding[i] == signal) gNoted[i] = 1;
  if (auto also = gAlsoOnSignal) also(signal);
}

// The handlers are the process's, so holds from several threads share one.
std::mutex gMutex;
int gDepth = 0;
struct sigaction gPrevious[kCount];

}  // namespace

HeldSignals::HeldSignals(void (*alsoOnSignal)(int)) {
  std::lock_guard lock(gMutex);
  // An inner hold stops here, so its alsoOnSignal is not used.
  if (gDepth++ > 0) return;
  gAlsoOnSignal = alsoOnSignal;
  for (int i = 0; i < kCount; ++i) {
    gNoted[i] = 0;
    struct sigaction note {};
    note.sa_handler = noteEndingSignal;
    note.sa_flags = SA_RESTART;
    sigemptyset(&note.sa_mask);
    sigaction(kEnding[i], &note, &gPrevious[i]);
    if (gPrevious[i].sa_handler == SIG_IGN) sigaction(kEnding[i], &gPrevious[i], nullptr);
  }
}

HeldSignals::~HeldSignals() {
  // Filled under the lock, as a new hold may clear gNoted once it is released.
  bool noted[kCount] = {};
  {
    std::lock_guard lock(gMutex);
    if (--gDepth > 0) return;
    for (int i = 0; i < kCount; ++i) {
      sigaction(kEnding[i], &gPrevious[i], nullptr);
      noted[i] = gNoted[i] != 0;
    }
    gAlsoOnSignal = nullptr;
  }
  // Raised after the old handlers are back, or the signal would only be noted again; repeats of
  // one signal are raised once.
  for (int i = 0; i < kCount; ++i)
    if (noted[i]) std::raise(kEnding[i]);
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
