/*
 * Lets the user answer each step of a run with a key. The constructor registers ask() as the
 * editor's asker and the destructor takes it out again, so the editor must outlive this object.
 * For each step ask() gives the painter the macro's lines, puts the headline on the message line
 * and loops until a key makes a StepAnswer; edit() supplies the text when the user changes the
 * step.
 */
#include "editor/terminal/step_prompt.hh"

#include "editor/core/editor.hh"
#include "editor/terminal/line_prompt.hh"
#include "editor/terminal/messages.hh"
#include "editor/terminal/questions.hh"
#include "editor/terminal/screen_painter.hh"
#include "editor/terminal/stop_key.hh"
#include "editor/text/strings.hh"

namespace {

std::string headline(const StepPoint& point) {
  std::string where = "Step " + std::to_string(point.number) + " of " + point.run;
  if (point.line > 0) where += ", line " + std::to_string(point.line);
  return where + ": " + text::visible(point.what);
}

}  // namespace

StepPrompt::StepPrompt(Editor& editor, const OneKeyPrompt& oneKey, LinePrompt& prompt, ScreenPainter& painter,
                       MessageLine& message, StopKey& stopKey)
    : editor_(editor), oneKey_(oneKey), prompt_(prompt), painter_(painter), message_(message), stopKey_(stopKey) {
  // The lambda holds this object's address, so the object must stay where it was built.
  editor_.stepping().setAsker([this](Frame&, const StepPoint& point) { return ask(point); });
}

StepPrompt::~StepPrompt() { editor_.stepping().setAsker(nullptr); }

std::string StepPrompt::hint(bool editable) {
  return std::string("Space/y run it  n skip it  ") + (editable ? "e edit it  " : "") + "! run the rest  q/Escape stop";
}

StepAnswer StepPrompt::ask(const StepPoint& point) {
  painter_.showStep(ScreenPainter::Step{point.run, point.source, point.line, hint(point.editable)});
  // Clears the step on every way out of ask(); the painter keeps only a view of the source, which
  // must not outlast it.
  struct Hide {
    ScreenPainter& painter;
    ~Hide() { painter.showStep(std::nullopt); }
  } hide{painter_};
  // The question's keys are keys, Ctrl-C among them.
  StopKey::Pause asking(stopKey_);
  for (;;) {
    // Shown again on each turn, so the headline is back after an edit that was given up.
    message_.show(headline(point));
    Input input = oneKey_.ask();
    // Ctrl-C stops here as it stops any run.
    if (OneKeyPrompt::isEscape(input) || input.isKey(keycode::ctrlC)) return {StepAnswer::Kind::stop, {}};
    switch (OneKeyPrompt::letter(input)) {
      case ' ':
      case 'y':
        // The empty second field means no replacement text; only an edit fills it.
        return {StepAnswer::Kind::run, {}};
      case 'n':
        return {StepAnswer::Kind::skip, {}};
      case '!':
        return {StepAnswer::Kind::rest, {}};
      case 'q':
        return {StepAnswer::Kind::stop, {}};
      case 'e':
        // Leaves just the switch, so an E on a step that can't be edited asks again.
        if (!point.editable) break;
        if (auto edited = edit(point)) return {StepAnswer::Kind::run, std::move(*edited)};
        continue;
      default:
        break;
    }
  }
}

std::optional<std::string> StepPrompt::edit(const StepPoint& point) {
  auto answer = prompt_.ask("Run instead (Enter runs it, Escape goes back):", point.what);
  if (!answer) return std::nullopt;
  // An edit that leaves nothing runs nothing: the step is asked again.
  if (text::trim(*answer).empty()) return std::nullopt;
  // The trim above is only a test: the text goes back with its outer blanks.
  return answer;
}
