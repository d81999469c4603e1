// A macro's interpreter in a sandboxed child process: the editor forks, the
// child confines itself (sandbox.hh) and runs the interpreter, and every
// command the macro gives comes back to the editor over a socket, where
// the caller's sink runs it (so the command layer's confinement judges it,
// as it judges every command), and its answer (its result, the variables
// it sets) goes back. The editor's side also watches for the user's stop:
// the child is told to halt, and ended when it has not within a short
// grace (a read that blocks, a long built-in function).
#pragma once

#include <functional>
#include <string>

#include "editor/macros/macro_runner.hh"
#include "editor/macros/sandbox.hh"

namespace editor::sandbox {

struct Ending {
  enum class How {
    finished,  // the interpreter ended: `outcome` is its outcome
    stopped,   // told to stop, the child was ended before it could say how it ended
    failed,    // it could not run or ended otherwise: `why`
  };
  How how = How::failed;
  MacroOutcome outcome;
  std::string why;
};

// Runs `interpret` (given the sink the child's commands go through) in a
// child confined to `reach`. `whileIdle` as for InterpreterThread::run.
Ending runConfined(const Reach& reach, const CommandSink& sink, const std::function<void()>& whileIdle,
                   const std::function<MacroOutcome(const CommandSink&)>& interpret, const struct stat& macroFile);

}  // namespace editor::sandbox
