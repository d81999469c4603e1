#include "editor/commands/repeat_commands.hh"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/commands/arguments.hh"
#include "editor/commands/asking_runs.hh"
#include "editor/commands/column_commands.hh"
#include "editor/commands/command_interpreter.hh"
#include "editor/commands/command_line.hh"
#include "editor/commands/command_registry.hh"
#include "editor/commands/line_commands.hh"
#include "editor/commands/search_commands.hh"
#include "editor/core/editor.hh"
#include "editor/core/run_progress.hh"
#include "editor/core/stop_request.hh"
#include "editor/macros/macro_commands.hh"
#include "editor/model/line_moves.hh"
#include "editor/text/search.hh"
#include "editor/text/strings.hh"

namespace {

// What a repetition of a run to the end must change for the run to go on:
// the current document, its text or its cursor. The document's revision
// goes up with every edit, so nothing of the text is copied to tell.
struct Progress {
  int document = 0;
  std::uint64_t revision = 0;
  std::size_t line = 0;
  std::size_t column = 0;
  // A find that stays on a match at the cursor moves on at the next repetition.
  bool searchLeftHere = false;
  friend bool operator==(const Progress&, const Progress&) = default;
};

Progress progressOf(Editor& editor, Frame& frame) {
  auto document = editor.currentDocument(frame);
  if (!document) return {};
  return {document->number(), document->revision(), document->line(), document->column(),
          onLastFoundMatch(frame.state().search, *document)};
}

// Checked after each repetition, before its result: a repetition the stop
// cut short (a playback, a macro) fails because of it.
bool stopAsked(Editor& editor, std::string_view what, const std::string& where) {
  if (!stop_request::requested()) return false;
  editor.message(std::string(what) + ": stopped (Ctrl-C) after " + where);
  return true;
}

struct Repetition {
  std::optional<long long> count;  // nullopt: to the end
  std::string commandLine;
};

// REPEAT's forms: n, * or BLOCK, then the command line (its ASK or ANSWERS
// is read by the asking run, as ALL's is).
enum RepeatForm : std::size_t { countForm, starForm, blockForm };

std::optional<Repetition> repetitionOf(const arguments::Parsed& parsed) {
  if (!parsed || parsed.form() == blockForm || text::trim(parsed.word("command")).empty()) return std::nullopt;
  Repetition repetition{std::nullopt, std::string(parsed.word("command"))};
  if (parsed.form() == countForm) repetition.count = parsed.number("n");
  return repetition;
}

// Why the command run failed: the message it gave (taken into the run's
// own), or, when it gave none, its result.
std::string failureReason(Editor& editor, std::size_t messagesBefore, int code) {
  if (auto reason = editor.takeNewestMessageAfter(messagesBefore)) return *reason;
  return "result " + std::to_string(code);
}

// Runs the repetitions of REPEAT n and REPEAT *. Both end early, as a
// success, where a repetition after the first found nothing (result 4: the
// find of a recording, a CHANGE): there is nothing more to do; where a
// cursor move up or down found no line (the end of a list of lines: another
// repetition would edit the last line again); and at a repetition that
// changed nothing: a count stops where the run to the end would, only sooner.
int repeatRun(Editor& editor, Frame& frame, const Repetition& repetition) {
  ActionJournal& journal = editor.journal();
  // A macro it names is found and read once for all the repetitions.
  macro::HeldMacros heldMacros;
  const std::string name = repetition.count ? "REPEAT" : "REPEAT *";
  const std::string ofTotal = repetition.count ? " of " + std::to_string(*repetition.count) : "";
  RunProgress progress = editor.progress().start(name + ": repetition", repetition.count.value_or(0));
  for (long long done = 1;; progress.step(done++)) {
    const Progress before = progressOf(editor, frame);
    std::uint64_t blocked = journal.blockedMoves();
    std::size_t messagesBefore = editor.messageCount();
    int code = runCommandLine(editor, frame, repetition.commandLine);
    auto repetitionDone = [&] { return "repetition " + std::to_string(done) + ofTotal; };
    if (stop_request::requested() && stopAsked(editor, name, repetitionDone())) return result::stopped;
    if (code == result::notFound && done > 1) {
      editor.message(name + ": stopped after repetition " + std::to_string(done - 1) + ofTotal +
                     ": the next one found nothing further");
      return result::ok;
    }
    if (code != result::ok && code != result::skipped) {
      editor.message(name + ": " + repetitionDone() + " failed: " + failureReason(editor, messagesBefore, code));
      return code;
    }
    if (repetition.count && done == *repetition.count) return result::ok;
    if (journal.blockedMoves() != blocked) {
      editor.message(name + ": stopped after " + repetitionDone() + ": the cursor found no line further up or down");
      return result::ok;
    }
    if (progressOf(editor, frame) == before) {
      editor.message(name + ": stopped after " + repetitionDone() + ": it changed nothing");
      return result::ok;
    }
  }
}

int repeatToTheEnd(Editor& editor, Frame& frame, const Repetition& repetition) {
  // A find in it does not go round past the end of the document.
  auto toTheEnd = editor.journal().repeatToTheEnd();
  return repeatRun(editor, frame, repetition);
}

std::string plural(std::size_t count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

// Runs `commandLine` once on each of `lines` (1-based, ascending) of the
// current document `document`, starting each time at column 1 of the line,
// whatever the run before left. The lines are chosen before the first run
// and followed through every edit the runs make: a line a run deleted,
// joined into another or split is not run on, and lines a run added are
// not either. A run that finds nothing to do on its line (result 4; a find
// in it does not look on other lines) does not stop the others.
int runOnLines(Editor& editor, Frame& frame, const std::string& name, const std::shared_ptr<Document>& document,
               const std::vector<std::size_t>& lines, std::string_view commandLine) {
  if (auto each = eachLineEdit(editor, frame, *document, commandLine)) {
    // As the command's own run on each line would note it.
    editor.journal().noteCommand();
    editEachLine(*document, *each, lines);
    editor.message(name + ": ran on " + plural(lines.size(), "line"));
    return result::ok;
  }
  // A find in a run stays on the run's line.
  auto onLines = editor.journal().runOnLines();
  macro::HeldMacros heldMacros;
  RunProgress progress = editor.progress().start(name + ": line", static_cast<long long>(lines.size()));
  std::vector<std::size_t> chosen;
  chosen.reserve(lines.size());
  for (std::size_t line : lines) chosen.push_back(line - 1);
  LineTargets targets(std::move(chosen));
  struct Watch {
    Document& document;
    LineTargets& targets;
    ~Watch() { document.unwatchLines(targets); }
  } watch{*document, targets};
  document->watchLines(targets);
  std::size_t ran = 0;
  std::size_t nothing = 0;
  while (auto target = targets.next()) {
    const std::size_t at = *target + 1;
    if (at > document->lineCount()) break;  // the runs removed the rest
    if (editor.currentDocument(frame) != document) {
      editor.message(name + ": the command left document " + std::to_string(document->number()) + "; stopped after " +
                     plural(ran, "line"));
      return result::gone;
    }
    document->moveTo(at, 1);
    std::size_t messagesBefore = editor.messageCount();
    int code = runCommandLine(editor, frame, commandLine);
    auto where = [&] { return "line " + std::to_string(at) + " (" + plural(ran, "line") + " done before it)"; };
    if (stop_request::requested() && stopAsked(editor, name, where())) return result::stopped;
    if (code == result::notFound) {
      ++nothing;
    } else if (code != result::ok && code != result::skipped) {
      editor.message(name + ": the command failed on " + where() + ": " + failureReason(editor, messagesBefore, code));
      return code;
    }
    ++ran;
    progress.step(static_cast<long long>(ran));
  }
  editor.message(name + ": ran on " + plural(ran, "line") +
                 (nothing ? " (on " + std::to_string(nothing) + " it found nothing to do)" : ""));
  return result::ok;
}

int repeatOnBlock(Editor& editor, Frame& frame, std::string_view commandLine) {
  const std::string name = "REPEAT BLOCK";
  if (text::trim(commandLine).empty()) {
    editor.message(name + ": expected a command line to run on each line of the block");
    return result::malformed;
  }
  auto document = editor.currentDocument(frame);
  if (!document) {
    editor.message(name + ": no document is current");
    return result::noDocument;
  }
  if (!document->hasBlock()) {
    editor.message(name + ": no block is marked");
    return result::gone;
  }
  std::vector<std::size_t> lines;
  for (std::size_t line = document->blockFirst(); line <= std::min(document->blockLast(), document->lineCount());
       ++line)
    lines.push_back(line);
  if (auto asked = ifAsking(editor, name, commandLine, [&](const AskingLine& asking) {
        return askingOnLines(editor, frame, name, document, lines, asking);
      }))
    return *asked;
  return runOnLines(editor, frame, name, document, lines, commandLine);
}

}  // namespace

bool isRepeatCount(std::string_view word) {
  return word == "*" || text::parseNumber(word, 1, std::numeric_limits<long long>::max()).has_value();
}

int repeatCommand(Editor& editor, Frame& frame, std::string_view argument) {
  static const arguments::Syntax& syntax = findCommand("REPEAT")->syntax;
  const arguments::Parsed parsed = arguments::parseArguments(syntax, argument);
  if (parsed && parsed.form() == blockForm) return repeatOnBlock(editor, frame, parsed.word("command"));
  auto repetition = repetitionOf(parsed);
  if (!repetition) {
    editor.message("REPEAT: expected a count (1 or more), * or BLOCK, then a command line");
    return result::malformed;
  }
  const std::string head = "REPEAT " + std::string(parsed.form() == countForm ? parsed.word("n") : "*");
  if (auto asked = ifAsking(editor, head, repetition->commandLine, [&](const AskingLine& asking) {
        return askingRepeat(editor, frame, head, repetition->count, asking);
      }))
    return *asked;
  return repetition->count ? repeatRun(editor, frame, *repetition) : repeatToTheEnd(editor, frame, *repetition);
}

int allCommand(Editor& editor, Frame& frame, std::string_view argument) {
  auto fail = [&editor](int code, const std::string& text) {
    editor.message("ALL: " + text);
    return code;
  };
  static const arguments::Syntax& syntax = findCommand("ALL")->syntax;
  const arguments::Parsed parsed = arguments::parseArguments(syntax, argument);
  const std::string_view commandLine = parsed.word("command");
  if (!parsed || parsed.texts("/pattern/")[0].empty() || text::trim(commandLine).empty())
    return fail(result::malformed, "expected [NOT] /pattern/ and a command line to run on each line");
  const bool inverse = parsed.has("NOT");
  const std::string name = inverse ? "ALL NOT" : "ALL";
  const std::string_view pattern = parsed.texts("/pattern/")[0];
  std::string error;
  auto search = Search::compile(pattern, SearchOptions{true, false}, error);
  if (!search) return fail(result::malformed, error);
  auto document = editor.currentDocument(frame);
  if (!document) return fail(result::noDocument, "no document is current");
  std::vector<std::size_t> lines;
  const auto& text = document->lines();
  for (std::size_t index = 0; index < text.size(); ++index)
    if (search->firstIn(text[index]).has_value() != inverse) lines.push_back(index + 1);
  if (lines.empty())
    return fail(result::notFound,
                std::string(inverse ? "every line matches " : "no line matches ") + "\"" + std::string(pattern) + "\"");
  // The pattern as written, between its delimiters.
  const std::string head = name + " " + std::string(pattern.data() - 1, pattern.size() + 2);
  if (auto asked = ifAsking(editor, head, commandLine, [&](const AskingLine& asking) {
        return askingOnLines(editor, frame, head, document, lines, asking);
      }))
    return *asked;
  // ALIGN lines the matching lines up on each other: one ALIGN over them all.
  CommandLine command = CommandLine::parse(text::trim(commandLine));
  if (text::equalIgnoreCase(command.name, "ALIGN")) return alignOnLines(editor, frame, command.argument, lines);
  return runOnLines(editor, frame, name, document, lines, text::trim(commandLine));
}
