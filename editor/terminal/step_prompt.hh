// StepPrompt: the terminal's answer at each step of a run the user steps
// through (STEP): the macro's lines with the command about to run
// highlighted below the document, the step on the message line, and the
// keys that answer on the hint line. One key answers: Space or y runs it,
// n skips it, e edits a macro's command first (Enter runs the edited
// command, Escape goes back to the question), ! runs the rest without
// asking, q, Escape or Ctrl-C stops.
#pragma once

#include <string>

#include "editor/core/stepping.hh"

class Editor;
class LinePrompt;
class MessageLine;
class OneKeyPrompt;
class ScreenPainter;
class StopKey;

class StepPrompt {
public:
  // Answers for the editor's stepped runs while it lives.
  StepPrompt(Editor& editor, const OneKeyPrompt& oneKey, LinePrompt& prompt, ScreenPainter& painter,
             MessageLine& message, StopKey& stopKey);
  ~StepPrompt();
  StepPrompt(const StepPrompt&) = delete;
  StepPrompt& operator=(const StepPrompt&) = delete;

  StepAnswer ask(const StepPoint& point);

  // What the hint line says while a step waits.
  static std::string hint(bool editable);

private:
  // The command edited, or nullopt when the user went back (Escape).
  std::optional<std::string> edit(const StepPoint& point);

  Editor& editor_;
  const OneKeyPrompt& oneKey_;
  LinePrompt& prompt_;
  ScreenPainter& painter_;
  MessageLine& message_;
  StopKey& stopKey_;
};
