#include "editor/commands/counter_command.hh"

#include <climits>

#include <string>

#include "editor/commands/command_line.hh"
#include "editor/core/editor.hh"
#include "editor/core/result.hh"

namespace {

constexpr const char* kForms = "COUNTER: expected nothing (insert), START n, STEP n, FORMAT text or RESET";

int fail(Editor& editor, std::string text) {
  editor.message(std::move(text));
  return result::malformed;
}

int insertCounter(Editor& editor, Frame& frame) {
  auto document = editor.currentDocument(frame);
  // As typing does, a view showing nothing gets a new document.
  if (!document) document = editor.document(editor.newDocument(frame).number());
  if (document->readOnly()) {
    editor.message("COUNTER: document " + std::to_string(document->number()) + " is read-only");
    return result::readOnly;
  }
  std::string why;
  auto text = frame.state().counter.take(&why);
  if (!text) return fail(editor, "COUNTER: " + why);
  if (frame.state().inserting)
    document->insertText(*text);
  else
    document->replaceText(*text);
  return result::ok;
}

}  // namespace

int counterCommand(Editor& editor, Frame& frame, std::string_view argument) {
  MacroCounter& counter = frame.state().counter;
  CommandLineView form = CommandLineView::parse(argument);
  if (form.name.empty()) return insertCounter(editor, frame);
  if (text::equalIgnoreCase(form.name, "RESET") && text::trim(form.argument).empty()) {
    counter.reset();
    return result::ok;
  }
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
