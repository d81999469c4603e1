#include "editor/signals/depth_guard.hh"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>

#include "editor/signals/signals.hh"

namespace editor {
namespace {

constexpr std::size_t kSignalStackSize = std::size_t{64} << 10;

// The guard of this thread, read by the fault handler. Initial-exec TLS is
// a fixed offset from the thread pointer: reading it cannot allocate.
struct ArmedGuard {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  std::atomic<bool>* tripped = nullptr;
  void (*halt)() = nullptr;
};
[[gnu::tls_model("initial-exec")]] thread_local ArmedGuard armedGuard;

std::mutex handlerMutex;
int handlerUsers = 0;
// Written only while the handler is not installed.
struct sigaction previousFaultAction {};

// A fault that is not ours, handled as if we were not there.
void passOn(int number, siginfo_t* info, void* context) { actAsBefore(previousFaultAction, number, info, context); }

extern "C" void onFault(int number, siginfo_t* info, void* context) {
  auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const ArmedGuard& guard = armedGuard;
  if (info->si_code <= 0 || address < guard.begin || address >= guard.end) return passOn(number, info, context);
  int saved = errno;
  // mprotect is not on the list of async-signal-safe functions, but it is
  // a bare system call with no state in the process; nothing else would
  // let the faulting access go on. Opened again, the guard faults no more.
  if (mprotect(reinterpret_cast<void*>(guard.begin), guard.end - guard.begin, PROT_READ | PROT_WRITE) != 0) {
    errno = saved;
    return passOn(number, info, context);
  }
  guard.tripped->store(true, std::memory_order_relaxed);
  guard.halt();
  errno = saved;
}

bool move(ArmedGuard& guard, std::uintptr_t begin) {
  std::size_t size = guard.end - guard.begin;
  // Armed where it goes before it is opened where it was, so that no
  // moment is without a guard.
  if (mprotect(reinterpret_cast<void*>(begin), size, PROT_NONE) != 0) return false;
  std::uintptr_t was = guard.begin;
  guard.begin = begin;
  guard.end = begin + size;
  mprotect(reinterpret_cast<void*>(was), size, PROT_READ | PROT_WRITE);
  return true;
}

bool untouched(const ArmedGuard& guard) {
  return guard.tripped && guard.begin != guard.end && !guard.tripped->load(std::memory_order_relaxed);
}

}  // namespace

DepthGuard::Allowance::Allowance(std::size_t size) {
  size -= size % static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Less than a page: the guard stays where it is (moving it by nothing
  // would open it).
  if (size == 0) return;
  ArmedGuard& guard = armedGuard;
  if (untouched(guard) && guard.begin > size && move(guard, guard.begin - size)) moved_ = size;
}

DepthGuard::Allowance::~Allowance() {
  ArmedGuard& guard = armedGuard;
  // A touched guard stays open: the halt it asked for is under way.
  if (moved_ > 0 && untouched(guard)) move(guard, guard.begin + moved_);
}

DepthGuard::FaultHandler::FaultHandler() {
  std::lock_guard lock(handlerMutex);
  if (handlerUsers++ > 0) return;
  struct sigaction ours {};
  ours.sa_sigaction = onFault;
  ours.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigemptyset(&ours.sa_mask);
  sigaction(SIGSEGV, &ours, &previousFaultAction);
}

DepthGuard::FaultHandler::~FaultHandler() {
  std::lock_guard lock(handlerMutex);
  if (--handlerUsers > 0) return;
  sigaction(SIGSEGV, &previousFaultAction, nullptr);
}

DepthGuard::DepthGuard(void* begin, std::size_t size, std::atomic<bool>& tripped, void (*halt)()) {
  // A stack the thread has already (the sanitizer gives each thread one)
  // serves; one of ours is taken away again before the thread ends, as
  // the sanitizer frees whatever is in place then.
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0) return;
  if (current.ss_flags & SS_DISABLE) {
    signalStack_ = std::make_unique<std::byte[]>(kSignalStackSize);
    stack_t ours{};
    ours.ss_sp = signalStack_.get();
    ours.ss_size = kSignalStackSize;
    if (sigaltstack(&ours, nullptr) != 0) {
      signalStack_.reset();
      return;
    }
  } else if (current.ss_size < kSignalStackSize / 4) {
    return;
  }
  armedGuard = {reinterpret_cast<std::uintptr_t>(begin), reinterpret_cast<std::uintptr_t>(begin) + size, &tripped,
                halt};
  armed_ = mprotect(begin, size, PROT_NONE) == 0;
  if (!armed_) armedGuard = {};
}

DepthGuard::~DepthGuard() {
  ArmedGuard& guard = armedGuard;
  if (armed_) mprotect(reinterpret_cast<void*>(guard.begin), guard.end - guard.begin, PROT_READ | PROT_WRITE);
  guard = {};
  if (signalStack_) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
  }
}

}  // namespace editor
