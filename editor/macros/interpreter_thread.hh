// InterpreterThread: runs the REXX interpreter on a thread of its own with a
// large stack, and halts it when its recursion passes what the editor can
// bear or when the user asks to stop (stop_request).
#pragma once

#include <functional>

namespace editor {

class InterpreterThread {
public:
  enum class Halt { none, tooDeep, stopRequested };

  // Runs `body` on a new interpreter thread and waits for it to end. Gives
  // why the interpreter was halted, if it was. Throws std::system_error when
  // no thread can be made.
  static Halt run(const std::function<void()>& body);

  // True on a thread `run` made: a nested macro runs there directly.
  static bool current();
};

}  // namespace editor
