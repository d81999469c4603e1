#include "editor/macros/interpreter_thread.hh"

#define INCL_RXARI
#include <rexxsaa.h>

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <system_error>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "editor/core/stop_request.hh"
#include "editor/macros/depth_guard.hh"

namespace editor {
namespace {

// The stack is only reserved: pages cost memory once touched. Its size is
// far beyond the depth mark, so the interpreter reaches its next clause (and
// the halt) long before it could run out.
constexpr std::size_t kStackSize = std::size_t{512} << 20;
// Past this much stack the interpreter is halted. The bound is the
// interpreter's traceback: an error report past about 3,300 nested calls
// writes beyond its buffer. The guard below the mark halts a recursion of a
// small routine at the same depth every time, 890 calls (about a quarter of
// the bound); the editor's own commands, run from a macro on this stack,
// need a small part of it.
constexpr std::size_t kDepthMark = std::size_t{384} << 10;
// Larger than any one frame, so no call can step over the guard unseen.
constexpr std::size_t kGuardSize = std::size_t{64} << 10;
// How often the watcher looks; Ctrl-C is to stop a macro within 100 ms.
constexpr auto kWatchInterval = std::chrono::milliseconds(10);

thread_local bool onInterpreterThread = false;
// Where the innermost command being served began on this thread's stack.
thread_local const void* commandServedFrom = nullptr;

extern "C" void haltHere(int) {
  int saved = errno;
  RexxSetHalt(static_cast<LONG>(getpid()), 0);
  errno = saved;
}

// The thread's stack: a reserved mapping with a guard page at its low end
// and the depth guard at the mark.
class Stack {
public:
  Stack() {
    memory_ = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                   -1, 0);
    if (memory_ == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "interpreter stack");
    mprotect(memory_, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE);
  }
  ~Stack() { munmap(memory_, kStackSize); }
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;

  void* base() const { return memory_; }
  // Set once the interpreter thread has armed the guard.
  std::atomic<bool>& guardArmed() { return guardArmed_; }
  void* guard() const { return static_cast<char*>(memory_) + kStackSize - kDepthMark - kGuardSize; }
  // Set by the depth guard on the interpreter thread.
  std::atomic<bool>& guardTripped() { return guardTripped_; }

  // True once the stack has grown past the mark. The guard tells at once
  // (and nested runs move it deeper); should it not be armed, a page in
  // use below the mark tells at the watcher's next look (all are looked
  // at, as a fast recursion can pass many pages between two looks).
  bool pastMark() {
    if (guardTripped_.load(std::memory_order_relaxed)) return true;
    if (guardArmed_.load(std::memory_order_relaxed)) return false;
    std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t below = kStackSize - kDepthMark;
    resident_.resize(below / page);
    if (mincore(memory_, below, resident_.data()) != 0) return false;
    return std::any_of(resident_.begin(), resident_.end(), [](unsigned char p) { return p & 1; });
  }

private:
  void* memory_ = nullptr;
  std::vector<unsigned char> resident_;
  std::atomic<bool> guardTripped_{false};
  std::atomic<bool> guardArmed_{false};
};

struct Job {
  Job(const std::function<void()>& work, Stack& itsStack) : body(work), stack(itsStack) {}
  const std::function<void()>& body;
  Stack& stack;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

extern "C" void* interpret(void* argument) {
  auto& job = *static_cast<Job*>(argument);
  onInterpreterThread = true;
  {
    DepthGuard guard(job.stack.guard(), kGuardSize, job.stack.guardTripped());
    job.stack.guardArmed() = guard.armed();
    job.body();  // the body catches everything itself
  }
  std::lock_guard lock(job.mutex);
  job.done = true;
  job.ended.notify_one();
  return nullptr;
}

}  // namespace

bool InterpreterThread::current() { return onInterpreterThread; }

// The interpreter halts only at a request made on its own thread, so the
// watcher sends this signal there. A real-time signal nothing else uses.
int InterpreterThread::haltSignal() { return SIGRTMIN + 3; }

InterpreterThread::ServingCommand::ServingCommand() : outer_(commandServedFrom) {
  commandServedFrom = __builtin_frame_address(0);
}

InterpreterThread::ServingCommand::~ServingCommand() { commandServedFrom = outer_; }

namespace {
// The stack grows down: from the command's start to here.
std::size_t takenSinceTheCommand() {
  auto from = reinterpret_cast<std::uintptr_t>(commandServedFrom);
  auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return from > here ? from - here : 0;
}
}  // namespace

InterpreterThread::NestedRun::NestedRun() : allowance_(takenSinceTheCommand()) {}

InterpreterThread::Halt InterpreterThread::run(const std::function<void()>& body) {
  struct sigaction halting {};
  halting.sa_handler = haltHere;
  halting.sa_flags = SA_RESTART;
  sigemptyset(&halting.sa_mask);
  sigaction(InterpreterThread::haltSignal(), &halting, nullptr);

  DepthGuard::FaultHandler faults;
  Stack stack;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, stack.base(), kStackSize);
  Job job(body, stack);
  pthread_t thread;
  int error = pthread_create(&thread, &attributes, interpret, &job);
  pthread_attr_destroy(&attributes);
  if (error != 0) throw std::system_error(error, std::generic_category(), "interpreter thread");

  // Halting again while the reason lasts also stops the macros that an
  // inner, halted one was called from.
  Halt halt = Halt::none;
  {
    std::unique_lock lock(job.mutex);
    while (!job.ended.wait_for(lock, kWatchInterval, [&job] { return job.done; })) {
      if (halt == Halt::none && stack.pastMark()) halt = Halt::tooDeep;
      if (halt == Halt::none && stop_request::requested()) halt = Halt::stopRequested;
      if (halt != Halt::none) pthread_kill(thread, haltSignal());
    }
  }
  // The guard may have halted it before the watcher's first look.
  if (halt == Halt::none && stack.pastMark()) halt = Halt::tooDeep;
  pthread_join(thread, nullptr);
  return halt;
}

}  // namespace editor
