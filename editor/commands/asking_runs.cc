#include "editor/commands/asking_runs.hh"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "editor/commands/command_interpreter.hh"
#include "editor/commands/command_line.hh"
#include "editor/commands/search_commands.hh"
#include "editor/core/editor.hh"
#include "editor/core/stop_request.hh"
#include "editor/macros/macro_commands.hh"
#include "editor/model/line_moves.hh"
#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"
#include "host/result_codes.hh"

namespace {

// Said once for the whole process, not at every point or file: a batch
// worker runs many files in one editor after another.
std::atomic<bool> toldQueryPoints{false};
std::atomic<bool> toldAskingRuns{false};

void tellOnce(Editor& editor, std::atomic<bool>& told, const std::string& text) {
  if (!told.exchange(true)) editor.message(text);
}

// The lines of `document` shown highlighted while a question waits.
class Highlight {
public:
  Highlight(Frame& frame, const Document& document, std::size_t first, std::size_t last) : frame_(frame) {
    frame_.state().asked = {document.number(), first, last};
  }
  ~Highlight() { frame_.state().asked = {}; }
  Highlight(const Highlight&) = delete;
  Highlight& operator=(const Highlight&) = delete;

private:
  Frame& frame_;
};

std::string shortText(std::string_view line) {
  constexpr std::size_t kShown = 40;
  if (utf8::length(line) <= kShown) return text::concat({"\"", line, "\""});
  return text::concat({"\"", line.substr(0, utf8::offsetOf(line, kShown)), "...\""});
}

// The answers of a run, asked or as recorded, and what it gave, for the record.
class Answers {
public:
  enum class Answer { keep, takeBack, stop };

  Answers(Editor& editor, std::string name, std::optional<std::string> recorded)
      : editor_(editor), name_(std::move(name)), recorded_(std::move(recorded)) {}

  // The answer for the place that has just run; `where` and `was` describe it.
  Answer at(Frame& frame, const std::string& where, const std::string& was) {
    if (all_) return Answer::keep;
    const char answer = next(frame, where, was);
    given_ += answer;
    if (answer == '!') all_ = true;
    if (answer == 'n') return Answer::takeBack;
    if (answer == 'q') return Answer::stop;
    return Answer::keep;
  }
  const std::string& given() const { return given_; }
  // Recorded answers all used (none of them !): the run that gave them went no further.
  bool exhausted() const { return recorded_ && !all_ && used_ >= recorded_->size(); }

private:
  char next(Frame& frame, const std::string& where, const std::string& was) {
    if (recorded_) return (*recorded_)[used_++];
    const std::string question = name_ + ": " + where + (was.empty() ? "" : " (was " + was + ")") +
                                 ": y keep, n take back, ! the rest without asking, q stop";
    std::optional<char> answer = editor_.prompts().readKey(frame, question, "yn!q");
    if (!answer) {
      tellOnce(editor_, toldAskingRuns, name_ + " ... ASK: nobody is here to answer; it does every place, as ! does");
      return '!';
    }
    return *answer == 0 ? 'q' : *answer;
  }

  Editor& editor_;
  std::string name_;
  std::optional<std::string> recorded_;
  std::size_t used_ = 0;
  std::string given_;
  bool all_ = false;
};

// One place of a run: what it did is its own undo step (or steps) inside
// the run's, so that n takes back this place alone; the run is one step.
class Place {
public:
  Place(Editor& editor, Document& document) : editor_(editor), document_(document) {
    closeHere();
    stepsBefore_ = document_.history().undoCount();
    revisionBefore_ = document_.revision();
  }
  int run(Frame& frame, std::string_view commandLine) {
    int code = 0;
    {
      auto own = editor_.journal().replayedCommand(false);
      code = runCommandLine(editor_, frame, commandLine);
    }
    closeHere();
    return code;
  }
  bool changed() const {
    return document_.revision() != revisionBefore_ || document_.history().undoCount() > stepsBefore_;
  }
  // The lines (1-based) the place changed, else the cursor's line.
  std::pair<std::size_t, std::size_t> lines() const {
    if (auto region = document_.history().undoRegion(); region && document_.history().undoCount() > stepsBefore_)
      return {region->first + 1, region->first + std::max<std::size_t>(region->second, 1)};
    return {document_.line(), document_.line()};
  }
  // Its steps undone, and forgotten: a REDO must not bring back what the
  // user refused. False when its steps are no longer apart from those
  // before it (a place of tens of thousands of steps, folded with them as
  // a long run is): it stays then.
  bool takeBack() {
    if (document_.history().undoCount() <= stepsBefore_) return document_.revision() == revisionBefore_;
    while (document_.history().undoCount() > stepsBefore_ && document_.undo()) {
    }
    document_.dropRedo();
    return true;
  }

private:
  // What ran so far ends here and is made steps, as an UNDO inside a run
  // makes them (a run otherwise only marks where each command ended).
  void closeHere() {
    editor_.journal().breakStep();
    editor_.journal().closeSteps();
  }

  Editor& editor_;
  Document& document_;
  std::size_t stepsBefore_ = 0;
  std::uint64_t revisionBefore_ = 0;
};

// The places kept are made one step every so often, so that the run's
// steps never grow to the count where a long run folds them itself (which
// could fold a place with those before it, and n could not take it back
// alone). Inside a playback or a macro they are made one when the run is
// over as well, as the run is one step live.
class PlacesAsOneStep {
public:
  static constexpr std::size_t kFoldEvery = 1000;

  PlacesAsOneStep(Editor& editor, Document& document)
      : editor_(editor), document_(document), nested_(editor.journal().replay() != 0) {
    editor_.journal().breakStep();
    editor_.journal().closeSteps();
    before_ = lastFold_ = document_.history().undoCount();
    start_ = document_.cursorAndBlock();
  }
  ~PlacesAsOneStep() {
    if (nested_) fold(before_, start_);
  }
  // After each place.
  void settle() {
    if (document_.history().undoCount() >= lastFold_ + kFoldEvery) lastFold_ = fold(lastFold_, std::nullopt);
  }
  PlacesAsOneStep(const PlacesAsOneStep&) = delete;
  PlacesAsOneStep& operator=(const PlacesAsOneStep&) = delete;

private:
  // The steps above `from` made one (an undo puts the cursor at `start`,
  // given); the count after.
  std::size_t fold(std::size_t from, const std::optional<TextPosition>& start) {
    editor_.journal().breakStep();
    editor_.journal().closeSteps();
    const std::size_t now = document_.history().undoCount();
    if (now > from) document_.foldLastSteps(now - from, start);
    return document_.history().undoCount();
  }

  Editor& editor_;
  Document& document_;
  bool nested_;
  std::size_t before_ = 0;
  std::size_t lastFold_ = 0;
  TextPosition start_;  // where the run began
};

std::string plural(std::size_t count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

// What a run that asked did, so that a recording of it does the same: the
// command line it was entered as names the answers instead of asking.
void recordAnswers(Editor& editor, Frame& frame, const std::string& head, const Answers& answers,
                   const AskingLine& asking) {
  // A run that took recorded answers, or that runs inside a playback or macro, is recorded as it is.
  if (asking.answers || editor.journal().replay() != 0) return;
  const std::string& entered = frame.state().processingCommand;
  CommandLine typed = CommandLine::parse(entered);
  CommandLine own = CommandLine::parse(head);
  if (!text::equalIgnoreCase(typed.name, own.name)) return;
  std::string expected = own.argument + " ASK " + asking.commandLine;
  auto squeezed = [](std::string_view line) {
    std::string out;
    for (std::string_view word : text::words(line)) out += text::concat({out.empty() ? "" : " ", word});
    return out;
  };
  if (!text::equalIgnoreCase(squeezed(typed.argument), squeezed(expected))) return;
  editor.answeredCommandLine(
      frame, head + " ANSWERS " + (answers.given().empty() ? "q" : answers.given()) + " " + asking.commandLine);
}

struct Outcome {
  std::size_t kept = 0;
  std::size_t takenBack = 0;
  bool stopped = false;
};

bool takeBack(Editor& editor, const std::string& head, Place& place, Outcome& outcome) {
  if (!place.takeBack()) {
    ++outcome.kept;
    editor.message(head + ": this place took too many steps to be taken back alone; it stays");
    return false;
  }
  ++outcome.takenBack;
  return true;
}

std::string summary(const std::string& head, const std::string& what, const Outcome& outcome) {
  return head + ": " + what + ": kept " + std::to_string(outcome.kept) + ", took back " +
         std::to_string(outcome.takenBack) + (outcome.stopped ? "; stopped (q)" : "");
}

// Why the command run failed: the message it gave, or its result.
std::string failureReason(Editor& editor, std::size_t messagesBefore, int code) {
  if (auto reason = editor.takeNewestMessageAfter(messagesBefore)) return *reason;
  return "result " + std::to_string(code);
}

struct Watched {
  Document& document;
  LineTargets& targets;
  Watched(Document& d, LineTargets& t) : document(d), targets(t) { document.watchLines(targets); }
  ~Watched() { document.unwatchLines(targets); }
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;
};

}  // namespace

bool wentOnUnanswered() { return toldQueryPoints || toldAskingRuns; }

int queryCommand(Editor& editor, Frame& frame, std::string_view argument) {
  if (!text::trim(argument).empty()) {
    editor.message("QUERY: takes no argument");
    return result::malformed;
  }
  // Live it marks the place in a recording and changes nothing.
  if (editor.journal().replay() == 0) return result::ok;
  auto document = editor.currentDocument(frame);
  const std::string question =
      "query point: Space or y go on, n skip the rest of this repetition, q stop, e edit by hand";
  std::optional<char> answer;
  if (document) {
    Highlight shown(frame, *document, document->line(), document->line());
    answer = editor.prompts().readKey(frame, question, " ynqe");
  }
  if (!answer) {
    tellOnce(editor, toldQueryPoints, "QUERY: nobody is here to answer; query points go on");
    return result::ok;
  }
  switch (*answer) {
    case 'n':
      editor.message("query point: the rest of this repetition is skipped (n)");
      editor.replay().endHere({result::skipped, "RECORD: the rest of the recording was skipped at a query point (n)"});
      macro::abandonRunning(result::skipped, false);
      return result::skipped;
    case 0:
    case 'q':
      editor.message("query point: stopped (q); what ran so far stays, one UNDO takes it back");
      editor.replay().endHere({result::stopped, "RECORD: stopped at a query point (q); what ran so far stays"});
      macro::abandonRunning(result::stopped, true);
      return result::stopped;
    case 'e':
      if (document) editor.prompts().editByHand(frame, "editing by hand: A-Q goes on with the run");
      return result::ok;
    default:
      return result::ok;
  }
}

std::optional<AskingLine> askingLine(std::string_view line, std::string& error) {
  error.clear();
  CommandLine parsed = CommandLine::parse(line);
  if (text::equalIgnoreCase(parsed.name, "ASK")) {
    if (text::trim(parsed.argument).empty()) error = "expected a command line after ASK";
    return AskingLine{std::nullopt, std::string(text::trim(parsed.argument))};
  }
  if (!text::equalIgnoreCase(parsed.name, "ANSWERS")) return std::nullopt;
  CommandLine rest = CommandLine::parse(parsed.argument);
  std::string answers(rest.name);
  for (char& c : answers) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (answers.empty() || answers.find_first_not_of("yn!q") != std::string::npos || text::trim(rest.argument).empty())
    error = "expected ANSWERS, the answers (y n ! q) and a command line";
  return AskingLine{std::move(answers), std::string(text::trim(rest.argument))};
}

namespace {

int repeatAsking(Editor& editor, Frame& frame, const std::string& head, std::optional<long long> count,
                 const AskingLine& asking) {
  auto document = editor.currentDocument(frame);
  if (!document) {
    editor.message(head + ": no document is current");
    return result::noDocument;
  }
  macro::HeldMacros heldMacros;
  PlacesAsOneStep oneStep(editor, *document);
  Answers answers(editor, head, asking.answers);
  Outcome outcome;
  auto done = [&](std::string why) {
    recordAnswers(editor, frame, head, answers, asking);
    editor.message(summary(head, why, outcome));
    return result::ok;
  };
  for (long long repetition = 1; !count || repetition <= *count; ++repetition) {
    if (editor.currentDocument(frame) != document) return done("the command left the document");
    if (answers.exhausted()) return done("its recorded answers end here");
    const std::uint64_t revision = document->revision();
    const std::size_t line = document->line();
    const std::size_t column = document->column();
    const std::uint64_t blocked = editor.journal().blockedMoves();
    const std::size_t messagesBefore = editor.messageCount();
    Place place(editor, *document);
    int code = place.run(frame, asking.commandLine);
    if (stop_request::requested()) {
      editor.message(head + ": stopped (Ctrl-C) in repetition " + std::to_string(repetition));
      return result::stopped;
    }
    if (code == result::notFound && repetition > 1) return done("the next repetition found nothing further");
    if (code != result::ok && code != result::skipped) {
      editor.message(head + ": repetition " + std::to_string(repetition) +
                     " failed: " + failureReason(editor, messagesBefore, code));
      return code;
    }
    const bool moved = document->line() != line || document->column() != column;
    if (!place.changed() && !moved && document->revision() == revision) return done("it changed nothing");
    auto [first, last] = place.lines();
    Highlight shown(frame, *document, first, last);
    switch (answers.at(frame,
                       "repetition " + std::to_string(repetition) + ", " +
                           (first == last ? "line " + std::to_string(first)
                                          : "lines " + std::to_string(first) + "-" + std::to_string(last)),
                       "")) {
      case Answers::Answer::keep:
        ++outcome.kept;
        break;
      case Answers::Answer::takeBack: {
        // The next repetition goes on from where this one left the cursor.
        const std::size_t leftLine = document->line();
        const std::size_t leftColumn = document->column();
        if (takeBack(editor, head, place, outcome)) document->moveTo(leftLine, leftColumn);
        break;
      }
      case Answers::Answer::stop:
        // As a query-replace's q: this place is not done either.
        takeBack(editor, head, place, outcome);
        outcome.stopped = true;
        return done("stopped at repetition " + std::to_string(repetition));
    }
    oneStep.settle();
    if (editor.journal().blockedMoves() != blocked) return done("the cursor found no line further up or down");
  }
  return done("ran " + plural(static_cast<std::size_t>(*count), "repetition"));
}

}  // namespace

int refuseAsking(Editor& editor, const std::string& head, const std::string& error) {
  editor.message(head + ": " + error);
  return result::malformed;
}

int askingRepeat(Editor& editor, Frame& frame, const std::string& head, std::optional<long long> count,
                 const AskingLine& asking) {
  if (count) return repeatAsking(editor, frame, head, count, asking);
  // A find in it does not go round past the end, as in REPEAT *.
  auto toTheEnd = editor.journal().repeatToTheEnd();
  return repeatAsking(editor, frame, head, count, asking);
}

int askingOnLines(Editor& editor, Frame& frame, const std::string& head, const std::shared_ptr<Document>& document,
                  const std::vector<std::size_t>& lines, const AskingLine& asking) {
  auto onLines = editor.journal().runOnLines();
  macro::HeldMacros heldMacros;
  std::vector<std::size_t> chosen;
  chosen.reserve(lines.size());
  for (std::size_t line : lines) chosen.push_back(line - 1);
  LineTargets targets(std::move(chosen));
  Watched watched(*document, targets);
  PlacesAsOneStep oneStep(editor, *document);
  Answers answers(editor, head, asking.answers);
  Outcome outcome;
  std::size_t ran = 0;
  auto done = [&](const std::string& why) {
    recordAnswers(editor, frame, head, answers, asking);
    editor.message(summary(head, why, outcome));
    return result::ok;
  };
  while (auto target = targets.next()) {
    const std::size_t at = *target + 1;
    if (at > document->lineCount()) break;
    if (editor.currentDocument(frame) != document) return done("the command left the document");
    if (answers.exhausted()) return done("its recorded answers end before line " + std::to_string(at));
    document->moveTo(at, 1);
    const std::string was = shortText(document->lines()[at - 1]);
    const std::size_t messagesBefore = editor.messageCount();
    Place place(editor, *document);
    int code = place.run(frame, asking.commandLine);
    if (stop_request::requested()) {
      editor.message(head + ": stopped (Ctrl-C) at line " + std::to_string(at));
      return result::stopped;
    }
    if (code != result::ok && code != result::notFound && code != result::skipped) {
      editor.message(head + ": the command failed on line " + std::to_string(at) + ": " +
                     failureReason(editor, messagesBefore, code));
      return code;
    }
    ++ran;
    if (!place.changed()) continue;  // nothing to keep or take back
    auto [first, last] = place.lines();
    Highlight shown(frame, *document, first, last);
    switch (answers.at(frame, "line " + std::to_string(at), was)) {
      case Answers::Answer::keep:
        ++outcome.kept;
        break;
      case Answers::Answer::takeBack:
        takeBack(editor, head, place, outcome);
        break;
      case Answers::Answer::stop:
        takeBack(editor, head, place, outcome);
        outcome.stopped = true;
        return done("stopped at line " + std::to_string(at));
    }
    oneStep.settle();
  }
  return done("ran on " + plural(ran, "line"));
}
