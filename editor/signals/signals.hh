// Signals: how tarq takes signals, and below, every signal it takes. A
// handler only notes (a lock-free atomic, errno kept) or, for a fault in
// the stack guard, opens the guard and asks for a halt; whoever owns the
// signal acts on it later. One mechanism per duty, all in this room:
// noting a signal for a loop (NotedSignals), taking Ctrl-C on a thread
// (InterruptThread), holding the ending signals around a critical section
// (HeldSignals), the stack guard's fault (DepthGuard), and handling a
// signal as the disposition before would have (actAsBefore). The macro
// runner's rows are the interpreter's own halt and what its child and its
// dispositions need; they use this room's pieces where they pass a signal on.
//
// signal           owner (where)              when                   what it does
// ---------------  -------------------------  ---------------------  --------------------------------------------------
// SIGTERM, SIGHUP  NotedSignals               the terminal editor    noted; the input loop wakes, keeps the unsaved
//                  terminal/terminal_input    runs                   work for recovery and leaves with 128 + the
//                                                                    signal; a SIGHUP ignored at start (nohup) stays
//                                                                    ignored
// SIGINT           InterruptThread            the terminal editor    blocked on every thread and taken by a thread of
//                  terminal/stop_key          runs                   its own: a stop request (the terminal sends it for
//                                                                    Ctrl-C only while a user action runs)
// SIGINT, SIGTERM  NotedSignals               a --run, in the        noted and a stop request: no file is started after
//                  batch/batch_run            parent                 it, the workers are told to stop
// every signal     HeldSignals                a save's critical      noted, and raised again when the outermost hold
// that ends a      signals/held_signals       section; a batch       goes: a file is written whole or not at all; in a
// process                                     worker's life          worker also a stop request
// SIGSEGV          DepthGuard                 a macro runs on the    a fault in the stack guard opens it and halts the
//                  signals/depth_guard        interpreter's thread   interpreter at its next clause; any other fault
//                                                                    goes on as before (actAsBefore)
// the halt signal  InterpreterThread          a macro runs           sent by the watcher to the interpreter's thread: a
//                  macros/interpreter_thread                         halt at its next clause (Ctrl-C, too deep)
// SIGINT,          ForkWindow, takeSignals    a macro nobody         passed on to the editor's handlers (actAsBefore)
// SIGTERM,         macros/sandboxed_run       trusted runs in a      while the child forks; the child ignores them and
// SIGHUP, SIGQUIT                             child                  halts on the editor's halt request
// those the        SignalDispositions         after each macro       the editor's dispositions put back over those the
// interpreter      macros/macro_runner                               interpreter installed
// takes
// all              RecoveryWriter             the recovery writer's  blocked there: the signals are the input thread's
//                  text/recovery_writer       thread
// SIGXFSZ          ignoreFileSizeSignal       from the start         ignored: a write past ulimit -f fails with EFBIG
//                  signals/held_signals                              and is reported
#pragma once

#include <signal.h>

#include <atomic>
#include <initializer_list>
#include <thread>
#include <vector>

// What the kernel sends for a faulting instruction (also sent by anyone).
inline constexpr int kInstructionFaults[] = {SIGILL, SIGTRAP, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

// True for what the kernel sends for a faulting instruction (a SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGTRAP or SIGSYS it raised itself): going on
// runs the instruction again, so it cannot wait. Safe in a signal handler.
bool isInstructionFault(int signal, const siginfo_t* info);

// A signal handled as the disposition `before` would have: its handler
// called, or, for the default action, that action put back and the signal
// sent again (a fault of an instruction instead happens again on return,
// also where it was ignored, which the kernel would not let it be). Safe
// in a signal handler.
void actAsBefore(const struct sigaction& before, int signal, siginfo_t* info, void* context);

// While it lives, the signals given are only noted instead of ending the
// process; the handlers before come back when it goes. No SA_RESTART: a
// signal also cuts a blocked read short.
class NotedSignals {
public:
  // `also` (which must be safe in a signal handler) is called with each
  // signal after it is noted.
  explicit NotedSignals(std::initializer_list<int> signals, void (*also)(int) = nullptr);
  ~NotedSignals();
  NotedSignals(const NotedSignals&) = delete;
  NotedSignals& operator=(const NotedSignals&) = delete;

  // The signal noted last; 0 when none came since the start or `forget`.
  static int received();
  static void forget();
  // What the handler does, for a handler of another kind that notes too.
  static void note(int signal);

private:
  struct Kept {
    int signal;
    struct sigaction before;
  };
  std::vector<Kept> kept_;
};

// Takes SIGINT on a thread of its own from now on: it is blocked on the
// calling thread and so on every thread made from it later (the
// interpreter's among them), whose handlers then never see it; a program
// started from a child of the process gets it unblocked. Each SIGINT calls
// `onInterrupt` on that thread.
class InterruptThread {
public:
  explicit InterruptThread(void (*onInterrupt)());
  ~InterruptThread();
  InterruptThread(const InterruptThread&) = delete;
  InterruptThread& operator=(const InterruptThread&) = delete;

private:
  void take();

  void (*onInterrupt_)();
  sigset_t previousMask_{};
  std::atomic<bool> leaving_{false};
  std::thread taker_;
};
