#include "editor/commands/undo_commands.hh"

#include "editor/commands/search_commands.hh"

#include <optional>
#include <string>
#include <vector>

#include "editor/commands/command_interpreter.hh"
#include "editor/commands/command_line.hh"
#include "editor/core/editor.hh"
#include "editor/core/run_progress.hh"
#include "editor/core/stop_request.hh"

namespace {

enum class Direction { back, forward };

struct DirectionWords {
  const char* command;
  const char* nothing;
};

DirectionWords wordsFor(Direction direction) {
  return direction == Direction::back ? DirectionWords{"UNDO", "nothing to undo"}
                                      : DirectionWords{"REDO", "nothing to redo"};
}

std::optional<std::uint64_t> nextGroup(const Document& document, Direction direction) {
  return direction == Direction::back ? document.history().undoGroup() : document.history().redoGroup();
}

bool holdsFurtherDown(const Document& document, std::uint64_t group, Direction direction) {
  return direction == Direction::back ? document.history().holdsUndo(group) : document.history().holdsRedo(group);
}

bool step(Document& document, Direction direction) {
  return direction == Direction::back ? document.undo() : document.redo();
}

// Takes the step of `group` in every other document whose next step it is.
// A read-only document keeps its part, and so does one whose part lies under
// later steps (undoing those first there takes it back); both say so.
void stepPartners(Editor& editor, const Document& current, std::uint64_t group, Direction direction) {
  std::string command = wordsFor(direction).command;
  for (const auto& other : editor.documents()) {
    if (other.get() == &current) continue;
    if (nextGroup(*other, direction) != group) {
      if (holdsFurtherDown(*other, group, direction))
        editor.message(command + ": document " + std::to_string(other->number()) +
                       " has later steps on top of its part; it keeps that part for now");
      continue;
    }
    if (other->readOnly()) {
      editor.message(command + ": document " + std::to_string(other->number()) +
                     " is read-only; its part of the step stays");
      continue;
    }
    step(*other, direction);
  }
}

int move(Editor& editor, Frame& frame, std::string_view argument, Direction direction) {
  DirectionWords words = wordsFor(direction);
  std::string command = words.command;
  if (!text::trim(argument).empty()) {
    editor.message(command + ": takes no argument (REPEAT n " + command + " takes several steps)");
    return result::malformed;
  }
  editor.journal().closeSteps();
  auto document = editor.currentDocument(frame);
  if (!document) {
    editor.message(command + ": no document is current");
    return result::noDocument;
  }
  std::string which = "document " + std::to_string(document->number());
  if (document->readOnly()) {
    editor.message(command + ": " + which + " is read-only");
    return result::readOnly;
  }
  auto group = nextGroup(*document, direction);
  if (!group) {
    editor.message(command + ": " + words.nothing + " in " + which);
    return result::gone;
  }
  step(*document, direction);
  stepPartners(editor, *document, *group, direction);
  return result::ok;
}

// What a repetition of REPEAT * must change to go on.
struct Progress {
  int document = 0;
  std::vector<std::string> lines;
  std::size_t line = 0;
  std::size_t column = 0;
  // A find that stays on a match at the cursor moves on at the next repetition.
  bool searchLeftHere = false;
  friend bool operator==(const Progress&, const Progress&) = default;
};

Progress progressOf(Editor& editor, Frame& frame) {
  auto document = editor.currentDocument(frame);
  if (!document) return {};
  bool leftHere = onLastFoundMatch(frame.state().search, *document);
  return {document->number(), document->lines(), document->line(), document->column(), leftHere};
}

struct Repetition {
  std::optional<long long> count;  // nullopt: "*"
  std::string commandLine;
};

std::optional<Repetition> parseRepeat(std::string_view argument) {
  CommandLine parsed = CommandLine::parse(argument);
  if (parsed.name.empty() || text::trim(parsed.argument).empty()) return std::nullopt;
  Repetition repetition{std::nullopt, parsed.argument};
  if (parsed.name == "*") return repetition;
  repetition.count = text::parseNumber(parsed.name, 1, kMaxRepetitions);
  if (!repetition.count) return std::nullopt;
  return repetition;
}

// Checked after each repetition, before its result: a repetition the stop
// cut short (a playback, a macro) fails because of it.
bool stopAsked(Editor& editor, std::string_view what, long long done, std::string_view ofTotal = "") {
  if (!stop_request::requested()) return false;
  editor.message(std::string(what) + ": stopped (Ctrl-C) after repetition " + std::to_string(done) +
                 std::string(ofTotal));
  return true;
}

int repeatCounted(Editor& editor, Frame& frame, const Repetition& repetition) {
  RunProgress progress("REPEAT: repetition", *repetition.count, editor.progressReporter());
  for (long long done = 1; done <= *repetition.count; progress.step(done++)) {
    int code = runCommandLine(editor, frame, repetition.commandLine);
    if (stopAsked(editor, "REPEAT", done, " of " + std::to_string(*repetition.count))) return result::stopped;
    if (code != result::ok) {
      editor.message("REPEAT: repetition " + std::to_string(done) + " of " + std::to_string(*repetition.count) +
                     " failed with result " + std::to_string(code));
      return code;
    }
  }
  return result::ok;
}

int repeatUntilDone(Editor& editor, Frame& frame, const Repetition& repetition) {
  ActionJournal& journal = editor.journal();
  auto toTheEnd = journal.repeatToTheEnd();
  RunProgress progress("REPEAT *: repetition", 0, editor.progressReporter());
  for (long long done = 1;; progress.step(done++)) {
    Progress before = progressOf(editor, frame);
    std::uint64_t blocked = journal.blockedMoves();
    std::string after = "REPEAT *: stopped after repetition " + std::to_string(done);
    int code = runCommandLine(editor, frame, repetition.commandLine);
    if (stopAsked(editor, "REPEAT *", done)) return result::stopped;
    if (code != result::ok) {
      editor.message("REPEAT *: repetition " + std::to_string(done) + " failed with result " + std::to_string(code));
      return code;
    }
    if (journal.blockedMoves() != blocked) {
      editor.message(after + ": the cursor found no line further up or down");
      return result::ok;
    }
    if (progressOf(editor, frame) == before) {
      editor.message(after + ": it changed nothing");
      return result::ok;
    }
    if (done == kMaxRepetitions) {
      editor.message(after + ", the most one REPEAT runs");
      return result::ok;
    }
  }
}

}  // namespace

int undoCommand(Editor& editor, Frame& frame, std::string_view argument) {
  return move(editor, frame, argument, Direction::back);
}

int redoCommand(Editor& editor, Frame& frame, std::string_view argument) {
  return move(editor, frame, argument, Direction::forward);
}

int repeatCommand(Editor& editor, Frame& frame, std::string_view argument) {
  auto repetition = parseRepeat(argument);
  if (!repetition) {
    editor.message("REPEAT: expected a count from 1 to " + std::to_string(kMaxRepetitions) +
                   " or *, then a command line");
    return result::malformed;
  }
  return repetition->count ? repeatCounted(editor, frame, *repetition) : repeatUntilDone(editor, frame, *repetition);
}
