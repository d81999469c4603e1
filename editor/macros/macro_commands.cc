#include "editor/macros/macro_commands.hh"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/editor.hh"
#include "editor/core/run_progress.hh"
#include "editor/core/result.hh"
#include "editor/macros/macro_library.hh"
#include "editor/macros/macro_runner.hh"
#include "editor/text/strings.hh"

namespace macro {
namespace {

// A macro that runs itself would otherwise recurse until the stack runs
// out; real macros nest a few levels at most.
constexpr int kMaxNesting = 32;
thread_local int nesting = 0;
// Per running macro, innermost last: the result of a COMMANDLINE that failed in it.
thread_local std::vector<std::optional<int>> abandoned;

class NestingLevel {
public:
  NestingLevel() { ++nesting; }
  ~NestingLevel() { --nesting; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
};

int run(Editor& editor, Frame& frame, const std::string& path) {
  if (nesting >= kMaxNesting) {
    editor.message(path + ": macros nested more than " + std::to_string(kMaxNesting) + " deep; not run");
    return result::malformed;
  }
  NestingLevel level;
  abandoned.emplace_back();
  struct Leave {
    ~Leave() { abandoned.pop_back(); }
  } leave;
  // A long macro says how many of its commands have run (the interpreter
  // does not tell which line a command comes from without a trace).
  RunProgress progress("macro " + std::filesystem::path(path).stem().string() + ": command", 0,
                       editor.progressReporter());
  long long commands = 0;
  // Each command runs as the user's would. A command may close the instance;
  // the rest of the macro then has nothing to act on.
  auto sink = [&editor, &progress, &commands, handle = frame.handle(), depth = abandoned.size()](std::string_view line) {
    progress.step(++commands);
    if (std::optional<int> stopped = abandoned[depth - 1]) return *stopped;
    Frame* alive = editor.findInstance(handle);
    if (!alive) return result::gone;
    return editor.runCommand(*alive, line);
  };
  editor::MacroOutcome outcome = editor::MacroRunner().runMacroFile(path, sink);
  // What the macro said goes to the message line, a line at a time.
  std::string_view said = outcome.output;
  while (!said.empty()) {
    auto end = said.find('\n');
    editor.message(std::string(said.substr(0, end)));
    said.remove_prefix(end == std::string_view::npos ? said.size() : end + 1);
  }
  if (outcome.ok) return outcome.result;
  editor.message(outcome.error);
  if (outcome.failedRc != 0) return outcome.failedRc;
  return outcome.result < 0 ? outcome.result : result::cannotOpen;
}

}  // namespace

int runMacroCommand(Editor& editor, Frame& frame, std::string_view name) {
  std::string_view wanted = text::trim(name);
  if (wanted.empty()) {
    editor.message("MACRO: expected the name of a macro");
    return result::malformed;
  }
  std::string list = searchPath(editor);
  auto path = editor::MacroRunner::findMacro(wanted, list);
  if (!path) {
    std::string where = wanted.find('/') != std::string_view::npos
                            ? std::string("no readable file of that name")
                            : "not found along " + editor.settings().tqPath + " (" + (list.empty() ? "unset" : list) + ")";
    editor.message("MACRO " + std::string(wanted) + ": " + where);
    return result::cannotOpen;
  }
  return run(editor, frame, *path);
}

int commandLineCommand(Editor& editor, Frame& frame, std::string_view line) {
  int code = editor.runCommand(frame, line);
  if (code != result::ok && !abandoned.empty() && !abandoned.back()) abandoned.back() = code;
  return code;
}

void runProfile(Editor& editor, Frame& frame) {
  if (auto path = editor::MacroRunner::findMacro(kProfileName, searchPath(editor))) run(editor, frame, *path);
}

}  // namespace macro
