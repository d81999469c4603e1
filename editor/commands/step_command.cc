#include "editor/commands/step_command.hh"

#include <memory>

#include "editor/core/editor.hh"
#include "editor/core/stop_request.hh"
#include "editor/macros/macro_commands.hh"
#include "editor/text/strings.hh"
#include "editor/text/utf8.hh"
#include "host/result_codes.hh"
#include "host/window_services.hh"

namespace {

// Sees each event the playback replays before the editor does, while it is
// attached to the instance's window (the recorder's own handlers are off
// during a playback): a skipped event is consumed, so the editor never runs
// it, and after a stop every later one is.
class ReplayedEventStep final : public IHandler {
public:
  ReplayedEventStep(Editor& editor, Frame& frame)
      : editor_(editor), frame_(frame), window_(IWindow::wrapWindow(frame.windowHandle())) {
    if (window_) attachTo(window_.get());
  }
  ~ReplayedEventStep() override {
    if (window_) detachFrom(window_.get());
  }
  ReplayedEventStep(const ReplayedEventStep&) = delete;
  ReplayedEventStep& operator=(const ReplayedEventStep&) = delete;

  bool dispatchHandlerEvent(IEvent& event) override {
    std::string what = describeReplayedEvent(editor_, event);
    if (what.empty()) return false;
    return editor_.stepping().before(frame_, std::move(what), 0).kind != StepAnswer::Kind::run;
  }

private:
  Editor& editor_;
  Frame& frame_;
  std::unique_ptr<IWindow> window_;
};

std::string keyText(const IKeyboardEvent& event) {
  Key key(event.keyCode());
  if (!key.isCharacter()) return key.name();
  std::string typed = event.characterBytes() != 0 ? utf8::unpack(event.characterBytes()) : key.characterText();
  return "the key " + (typed == " " ? std::string("Space") : text::visible(typed));
}

int refuse(Editor& editor, const std::string& why, int code) {
  editor.message("STEP: " + why);
  return code;
}

int stepThrough(Editor& editor, Frame& frame, const std::string& run, bool macro, std::string_view name) {
  int code = result::ok;
  {
    Stepping::Scope scope(editor.stepping(), run, macro);
    if (macro) {
      code = macro::runMacroCommand(editor, frame, name);
    } else {
      ReplayedEventStep step(editor, frame);
      code = editor.runRecorder(frame, "/p");
    }
  }
  const Stepping& stepping = editor.stepping();
  if (stepping.stopped()) {
    // The stop was the user's answer, not a Ctrl-C for what runs next.
    stop_request::clear();
    editor.message("STEP: " + run + " stopped where you asked (" + stepping.tally() +
                   "); one UNDO takes back what ran");
    return result::stopped;
  }
  // Nothing to step through (no recording, an empty macro): what the
  // recorder or the macro said stands.
  if (code == result::ok && stepping.steps() > 0)
    editor.message("STEP: " + run + " ran to its end (" + stepping.tally() + ")");
  return code;
}

}  // namespace

std::string describeReplayedEvent(const Editor& editor, const IEvent& event) {
  if (event.eventId() == event_id::command) {
    auto item = MenuItems::fromCommandId(ICommandEvent(event).commandId());
    return item ? "the menu item " + std::string(MenuItems::kLabels[*item]) : std::string();
  }
  if (event.eventId() != event_id::key) return {};
  IKeyboardEvent key(event);
  if (key.keyCode() == keycode::commandLine) {
    const std::string* line = editor.enteredLine(key.characterBytes());
    return "the command line " + (line ? *line : std::string("(unknown)"));
  }
  if (key.keyCode() == keycode::click && key.parameter2() != 0)
    return "Click at line " + std::to_string(key.parameter2() >> 32) + ", column " +
           std::to_string(key.parameter2() & 0xFFFFFFFF);
  return keyText(key);
}

int stepCommand(Editor& editor, Frame& frame, std::string_view argument) {
  std::string_view rest = argument;
  std::string_view what = text::nextWord(rest);
  std::string_view name = text::trim(rest);
  const bool macro = text::equalIgnoreCase(what, "MACRO");
  if (!(macro && !name.empty()) && !(text::equalIgnoreCase(what, "PLAYBACK") && name.empty()))
    return refuse(editor, "expected MACRO and the name of a macro, or PLAYBACK", result::malformed);
  if (!editor.stepping().personAsks())
    return refuse(editor,
                  "nobody is at a terminal to answer before each step; " +
                      std::string(macro ? "MACRO name" : "RECORD /p") + " runs it through",
                  result::refused);
  if (editor.stepping().active()) return refuse(editor, "a run is being stepped through already", result::refused);
  return stepThrough(editor, frame, macro ? "macro " + std::string(name) : "the playback", macro, name);
}
