// Runs a macro file: with the interpreter (its command handler, its exit
// for SAY and trace text, the trace read back into the outcome), or, for a
// macro of quoted commands only, by giving the sink those commands itself.
// One file, past 500 lines, because both ways must build the very same
// outcome (a failing command's report and line, a halt's message and
// traceback) from the same pieces.
#include "editor/macros/macro_runner.hh"

#include "editor/core/stop_request.hh"
#include "editor/files/descriptor.hh"
#include "editor/macros/interpreter_options.hh"
#include "editor/macros/interpreter_thread.hh"
#include "editor/macros/literal_macro.hh"
#include "editor/macros/sandboxed_run.hh"

#define INCL_RXSUBCOM
#define INCL_RXSYSEXIT
#define INCL_RXQUEUE
#include <fcntl.h>
#include <rexxsaa.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace editor {
namespace {

namespace fs = std::filesystem;

// The RC a command gets when its sink threw instead of answering.
constexpr int kSinkThrewRc = -1;
// Commands are quoted in messages up to this length.
constexpr std::size_t kQuotedCommandLength = 60;
// Lines of an error's traceback shown; the innermost calls come first.
constexpr int kTracebackLinesKept = 5;
constexpr std::size_t kTracebackLineLength = 200;
constexpr std::size_t kTracebackIndentKept = 30;
// Exit names are passed to the interpreter as non-const strings.
char kSayAndTraceExit[] = "TARQSIO";

struct FailedCommand {
  std::string command;
  int rc = 0;
  int line = 0;
  std::string reason;  // set when the sink threw
};

// What one run learns from the interpreter through the handlers.
struct RunState {
  explicit RunState(const CommandSink& commandSink) : sink(commandSink) {}

  const CommandSink& sink;
  std::string output;
  bool restricted = true;
  // What the interpreter was asked to do and refused (a folder change, an
  // option it mishandles), said after the macro's own output.
  std::vector<std::string> refusals;

  bool stopped = false;  // the interpreter reported an error
  int errorLine = 0;
  std::string errorMessage;

  std::optional<FailedCommand> firstFailure;
  // The interpreter traces a failing command (clause line, then "+++ RC=")
  // after the handler has returned under the default TRACE N, but the clause
  // before it under TRACE R; the "+++ RC=" line closes the report either way.
  bool failureTracePending = false;
  bool firstFailureOpen = false;         // its line has not been seen yet
  std::optional<int> clauseLine;         // clause traced since the last command ended
  std::optional<int> lineBeforeCommand;  // clause traced just before the failing command ran
  int tracebackLines = 0;
};

// Handlers get no user pointer, so the runs in progress on this thread are
// kept innermost last; a nested run pushes itself while its sink is served.
thread_local std::vector<RunState*> activeRuns;

// What lineOfServedCommand gives.
thread_local int servedLine = 0;

// The interpreter leaves the line number out of a clause trace when it equals
// the last one it printed in the process, in any run, nested or earlier.
int lastNumberedClauseLine = 0;

class ActiveRun {
public:
  explicit ActiveRun(RunState& state) { activeRuns.push_back(&state); }
  ~ActiveRun() { activeRuns.pop_back(); }
  ActiveRun(const ActiveRun&) = delete;
  ActiveRun& operator=(const ActiveRun&) = delete;
};

std::string_view view(const RXSTRING& text) {
  return text.strptr ? std::string_view(text.strptr, text.strlength) : std::string_view();
}

// Uses the interpreter's own buffer when it is large enough, as the API allows.
void answer(RXSTRING& result, const std::string& text) {
  if (!result.strptr || result.strlength < text.size()) {
    result.strptr = static_cast<char*>(RexxAllocateMemory(static_cast<ULONG>(text.size() + 1)));
    if (!result.strptr) {
      result.strlength = 0;
      return;
    }
  }
  std::memcpy(result.strptr, text.data(), text.size());
  result.strlength = static_cast<ULONG>(text.size());
}

std::optional<int> parseInt(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool consume(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

std::string_view takeDigits(std::string_view& text) {
  std::size_t length = 0;
  while (length < text.size() && text[length] >= '0' && text[length] <= '9') ++length;
  auto digits = text.substr(0, length);
  text.remove_prefix(length);
  return digits;
}

std::string_view trimLeft(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

const std::string kClauseTooLong =
    "a clause (a line, with what continues it) is longer than the 100,000 characters the macro interpreter "
    "reads as one: split it into several commands";

// "Error 36 running "file", line 3: message", or without the line
// ("Error 64 running "file": message") when the detail names it.
bool takeErrorHeadline(RunState& run, std::string_view text) {
  if (!consume(text, "Error ")) return false;
  std::string_view error = takeDigits(text);
  if (error.empty() || !consume(text, " running \"")) return false;
  std::optional<int> line;
  if (auto lineAt = text.find("\", line "); lineAt != std::string_view::npos) {
    text.remove_prefix(lineAt + 8);
    line = parseInt(takeDigits(text));
    if (!line || !consume(text, ": ")) return false;
  } else if (auto end = text.find("\": "); end != std::string_view::npos) {
    text.remove_prefix(end + 3);
  } else {
    return false;
  }
  if (!run.stopped) {
    run.stopped = true;
    run.errorLine = line.value_or(0);
    // The interpreter's own text for it names a limit it does not have.
    run.errorMessage = error == "12" ? kClauseTooLong : std::string(text);
  }
  return true;
}

// "Error 42.3: detail" follows a headline with the precise reason; a parse
// error says its true line only there ("Error 64.1: [Syntax error at line 3]").
bool takeErrorDetail(RunState& run, std::string_view text) {
  if (!run.stopped || !consume(text, "Error ") || takeDigits(text).empty() || !consume(text, ".") ||
      takeDigits(text).empty() || !consume(text, ": "))
    return false;
  // The headline of a parse error may carry the line of the last clause an
  // earlier run on this thread executed; the detail's line is the real one.
  if (auto at = text.rfind(" at line "); at != std::string_view::npos) {
    std::string_view digits = text.substr(at + 9);
    if (auto line = parseInt(takeDigits(digits))) run.errorLine = *line;
  }
  run.errorMessage += " (" + std::string(text) + ")";
  return true;
}

// "     3 *-* clause" and "       +++ RC=1 +++" around a failing command.
bool takeFailureTrace(RunState& run, std::string_view text) {
  auto rest = trimLeft(text);
  if (consume(rest, "+++ RC=")) {
    if (!run.failureTracePending) return false;
    run.failureTracePending = false;
    if (run.firstFailureOpen) {
      // TRACE E and TRACE OFF show no clause: the line stays unknown.
      run.firstFailure->line = run.clauseLine.value_or(run.lineBeforeCommand.value_or(0));
      run.firstFailureOpen = false;
    }
    run.clauseLine.reset();
    return true;
  }
  auto digits = takeDigits(rest);
  if (!consume(rest, digits.empty() ? "*-* " : " *-* ")) return false;
  if (auto line = parseInt(digits)) lastNumberedClauseLine = *line;
  run.clauseLine = lastNumberedClauseLine;
  return run.failureTracePending;
}

// "     5 +++ ": the traceback a parse error leaves of a clause that never
// ran; it says nothing.
bool isEmptyTraceback(std::string_view text) {
  auto rest = trimLeft(text);
  takeDigits(rest);
  return trimLeft(rest) == "+++" || trimLeft(rest) == "+++ ";
}

// "     3 +++   call f n+1": one line of the traceback of an error, one per
// active call, so thousands after a deep recursion.
bool isTraceback(std::string_view text) {
  auto rest = trimLeft(text);
  return !takeDigits(rest).empty() && rest.starts_with(" +++ ");
}

void takeTraceLine(RunState& run, std::string_view text) {
  if (takeErrorHeadline(run, text) || takeErrorDetail(run, text) || takeFailureTrace(run, text)) return;
  if (isEmptyTraceback(text)) return;
  if (isTraceback(text)) {
    if (++run.tracebackLines > kTracebackLinesKept) return;
    // Its indent grows with the depth of the call (three columns a call),
    // so past a few calls only the first columns of it are kept.
    auto marker = text.find(" +++ ") + 5;
    auto indent = text.find_first_not_of(' ', marker);
    if (indent != std::string_view::npos && indent - marker > kTracebackIndentKept) {
      std::string shortened(text.substr(0, marker + kTracebackIndentKept));
      shortened.append(text.substr(indent, kTracebackLineLength));
      run.output.append(shortened).push_back('\n');
      return;
    }
    text = text.substr(0, kTracebackLineLength);
  }
  run.output.append(text).push_back('\n');
}

void noteFailure(RunState& run, std::string_view command, int rc, std::string reason,
                 std::optional<int> lineBeforeCommand) {
  run.failureTracePending = true;
  // A failure traced without a line (TRACE OFF) keeps line 0 rather than
  // taking the line of a later one.
  run.firstFailureOpen = false;
  if (run.firstFailure) return;
  run.firstFailure = FailedCommand{std::string(command), rc, 0, std::move(reason)};
  run.firstFailureOpen = true;
  run.lineBeforeCommand = lineBeforeCommand;
}

struct CommandAnswer {
  int rc = 0;
  std::string reason;  // set when the sink threw
};

// Every command of a macro, interpreted or run directly, reaches the
// editor here, so a rule for macro commands belongs here or in the sink.
CommandAnswer serve(const CommandSink& sink, std::string_view line) {
  try {
    return {sink(line), {}};
  } catch (const std::exception& error) {
    return {kSinkThrewRc, error.what()};
  } catch (...) {
    return {kSinkThrewRc, "unknown exception"};
  }
}

// No exception may cross into the interpreter: everything is caught here and
// answered as a failing command.
APIRET APIENTRY commandHandler(PRXSTRING command, PUSHORT flags, PRXSTRING result) {
  *flags = RXSUBCOM_FAILURE;
  if (activeRuns.empty()) return 0;  // addressed by a run that is not ours
  InterpreterThread::ServingCommand serving;
  RunState& run = *activeRuns.back();
  std::string_view line = view(*command);
  auto tracedBefore = std::exchange(run.clauseLine, std::nullopt);
  servedLine = tracedBefore.value_or(0);
  try {
    auto [rc, reason] = serve(run.sink, line);
    bool threw = !reason.empty();
    if (rc != 0) noteFailure(run, line, rc, std::move(reason), tracedBefore);
    *flags = rc == 0 ? RXSUBCOM_OK : threw ? RXSUBCOM_FAILURE : RXSUBCOM_ERROR;
    answer(*result, std::to_string(rc));
  } catch (...) {
    // Out of memory while recording: the command still counts as failed.
    answer(*result, std::to_string(kSinkThrewRc));
  }
  return 0;
}

// A restricted macro may not change the process's folder (DIRECTORY()):
// every relative name the editor later saves to would follow it.
LONG refuseFolderChange(RunState& run, LONG subfunction) {
  if (subfunction != RXCWDSET || !run.restricted) return RXEXIT_NOT_HANDLED;
  run.refusals.push_back("DIRECTORY: refused to a macro nobody trusted: it may not change the current folder");
  return RXEXIT_RAISE_ERROR;
}

// Keeps the interpreter off the terminal: SAY and trace text is collected,
// and a read from the terminal (PULL on an empty queue, interactive trace)
// gets an empty line instead of waiting for a keyboard the editor owns.
LONG APIENTRY sayAndTraceExit(LONG function, LONG subfunction, PEXIT parameters) {
  if (activeRuns.empty()) return RXEXIT_NOT_HANDLED;
  RunState& run = *activeRuns.back();
  if (function == RXENV) {
    try {
      return refuseFolderChange(run, subfunction);
    } catch (...) {
      return RXEXIT_RAISE_ERROR;
    }
  }
  if (function != RXSIO) return RXEXIT_NOT_HANDLED;
  try {
    switch (subfunction) {
      case RXSIOSAY:
        run.output.append(view(reinterpret_cast<RXSIOSAY_PARM*>(parameters)->rxsio_string)).push_back('\n');
        return RXEXIT_HANDLED;
      case RXSIOTRC:
        takeTraceLine(run, view(reinterpret_cast<RXSIOTRC_PARM*>(parameters)->rxsio_string));
        return RXEXIT_HANDLED;
      case RXSIOTRD:
        reinterpret_cast<RXSIOTRD_PARM*>(parameters)->rxsiotrd_retc.strlength = 0;
        return RXEXIT_HANDLED;
      case RXSIODTR:
        reinterpret_cast<RXSIODTR_PARM*>(parameters)->rxsiodtr_retc.strlength = 0;
        return RXEXIT_HANDLED;
      default:
        return RXEXIT_NOT_HANDLED;
    }
  } catch (...) {
    return RXEXIT_NOT_HANDLED;  // the interpreter then writes the text itself
  }
}

// The signal dispositions of the editor, put back after a run: the
// interpreter installs handlers of its own and leaves them.
class SignalDispositions {
public:
  SignalDispositions() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], nullptr, &saved_[i]);
  }
  void restore() const {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  }

private:
  static constexpr std::array<int, 11> kSignals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE, SIGALRM,
                                                   SIGUSR1, SIGUSR2, SIGCHLD, SIGSEGV, SIGBUS};
  std::array<struct sigaction, kSignals.size()> saved_{};
};

// Taken once while a KeptInterpreter lives.
std::optional<SignalDispositions> keptDispositions;

// Puts the dispositions back when the run ends: those taken now, or for a
// run that is not nested, those a KeptInterpreter took.
class SavedSignals {
public:
  SavedSignals() {
    if (!keptDispositions || InterpreterThread::current()) own_.emplace();
  }
  ~SavedSignals() { (own_ ? *own_ : *keptDispositions).restore(); }
  SavedSignals(const SavedSignals&) = delete;
  SavedSignals& operator=(const SavedSignals&) = delete;

private:
  std::optional<SignalDispositions> own_;
};

// The interpreter linked is the one built for a single thread at a time:
// its registrations are the process's, made once.
bool registerHandlers() {
  static const bool registered = [] {
    APIRET commands = RexxRegisterSubcomExe(MacroRunner::kEnvironment, commandHandler, nullptr);
    APIRET exits = RexxRegisterExitExe(kSayAndTraceExit, sayAndTraceExit, nullptr);
    return (commands == RXSUBCOM_OK || commands == RXSUBCOM_DUP) && (exits == RXEXIT_OK || exits == RXEXIT_DUP);
  }();
  return registered;
}

MacroOutcome failure(const std::string& where, std::string message, int line = 0, int result = 0) {
  MacroOutcome outcome;
  outcome.result = result;
  outcome.line = line;
  // Appended piece by piece: see text::concat (this runner stands alone).
  outcome.error = where;
  if (line > 0) outcome.error.append(":").append(std::to_string(line));
  outcome.error.append(": ").append(message);
  return outcome;
}

std::string inQuotes(std::string_view command) {
  std::string quoted = "\"";
  quoted.append(command.substr(0, kQuotedCommandLength));
  return quoted.append(command.size() <= kQuotedCommandLength ? "\"" : "...\"");
}

std::string describe(const FailedCommand& failed) {
  std::string text = "command ";
  text += inQuotes(failed.command);
  if (!failed.reason.empty()) return text + " failed: " + failed.reason;
  return text + " failed with RC " + std::to_string(failed.rc);
}

struct FreeRexxMemory {
  void operator()(char* memory) const { RexxFreeMemory(memory); }
};

// The macro's EXIT value: the result string when it is a whole number that
// fits, since the short return code truncates.
int exitValue(SHORT returnCode, const RXSTRING& result) { return parseInt(view(result)).value_or(returnCode); }

MacroOutcome conclude(const std::string& path, const RunState& run, APIRET status, int result) {
  MacroOutcome outcome;
  if (run.stopped)
    outcome = failure(path, run.errorMessage, run.errorLine, static_cast<int>(status));
  else if (static_cast<LONG>(status) != 0)
    outcome = failure(path, "the interpreter could not run it (code " + std::to_string(static_cast<LONG>(status)) + ")",
                      0, static_cast<int>(status));
  else if (run.firstFailure) {
    outcome = failure(path, describe(*run.firstFailure), run.firstFailure->line, result);
    outcome.errorIsCommand = true;
  } else {
    outcome.ok = true;
    outcome.result = result;
  }
  if (run.firstFailure) outcome.failedRc = run.firstFailure->rc;
  outcome.output = run.output;
  return outcome;
}

// The queue (PUSH, QUEUE) lives as long as the interpreter's thread; a run
// on a kept thread must not find what an earlier one left in it.
void emptyTheQueue() {
  char session[] = "SESSION";
  ULONG count = 0;
  while (RexxQueryQueue(session, &count) == RXQUEUE_OK && count > 0) {
    RXSTRING line{0, nullptr};
    DATETIME added{};
    if (RexxPullQueue(session, &line, &added, RXQUEUE_NOWAIT) != RXQUEUE_OK) return;
    if (line.strptr) RexxFreeMemory(line.strptr);
  }
}

// Halt requests are the process's in the interpreter linked: one that came
// after a halted run had stopped would stop the next run at once. Set when
// a run was halted; the next outermost run first gives such a request a
// program of one clause to stop.
bool haltMayLinger = false;

// Runs a program of one clause that does nothing.
void runOneClause(const char* name) {
  CommandSink none = [](std::string_view) { return 0; };
  RunState drain(none);
  ActiveRun active(drain);
  RXSYSEXIT exits[] = {{kSayAndTraceExit, RXSIO}, {nullptr, RXENDLST}};
  char clause[] = "nop";
  RXSTRING instore[2] = {{3, clause}, {0, nullptr}};
  SHORT returnCode = 0;
  RXSTRING result{0, nullptr};
  RexxStart(0, nullptr, name, instore, MacroRunner::kEnvironment, RXCOMMAND | RXRESTRICTED, exits, &returnCode,
            &result);
  std::unique_ptr<char, FreeRexxMemory> resultMemory(result.strptr);
  std::unique_ptr<char, FreeRexxMemory> imageMemory(instore[1].strptr);
}

void takeLingeringHalt() {
  if (std::exchange(haltMayLinger, false)) runOneClause("halt");
}

// The first start of the interpreter on a thread installs its own handlers
// for hang-up, interrupt and terminate, and they stay for that run: a
// hang-up then jumps into the interpreter from whichever thread took it
// (the process aborts), and the others halt the macro without the editor
// or a batch worker learning it was told to stop. So each interpreter
// thread starts it once on nothing, and the dispositions it found are put
// back before the macro runs.
thread_local bool interpreterStarted = false;

void startInterpreterOnce() {
  if (std::exchange(interpreterStarted, true)) return;
  SignalDispositions found;
  if (registerHandlers()) runOneClause("start");
  found.restore();
}

// Runs the macro on the calling thread, which must be an interpreter thread.
MacroOutcome runHere(const MacroFile& macro, const CommandSink& sink, MacroTrust trust) {
  const std::string& path = macro.name();
  if (!registerHandlers()) return failure(path, "cannot register the command environment with the interpreter");

  RunState run(sink);
  run.restricted = trust != MacroTrust::trusted;
  ActiveRun active(run);
  std::vector<std::string> refusedOptions;
  RefusedOptionsSink options(refusedOptions);
  RXSYSEXIT exits[] = {{kSayAndTraceExit, RXSIO}, {kSayAndTraceExit, RXENV}, {nullptr, RXENDLST}};
  SHORT returnCode = 0;
  RXSTRING result{0, nullptr};
  std::string name = macro.nameToRead();
  // Restricted: no external commands, no file I/O, no shell for an unknown name.
  LONG callType = RXCOMMAND | (trust == MacroTrust::trusted ? 0 : RXRESTRICTED);
  APIRET status =
      RexxStart(0, nullptr, name.c_str(), nullptr, MacroRunner::kEnvironment, callType, exits, &returnCode, &result);
  std::unique_ptr<char, FreeRexxMemory> resultMemory(result.strptr);
  MacroOutcome outcome = conclude(path, run, status, exitValue(returnCode, result));
  for (const auto& option : refusedOptions)
    run.refusals.push_back("OPTIONS " + option +
                           ": refused: with it the interpreter's error reports overwrite memory; it stays off");
  for (const auto& refusal : run.refusals) outcome.output.append(refusal).push_back('\n');
  return outcome;
}

// The interpreter shortens deeply indented traceback lines ("[...]") into
// a buffer too small for them: from 14 nested calls on, every error
// report wrote past it. Whole lines fit it up to about 3,300 calls, which
// the stack mark keeps recursion well below. The option is read from the
// environment when the interpreter starts on a thread; a later one wins,
// so a user's own options stay and this one is put last.
void keepTracebacksWhole() {
  static constexpr std::string_view kOption = "NOPRUNE_TRACE";
  const char* current = std::getenv("REGINA_OPTIONS");
  std::string options = current ? current : "";
  if (options.ends_with(kOption)) return;
  if (!options.empty()) options += ' ';
  options += kOption;
  setenv("REGINA_OPTIONS", options.c_str(), 1);
}

// Says why the interpreter was halted instead of its "Program interrupted".
void explainHalt(MacroOutcome& outcome, InterpreterThread::Halt halt, const std::string& path) {
  if (halt == InterpreterThread::Halt::none || outcome.ok) return;
  std::string output = std::move(outcome.output);
  int result = outcome.result;
  outcome = failure(path, halt == InterpreterThread::Halt::tooDeep
                              ? "stopped: its calls nested deeper than the editor allows (endless recursion?)"
                              : "stopped at the user's request (Ctrl-C)");
  outcome.result = result;
  outcome.output = std::move(output);
}

// What the interpreter reports when halted (REXX error 4), with the
// traceback line of the clause it stopped after.
constexpr int kHaltedError = 4;

std::string tracebackLine(int line, std::string_view clause) {
  std::string number = std::to_string(line);
  std::string text(number.size() < 6 ? 6 - number.size() : 0, ' ');
  text.append(number).append(" +++ ").append(clause);
  return text;
}

// The commands of a literal macro, in turn, as the interpreter would send
// them: a failing command does not stop the rest, the first one is reported
// with its line, and a stop request ends the run after the command it came
// in, unless that was the last (the interpreter looks before each clause).
MacroOutcome runLiterals(const std::string& path, const std::vector<LiteralCommand>& commands,
                         const CommandSink& sink) {
  RunState run(sink);
  for (const LiteralCommand& command : commands) {
    servedLine = command.line;
    auto [rc, reason] = serve(sink, command.text);
    if (rc != 0 && !run.firstFailure)
      run.firstFailure = FailedCommand{command.text, rc, command.line, std::move(reason)};
    if (stop_request::requested() && &command != &commands.back()) {
      takeTraceLine(run, tracebackLine(command.line, command.source));
      MacroOutcome outcome;
      outcome.result = -kHaltedError;
      outcome.output = std::move(run.output);
      explainHalt(outcome, InterpreterThread::Halt::stopRequested, path);
      return outcome;
    }
  }
  return conclude(path, run, 0, 0);
}

}  // namespace

MacroRunner::KeptInterpreter::KeptInterpreter() { keptDispositions.emplace(); }

MacroRunner::KeptInterpreter::~KeptInterpreter() { keptDispositions.reset(); }

MacroOutcome MacroRunner::runMacroFile(const std::string& path, const CommandSink& sink, MacroTrust trust) const {
  auto macro = MacroFile::open(path);
  if (auto* why = std::get_if<std::string>(&macro)) return failure(path, *why);
  return runMacro(std::get<MacroFile>(macro), sink, trust);
}

int MacroRunner::lineOfServedCommand() { return servedLine; }

void MacroRunner::noteLineOfServedCommand(int line) { servedLine = line; }

MacroOutcome MacroRunner::runCommands(const MacroFile& macro, const std::vector<LiteralCommand>& commands,
                                      const CommandSink& sink) const {
  return runLiterals(macro.name(), commands, sink);
}

MacroOutcome MacroRunner::runMacro(const MacroFile& macro, const CommandSink& sink, MacroTrust trust,
                                   const std::function<void()>& whileIdle) const {
  const std::string& path = macro.name();
  if (literalsDirect_) {
    // What cannot be read here is left to the interpreter to report.
    auto source = macro.text();
    if (auto commands = source ? literalCommands(*source) : std::nullopt) return runLiterals(path, *commands, sink);
  }
  if (sandbox_ && trust != MacroTrust::trusted) return interpretSandboxed(macro, sink, trust, whileIdle);
  return interpret(macro, sink, trust, whileIdle);
}

MacroOutcome MacroRunner::interpretSandboxed(const MacroFile& macro, const CommandSink& sink, MacroTrust trust,
                                             const std::function<void()>& whileIdle) const {
  const std::string& path = macro.name();
  if (auto why = sandbox::whyUnavailable(sandbox::kernelFeatures()))
    return failure(path, "not run: a macro nobody trusted runs in a sandbox the kernel enforces, and " + *why +
                             "; trusting its folder runs it as your own");
  sandbox::Reach reach = *sandbox_;
  reach.files.push_back(macro.path());
  auto ending = sandbox::runConfined(
      reach, sink, whileIdle, [&](const CommandSink& fromChild) { return interpret(macro, fromChild, trust, {}); },
      macro.file());
  switch (ending.how) {
    case sandbox::Ending::How::finished:
      return ending.outcome;
    case sandbox::Ending::How::stopped: {
      MacroOutcome outcome;
      outcome.result = -kHaltedError;
      explainHalt(outcome, InterpreterThread::Halt::stopRequested, path);
      return outcome;
    }
    case sandbox::Ending::How::failed:
      break;
  }
  return failure(path, "not run to its end: " + ending.why);
}

MacroOutcome MacroRunner::interpret(const MacroFile& macro, const CommandSink& sink, MacroTrust trust,
                                    const std::function<void()>& whileIdle) const {
  const std::string& path = macro.name();
  // Not on the interpreter thread: setenv must not race a getenv there.
  if (!InterpreterThread::current()) keepTracebacksWhole();
  // Before the interpreter is first touched: registering with it installs handlers too.
  SavedSignals signals;
  // A macro run by a macro's command is already on an interpreter thread.
  if (InterpreterThread::current()) {
    InterpreterThread::NestedRun nested;
    return runHere(macro, sink, trust);
  }
  // One run at a time in the process: the interpreter keeps its state in
  // globals (nested runs are on the thread of the outer one).
  static std::mutex oneAtATime;
  std::lock_guard serialized(oneAtATime);
  MacroOutcome outcome;
  InterpreterThread::Halt halt = InterpreterThread::Halt::none;
  try {
    halt = InterpreterThread::run(
        [&] {
          try {
            startInterpreterOnce();
            takeLingeringHalt();
            outcome = runHere(macro, sink, trust);
            emptyTheQueue();
          } catch (const std::exception& error) {
            outcome = failure(path, std::string("the interpreter failed: ") + error.what());
          }
        },
        whileIdle);
  } catch (const std::system_error& error) {
    return failure(path, std::string("cannot start the interpreter: ") + error.what());
  }
  if (halt != InterpreterThread::Halt::none) haltMayLinger = true;
  explainHalt(outcome, halt, path);
  return outcome;
}

std::optional<std::string> MacroRunner::findMacro(std::string_view name, std::string_view directoryList) {
  auto readable = [](const fs::path& file) {
    std::error_code error;
    // Opened as the interpreter will open it, without a stream's set-up.
    return fs::is_regular_file(file, error) && Descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC)).valid();
  };
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    if (readable(name)) return std::string(name);
    return std::nullopt;
  }
  std::string fileName(name);
  if (!fs::path(fileName).has_extension()) fileName += kExtension;
  while (!directoryList.empty()) {
    auto separator = directoryList.find(':');
    auto directory = directoryList.substr(0, separator);
    directoryList.remove_prefix(separator == std::string_view::npos ? directoryList.size() : separator + 1);
    // An empty entry does not stand for the current directory: a macro is
    // only ever found where the list says.
    if (directory.empty()) continue;
    fs::path candidate = fs::path(directory) / fileName;
    if (!readable(candidate)) continue;
    std::error_code error;
    fs::path full = fs::absolute(candidate, error);
    return (error ? candidate : full).string();
  }
  return std::nullopt;
}

}  // namespace editor
