// InterpreterThread: runs the REXX interpreter on a thread of its own with a
// large stack, and halts it when its recursion passes what the editor can
// bear or when the user asks to stop (stop_request).
#pragma once

#include <functional>

#include "editor/signals/depth_guard.hh"

namespace editor {

class InterpreterThread {
public:
  enum class Halt { none, tooDeep, stopRequested };

  // Runs `body` on an interpreter thread and waits for it to end. Gives
  // why the interpreter was halted, if it was. Throws std::system_error when
  // no thread can be made. While it waits, `whileIdle` is called on the
  // calling thread now and then, only while the interpreter serves no
  // command (the editor is then not in use and may be drawn).
  static Halt run(const std::function<void()>& body, const std::function<void()>& whileIdle = {});

  // True on a thread `run` made: a nested macro runs there directly.
  static bool current();

  // The signal the watcher sends the interpreter thread to halt it.
  static int haltSignal();

  // In a child forked while a run may be in progress (a sandboxed run):
  // the threads of the parent are gone there, so what stands for them is
  // let go (a kept thread is never waited for; the lock the thread that
  // forked may hold while it serves a command is free).
  static void forgetAfterFork();

  // While one lives, `run` keeps its thread (and stack) for the next run
  // instead of making one per run: for a batch run, macro after macro. A
  // run that was halted still ends its thread. Made on the thread that
  // calls `run`, and not while a run is in progress.
  class Reuse {
  public:
    Reuse();
    ~Reuse();
    Reuse(const Reuse&) = delete;
    Reuse& operator=(const Reuse&) = delete;
  };

  // Marks where the interpreter hands a command to the editor while it
  // lives; `whileIdle` waits for it to end.
  class ServingCommand {
  public:
    ServingCommand();
    ~ServingCommand();
    ServingCommand(const ServingCommand&) = delete;
    ServingCommand& operator=(const ServingCommand&) = delete;

  private:
    const void* outer_;
  };

  // While it lives, the stack the editor took since the command it serves
  // began does not count towards the depth mark: only the interpreter's
  // calls do, in all the nested runs together (the traceback spans them).
  class NestedRun {
  public:
    NestedRun();

  private:
    DepthGuard::Allowance allowance_;
  };
};

}  // namespace editor
