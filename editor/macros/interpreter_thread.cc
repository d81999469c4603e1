#include "editor/macros/interpreter_thread.hh"

#define INCL_RXARI
#include <pthread.h>
#include <rexxsaa.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "editor/core/stop_request.hh"

namespace editor {
namespace {

// The stack is only reserved: pages cost memory once touched. Its size is
// far beyond the depth mark, so the interpreter reaches its next clause (and
// the halt) long before it could run out.
constexpr std::size_t kStackSize = std::size_t{512} << 20;
// Past this much stack the interpreter is halted. The bound is the
// interpreter's traceback: an error report past about 3,300 nested calls
// writes beyond its buffer. The guard below the mark halts a recursion of a
// small routine at the same depth every time, 1,019 calls (about a third of
// the bound); the editor's own commands, run from a macro on this stack,
// need a small part of it, and 32 nested macros fit in the sanitizer build.
constexpr std::size_t kDepthMark = std::size_t{448} << 10;
// Larger than any one frame, so no call can step over the guard unseen.
constexpr std::size_t kGuardSize = std::size_t{64} << 10;
// How often the watcher looks; Ctrl-C is to stop a macro within 100 ms.
constexpr auto kWatchInterval = std::chrono::milliseconds(10);

thread_local bool onInterpreterThread = false;
// Where the innermost command being served began on this thread's stack.
thread_local const void* commandServedFrom = nullptr;

void haltInterpreter() { RexxSetHalt(static_cast<LONG>(getpid()), 0); }

extern "C" void haltHere(int) {
  int saved = errno;
  haltInterpreter();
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
  // The thread's stack starts below its static thread-local storage, which
  // the C library puts at the top of a stack it is given: a few KiB, but
  // about 770 KiB in the thread sanitizer's build, past the mark. The mark
  // is measured from where the thread's first frame is.
  void startsAt(const void* frame) { start_ = reinterpret_cast<std::uintptr_t>(frame); }
  // Set once the interpreter thread has armed the guard.
  std::atomic<bool>& guardArmed() { return guardArmed_; }
  void* guard() const { return static_cast<char*>(memory_) + belowMark() - kGuardSize; }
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
    std::size_t below = belowMark();
    resident_.resize(below / page);
    if (mincore(memory_, below, resident_.data()) != 0) return false;
    return std::any_of(resident_.begin(), resident_.end(), [](unsigned char p) { return p & 1; });
  }

  // Gives back the pages a deep run touched below the mark, so that the
  // next run's look at them sees only its own.
  void forgetBelowMark() { madvise(memory_, belowMark(), MADV_DONTNEED); }

private:
  // The size of the stack below the mark, in whole pages.
  std::size_t belowMark() const {
    std::uintptr_t base = reinterpret_cast<std::uintptr_t>(memory_);
    std::uintptr_t start = start_.load(std::memory_order_relaxed);
    std::size_t size = (start ? start : base + kStackSize) - base - kDepthMark;
    return size - size % static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  }

  void* memory_ = nullptr;
  std::atomic<std::uintptr_t> start_{0};
  std::vector<unsigned char> resident_;
  std::atomic<bool> guardTripped_{false};
  std::atomic<bool> guardArmed_{false};
};

// The thread with its stack. It takes one body after another until it is
// told to end, so that one thread can serve every run (see Reuse).
class Worker {
public:
  Worker() {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack_.base(), kStackSize);
    int error = pthread_create(&thread_, &attributes, loop, this);
    pthread_attr_destroy(&attributes);
    if (error != 0) throw std::system_error(error, std::generic_category(), "interpreter thread");
  }
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    changed_.notify_all();
    pthread_join(thread_, nullptr);
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  Stack& stack() { return stack_; }
  pthread_t thread() const { return thread_; }

  void start(const std::function<void()>& body) {
    std::lock_guard lock(mutex_);
    body_ = &body;
    done_ = false;
    changed_.notify_all();
  }
  // Waits up to `interval` for the body to end; true once it has.
  bool waitDone(std::chrono::milliseconds interval) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, interval, [this] { return done_; });
  }
  // Ready for another body: what the last one did to the stack is forgotten.
  void clear() {
    stack_.guardTripped() = false;
    stack_.forgetBelowMark();
  }

private:
  static void* loop(void* argument) {
    auto& worker = *static_cast<Worker*>(argument);
    onInterpreterThread = true;
    worker.stack_.startsAt(__builtin_frame_address(0));
    // Armed once for the thread's life: between bodies the thread waits at
    // the top of its stack, and a body that touched the guard ends it.
    // Halting sets only a flag of this thread's interpreter, which halts
    // at its next clause: the same call the watcher's halt signal makes.
    DepthGuard guard(worker.stack_.guard(), kGuardSize, worker.stack_.guardTripped(), haltInterpreter);
    worker.stack_.guardArmed() = guard.armed();
    std::unique_lock lock(worker.mutex_);
    for (;;) {
      worker.changed_.wait(lock, [&worker] { return worker.ending_ || worker.body_; });
      if (worker.ending_) return nullptr;
      const std::function<void()>& body = *std::exchange(worker.body_, nullptr);
      lock.unlock();
      body();  // the body catches everything itself
      lock.lock();
      worker.done_ = true;
      worker.changed_.notify_all();
    }
  }

  Stack stack_;
  pthread_t thread_{};
  std::mutex mutex_;
  std::condition_variable changed_;
  const std::function<void()>* body_ = nullptr;
  bool done_ = false;
  bool ending_ = false;
};

// While a Reuse lives: the worker kept between runs.
int reusers = 0;
std::unique_ptr<Worker> keptWorker;

}  // namespace

bool InterpreterThread::current() { return onInterpreterThread; }

// The interpreter halts only at a request made on its own thread, so the
// watcher sends this signal there. A real-time signal nothing else uses.
int InterpreterThread::haltSignal() { return SIGRTMIN + 3; }

namespace {
// Held while the interpreter thread serves a command (commands nest: a
// macro's command may run another macro on the same thread).
std::recursive_mutex serving;
}  // namespace

void InterpreterThread::forgetAfterFork() {
  (void)keptWorker.release();  // its thread is not in this process: never joined
  reusers = 0;
  new (&serving) std::recursive_mutex;
}

InterpreterThread::ServingCommand::ServingCommand() : outer_(commandServedFrom) {
  serving.lock();
  commandServedFrom = __builtin_frame_address(0);
}

InterpreterThread::ServingCommand::~ServingCommand() {
  commandServedFrom = outer_;
  serving.unlock();
}

namespace {
// The stack grows down: from the command's start to here.
std::size_t takenSinceTheCommand() {
  auto from = reinterpret_cast<std::uintptr_t>(commandServedFrom);
  auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return from > here ? from - here : 0;
}
}  // namespace

InterpreterThread::NestedRun::NestedRun() : allowance_(takenSinceTheCommand()) {}

InterpreterThread::Reuse::Reuse() { ++reusers; }

InterpreterThread::Reuse::~Reuse() {
  if (--reusers == 0) keptWorker.reset();
}

InterpreterThread::Halt InterpreterThread::run(const std::function<void()>& body,
                                               const std::function<void()>& whileIdle) {
  // Nothing else takes this signal: its handler is installed once.
  static const bool halting = [] {
    struct sigaction action {};
    action.sa_handler = haltHere;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    return sigaction(InterpreterThread::haltSignal(), &action, nullptr) == 0;
  }();
  (void)halting;

  DepthGuard::FaultHandler faults;
  std::unique_ptr<Worker> worker = reusers > 0 && keptWorker ? std::move(keptWorker) : std::make_unique<Worker>();
  worker->start(body);

  // Halting again while the reason lasts also stops the macros that an
  // inner, halted one was called from.
  Halt halt = Halt::none;
  while (!worker->waitDone(kWatchInterval)) {
    if (halt == Halt::none && worker->stack().pastMark()) halt = Halt::tooDeep;
    if (halt == Halt::none && stop_request::requested()) halt = Halt::stopRequested;
    if (halt != Halt::none) pthread_kill(worker->thread(), haltSignal());
    if (whileIdle && serving.try_lock()) {
      // The interpreter thread waits for the lock at its next command.
      whileIdle();
      serving.unlock();
    }
  }
  // The guard may have halted it before the watcher's first look.
  if (halt == Halt::none && worker->stack().pastMark()) halt = Halt::tooDeep;
  // A halted interpreter may still hold a halt request; its thread ends.
  if (reusers > 0 && halt == Halt::none) {
    worker->clear();
    keptWorker = std::move(worker);
  }
  return halt;
}

}  // namespace editor
