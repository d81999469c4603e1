#include "editor/signals/held_signals.hh"

#include <csignal>
#include <mutex>

#include "editor/signals/signals.hh"

namespace {

// Held whatever their disposition: the editor's own handlers of these end
// it too (after writing the recovery records).
constexpr int kAlwaysHeld[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
// Ending by default, and sent by anyone (kill, a timer, a pipe, a limit).
constexpr int kEndingByDefault[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGABRT, SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM,
                                    SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};

constexpr int kSlots = NSIG;

volatile sig_atomic_t gNoted[kSlots] = {};
// Set before the handlers are installed, cleared after they are taken away.
void (*volatile gAlsoOnSignal)(int) = nullptr;

extern "C" void noteEndingSignal(int signal, siginfo_t* info, void*) {
  // Going on would run the faulting instruction again, so the default
  // action ends the process now.
  if (isInstructionFault(signal, info)) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
    return;
  }
  if (signal > 0 && signal < kSlots) gNoted[signal] = 1;
  if (auto also = gAlsoOnSignal) also(signal);
}

// The handlers are the process's, so holds from several threads share one.
std::mutex gMutex;
int gDepth = 0;
struct sigaction gPrevious[kSlots];
bool gTaken[kSlots] = {};

bool alwaysHeld(int signal) {
  for (int held : kAlwaysHeld)
    if (held == signal) return true;
  return false;
}

// Calls `each` with every signal a hold may note; allocates nothing, so a
// save that runs out of memory still holds them.
template <typename Each>
void forEachEnding(Each&& each) {
  for (int signal : kEndingByDefault) each(signal);
  // Ending by default too; held only when sent, as a fault cannot wait.
  for (int signal : kInstructionFaults) each(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
}

}  // namespace

std::vector<int> HeldSignals::endingSignals() {
  std::vector<int> signals;
  forEachEnding([&signals](int signal) { signals.push_back(signal); });
  return signals;
}

HeldSignals::HeldSignals(void (*alsoOnSignal)(int)) {
  std::lock_guard lock(gMutex);
  if (gDepth++ > 0) return;
  gAlsoOnSignal = alsoOnSignal;
  struct sigaction note {};
  note.sa_sigaction = noteEndingSignal;
  // On the thread's signal stack where it has one: a fault passed on may
  // be a stack overflow.
  note.sa_flags = SA_RESTART | SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&note.sa_mask);
  forEachEnding([&note](int signal) {
    gNoted[signal] = 0;
    gTaken[signal] = false;
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) != 0) return;
    bool byDefault = !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_DFL;
    if (!byDefault && !(alwaysHeld(signal) && now.sa_handler != SIG_IGN)) return;
    gPrevious[signal] = now;
    gTaken[signal] = sigaction(signal, &note, nullptr) == 0;
  });
}

HeldSignals::~HeldSignals() {
  bool noted[kSlots] = {};
  {
    std::lock_guard lock(gMutex);
    if (--gDepth > 0) return;
    for (int signal = 1; signal < kSlots; ++signal) {
      if (!gTaken[signal]) continue;
      sigaction(signal, &gPrevious[signal], nullptr);
      gTaken[signal] = false;
      noted[signal] = gNoted[signal] != 0;
    }
    gAlsoOnSignal = nullptr;
  }
  for (int signal = 1; signal < kSlots; ++signal)
    if (noted[signal]) std::raise(signal);
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
