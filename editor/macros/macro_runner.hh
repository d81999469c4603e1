// Runs an editor macro file with the REXX interpreter: every command string
// the macro issues goes to a caller-given sink, whose answer becomes RC.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/macros/interpreter_thread.hh"
#include "editor/macros/literal_macro.hh"
#include "editor/macros/macro_file.hh"
#include "editor/macros/sandbox.hh"

namespace editor {

// How one macro run ended. `ok` means the macro ran to its end, the
// interpreter found no error and every command answered 0.
struct MacroOutcome {
  bool ok = false;
  // The value of the macro's EXIT or RETURN (0 without one); minus the REXX
  // error number when the interpreter stopped the macro.
  int result = 0;
  // "file:line: message" for the problem the editor should show: the
  // interpreter's error when it stopped the macro, else the first failing
  // command. Empty when ok.
  std::string error;
  int line = 0;                 // line of that problem; 0 when unknown or the file never ran
  int failedRc = 0;             // RC of the first failing command; 0 when none failed
  bool errorIsCommand = false;  // `error` reports that command, not the interpreter's error
  // What the macro said (SAY) and any trace it asked for, one line each, so
  // nothing is written to the terminal the editor owns.
  std::string output;
};

// Runs one editor command and gives its result (RC). It may itself run
// another macro file (nested runs are supported); an exception it raises is
// caught and answered as a failing command.
using CommandSink = std::function<int(std::string_view commandLine)>;

// Restricted macros may not run external commands or programs, nor read or
// write files; trusted ones may.
enum class MacroTrust { restricted, trusted };

class MacroRunner {
public:
  // While one lives (a batch run, file after file), the interpreter keeps
  // one thread for every run, its stack guard's fault handler stays
  // installed, and the editor's signal dispositions are taken once, when it
  // is made, and put back after each run. Made and ended on the thread that
  // runs the macros, with no run in progress.
  class KeptInterpreter {
  public:
    KeptInterpreter();
    ~KeptInterpreter();
    KeptInterpreter(const KeptInterpreter&) = delete;
    KeptInterpreter& operator=(const KeptInterpreter&) = delete;

  private:
    DepthGuard::FaultHandler faults_;
    InterpreterThread::Reuse reuse_;
  };

  // With `literalsDirect`, a macro made only of quoted commands and comments
  // (literal_macro.hh) is run by giving the sink its commands in turn, with
  // the outcome the interpreter would give; off, every macro is interpreted.
  explicit MacroRunner(bool literalsDirect = true) : literalsDirect_(literalsDirect) {}

  // From now on a restricted macro that needs the interpreter runs it in a
  // sandboxed child process that may read only within `reach` (and the
  // macro's own file); its commands come back to the sink here. Where the
  // kernel cannot sandbox it, it is refused rather than run unsandboxed.
  void sandboxIn(sandbox::Reach reach) { sandbox_ = std::move(reach); }

  // Name of the command environment the macros address by default.
  static constexpr const char* kEnvironment = "TARQ";
  // Added to a macro name that has no extension.
  static constexpr const char* kExtension = ".tq";

  // Runs the macro in `path` on an interpreter thread of its own (the sink
  // is called there while the caller waits), or directly when called from
  // inside a sink serving an outer run. Endless recursion and a stop request
  // (stop_request) end it as an error. The signal handlers the interpreter
  // installs are taken away again when it returns.
  MacroOutcome runMacroFile(const std::string& path, const CommandSink& sink,
                            MacroTrust trust = MacroTrust::restricted) const;
  // The same for a file already opened (the very file opened runs).
  // `whileIdle`: see InterpreterThread::run (not called for a nested run,
  // nor for a macro of commands alone, which runs without the interpreter).
  MacroOutcome runMacro(const MacroFile& macro, const CommandSink& sink, MacroTrust trust = MacroTrust::restricted,
                        const std::function<void()>& whileIdle = {}) const;

  // The commands of `macro`, read and found to be commands alone
  // (literal_macro.hh), given to the sink in turn, with the outcome the
  // interpreter would give.
  MacroOutcome runCommands(const MacroFile& macro, const std::vector<LiteralCommand>& commands,
                           const CommandSink& sink) const;

  // The line of the macro the command being served on this thread comes
  // from, where it is known: each command of a macro of commands alone, and
  // a command whose clause the interpreter traced just before it (under
  // TRACE R or C); 0 otherwise. Read by the sink as it starts.
  static int lineOfServedCommand();
  // The line a sandboxed run's child says its command comes from, for the
  // command the editor serves next on this thread.
  static void noteLineOfServedCommand(int line);

  // A name with a '/' is used as it is; otherwise it is looked for in each
  // directory of the ':'-separated list, with kExtension added when the name
  // has no extension. Gives the path of a readable file, or nullopt.
  static std::optional<std::string> findMacro(std::string_view name, std::string_view directoryList);

private:
  MacroOutcome interpret(const MacroFile& macro, const CommandSink& sink, MacroTrust trust,
                         const std::function<void()>& whileIdle) const;
  MacroOutcome interpretSandboxed(const MacroFile& macro, const CommandSink& sink, MacroTrust trust,
                                  const std::function<void()>& whileIdle) const;

  bool literalsDirect_;
  std::optional<sandbox::Reach> sandbox_;
};

}  // namespace editor
