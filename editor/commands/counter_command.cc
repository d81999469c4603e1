#include "editor/commands/counter_command.hh"

#include <climits>
#include <string>
#include <vector>

#include "editor/commands/command_line.hh"
#include "editor/core/document_names.hh"
#include "editor/core/editor.hh"
#include "host/result_codes.hh"

namespace {

constexpr const char* kForms =
    "COUNTER: expected nothing (insert), SHOW, SET start [step [width]] [DOWN], START n, STEP n, FORMAT text or RESET";

int fail(Editor& editor, std::string text) {
  editor.message(std::move(text));
  return result::malformed;
}

// `step`: the counter goes on to its next value (COUNTER), or stays (COUNTER SHOW).
int insertCounter(Editor& editor, Frame& frame, bool step) {
  auto document = editor.currentDocument(frame);
  // As typing does, a view showing nothing gets a new document.
  if (!document) document = editor.document(editor.newDocument(frame).number());
  if (document->readOnly()) {
    editor.message(readOnlyRefusal(*document));
    return result::readOnly;
  }
  std::string why;
  MacroCounter& counter = frame.state().counter;
  auto text = step ? counter.take(&why) : counter.current(&why);
  if (!text) return fail(editor, "COUNTER: " + why);
  if (frame.state().inserting)
    document->insertText(*text);
  else
    document->replaceText(*text);
  return result::ok;
}

// SET start [step [width]] [DOWN]: the whole set-up in one line; the step
// defaults to 1, no width writes the number as it is, DOWN counts down.
int setUp(Editor& editor, MacroCounter& counter, std::string_view argument) {
  auto words = text::words(argument);
  bool down = !words.empty() && text::equalIgnoreCase(words.back(), "DOWN");
  if (down) words.pop_back();
  std::vector<long long> numbers;
  for (std::string_view word : words)
    if (auto number = text::parseNumber(word, LLONG_MIN, LLONG_MAX)) numbers.push_back(*number);
  constexpr long long kWidest = 64;
  if (numbers.empty() || numbers.size() != words.size() || numbers.size() > 3 ||
      (numbers.size() == 3 && (numbers[2] < 1 || numbers[2] > kWidest)))
    return fail(editor, "COUNTER SET: expected start [step [width 1-64]] [DOWN]");
  long long step = numbers.size() > 1 ? numbers[1] : 1;
  if (down && step > 0) step = -step;
  std::string format = numbers.size() == 3 ? "{:0" + std::to_string(numbers[2]) + "}" : "{}";
  std::string error;
  if (!counter.setFormat(format, error)) return fail(editor, "COUNTER SET: " + error);
  counter.setStart(numbers[0]);
  counter.setStep(step);
  return result::ok;
}

}  // namespace

int counterCommand(Editor& editor, Frame& frame, std::string_view argument) {
  MacroCounter& counter = frame.state().counter;
  CommandLineView form = CommandLineView::parse(argument);
  const bool alone = text::trim(form.argument).empty();
  if (form.name.empty()) return insertCounter(editor, frame, true);
  if (text::equalIgnoreCase(form.name, "SHOW") && alone) return insertCounter(editor, frame, false);
  if (text::equalIgnoreCase(form.name, "RESET") && alone) {
    counter.reset();
    return result::ok;
  }
  if (text::equalIgnoreCase(form.name, "SET")) return setUp(editor, counter, form.argument);
  if (text::equalIgnoreCase(form.name, "FORMAT")) {
    std::string error;
    if (!counter.setFormat(std::string(form.argument), error)) return fail(editor, "COUNTER FORMAT: " + error);
    return result::ok;
  }
  bool start = text::equalIgnoreCase(form.name, "START");
  if (!start && !text::equalIgnoreCase(form.name, "STEP")) return fail(editor, kForms);
  auto number = text::parseNumber(text::trim(form.argument), LLONG_MIN, LLONG_MAX);
  if (!number) return fail(editor, "COUNTER " + text::upper(form.name) + ": expected a whole number");
  if (start)
    counter.setStart(*number);
  else
    counter.setStep(*number);
  return result::ok;
}
