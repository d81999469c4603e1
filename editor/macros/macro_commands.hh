// The editor's side of macros: the MACRO command that runs a macro file in
// an instance, and the user's profile run when an instance starts. The
// interpreter itself is MacroRunner's; this file decides where a macro is
// found, which instance its commands act on and how problems are shown.
#pragma once

#include <memory>
#include <string_view>

#include "host/macro_files.hh"

class Editor;
class Frame;

namespace macro {

using ::kProfileName;

// MACRO NAME: finds the macro (a name with a '/' as it stands, otherwise
// along the directories the TQPATH variable lists, ".tq" added to a name
// without an extension) and runs it, every command in `frame`. Result: the
// macro's EXIT value when it ran clean; the RC of its first failing command;
// negative when it could not run (not found: result::cannotOpen; stopped by
// the interpreter: minus the REXX error number). Every problem is a message
// naming the file and line.
int runMacroCommand(Editor& editor, Frame& frame, std::string_view name);

// While one lives (around a run of many repetitions: REPEAT, ALL, REPEAT
// BLOCK, a batch file), each macro the run names is found, judged and read
// at its first MACRO only, and held as it was then: a change of its file
// counts from the next run on. Inner ones leave it to the outermost.
class HeldMacros {
public:
  HeldMacros();
  ~HeldMacros();
  HeldMacros(const HeldMacros&) = delete;
  HeldMacros& operator=(const HeldMacros&) = delete;

private:
  struct Held;
  std::unique_ptr<Held> own_;
};

// COMMANDLINE text: runs text as the user's command line. The command-line
// key is recorded as this, so that a macro, like a playback, goes no further
// than a command line that fails: the macro's later commands are not run
// (each answers the failure's result).
int commandLineCommand(Editor& editor, Frame& frame, std::string_view line);

// Runs profile.tq in a new instance when the search path holds one; says
// nothing when there is none. While a run holds its macros (HeldMacros), a
// search path found without one is not looked in again.
void runProfile(Editor& editor, Frame& frame);

}  // namespace macro
