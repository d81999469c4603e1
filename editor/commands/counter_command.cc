#include "editor/commands/counter_command.hh"

#include <climits>
#include <string>
#include <vector>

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
int setUp(Editor& editor, MacroCounter& counter, const arguments::Parsed& argument) {
  long long step = argument.number("step", 1);
  if (argument.has("DOWN") && step > 0) step = -step;
  std::string format = argument.has("width") ? "{:0" + std::to_string(argument.number("width")) + "}" : "{}";
  std::string error;
  if (!counter.setFormat(format, error)) return fail(editor, "COUNTER SET: " + error);
  counter.setStart(argument.number("start"));
  counter.setStep(step);
  return result::ok;
}

// The forms in the row's order.
enum Form : std::size_t { insert, show, set, start, step, format, reset };

// The message for an argument no form takes: that of the form it began, if it has its own.
int refuse(Editor& editor, const arguments::Parsed& argument) {
  switch (argument.began().value_or(insert)) {
    case set:
      return fail(editor, "COUNTER SET: expected start [step [width 1-64]] [DOWN]");
    case start:
      return fail(editor, "COUNTER START: expected a whole number");
    case step:
      return fail(editor, "COUNTER STEP: expected a whole number");
    default:
      return fail(editor, kForms);
  }
}

}  // namespace

int counterCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument) {
  if (!argument) return refuse(editor, argument);
  MacroCounter& counter = frame.state().counter;
  switch (argument.form()) {
    case insert:
      return insertCounter(editor, frame, true);
    case show:
      return insertCounter(editor, frame, false);
    case reset:
      counter.reset();
      return result::ok;
    case set:
      return setUp(editor, counter, argument);
    case format: {
      std::string error;
      if (!counter.setFormat(std::string(argument.word("text")), error))
        return fail(editor, "COUNTER FORMAT: " + error);
      return result::ok;
    }
    case start:
      counter.setStart(argument.number("n"));
      return result::ok;
    default:
      counter.setStep(argument.number("n"));
      return result::ok;
  }
}
