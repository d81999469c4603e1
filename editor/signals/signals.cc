/*
 * Turns signals into work done outside their handlers, by two routes. With NotedSignals a handler
 * stores the number in one atomic shared by the whole process, and a loop reads it later. With
 * InterruptThread, SIGINT stays blocked and a thread of its own collects it with sigwait, so its
 * callback runs as ordinary code. actAsBefore hands a signal on to the disposition that was there
 * earlier.
 */
#include "editor/signals/signals.hh"

#include <pthread.h>

#include <cerrno>

namespace {

// Atomic, not just sig_atomic_t: the handler may run on another thread than
// the one that reads it.
std::atomic<int> gReceived{0};
std::atomic<void (*)(int)> gAlso{nullptr};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");
static_assert(std::atomic<void (*)(int)>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");

extern "C" void noteSignal(int signal) {
  // The handler may cut in between a failed call and the check of its errno, so the value is put
  // back at the end.
  int saved = errno;
  NotedSignals::note(signal);
  if (auto also = gAlso.load(std::memory_order_relaxed)) also(signal);
  errno = saved;
}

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

// A positive si_code marks a signal the kernel raised: SIGSEGV from a bad address gives true, the
// same signal sent with kill carries 0 and gives false.
bool isInstructionFault(int signal, const siginfo_t* info) {
  for (int fault : kInstructionFaults)
    if (fault == signal) return info && info->si_code > 0;
  return false;
}

void actAsBefore(const struct sigaction& before, int signal, siginfo_t* info, void* context) {
  bool fault = isInstructionFault(signal, info);
  // The two handler fields may share storage, so the flag decides which one may be read.
  if (before.sa_flags & SA_SIGINFO) {
    if (before.sa_sigaction) before.sa_sigaction(signal, info, context);
    return;
  }
  if (before.sa_handler == SIG_IGN && !fault) return;
  if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
    before.sa_handler(signal);
    return;
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  // For a fault, returning runs the instruction again, now under the default action; a raise is
  // needed only where nothing would repeat the signal.
  if (!fault) raise(signal);
}

NotedSignals::NotedSignals(std::initializer_list<int> signals, void (*also)(int)) {
  forget();
  // Stored before the handlers go in, so that the first signal already finds it.
  gAlso.store(also, std::memory_order_relaxed);
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : signals) {
    Kept kept{signal, {}};
    if (sigaction(signal, &action, &kept.before) != 0) continue;
    // A hang-up ignored when the process started (nohup) stays ignored.
    if (signal == SIGHUP && kept.before.sa_handler == SIG_IGN) sigaction(SIGHUP, &kept.before, nullptr);
    kept_.push_back(kept);
  }
}

NotedSignals::~NotedSignals() {
  // Handlers go back before the callback is cleared, so a signal that comes in between still
  // reaches it.
  for (const Kept& kept : kept_) sigaction(kept.signal, &kept.before, nullptr);
  gAlso.store(nullptr, std::memory_order_relaxed);
}

int NotedSignals::received() { return gReceived.load(std::memory_order_relaxed); }
void NotedSignals::forget() { gReceived.store(0, std::memory_order_relaxed); }
// One slot, not a queue: SIGHUP followed by SIGTERM leaves SIGTERM.
void NotedSignals::note(int signal) { gReceived.store(signal, std::memory_order_relaxed); }

InterruptThread::InterruptThread(void (*onInterrupt)()) : onInterrupt_(onInterrupt) {
  // Fork handlers cannot be taken back, so the static registers this one once however many objects
  // are made.
  static const bool registered = pthread_atfork(nullptr, nullptr, unblockInChild) == 0;
  (void)registered;
  sigset_t set = interruptOnly();
  // Blocked before the thread starts, because the thread inherits the mask and sigwait needs the
  // signal blocked.
  pthread_sigmask(SIG_BLOCK, &set, &previousMask_);
  taker_ = std::thread([this] { take(); });
}

InterruptThread::~InterruptThread() {
  // Set before the signal is sent, so that the thread woken by it sees the flag and returns
  // instead of calling back.
  leaving_ = true;
  pthread_kill(taker_.native_handle(), SIGINT);
  taker_.join();
  // The mask belongs to a thread, so the object must be destroyed on the thread that made it.
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

// Only calls back: whatever runs looks at what it sets between its steps.
void InterruptThread::take() {
  sigset_t set = interruptOnly();
  while (true) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    if (leaving_) return;
    onInterrupt_();
  }
}
