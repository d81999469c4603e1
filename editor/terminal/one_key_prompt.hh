// OneKeyPrompt: a question answered by one key (bind this key, recover or
// discard, overwrite or read again). The read's quiet ticks and a resize
// are no answer: the question stays until a key, a click or a terminal key
// arrives, or until the editor has to end.
#pragma once

#include <functional>
#include <string_view>

#include "editor/terminal/key_input.hh"

class OneKeyPrompt {
public:
  // `read` waits at most a tick for the next input (none on a quiet tick);
  // `draw` shows the screen with the question; `ending` is true once the
  // editor must leave, and the wait then answers Escape.
  OneKeyPrompt(std::function<Input()> read, std::function<void()> draw, std::function<bool()> ending);

  // The first input that is an answer; the screen is drawn before the wait
  // and again after each resize.
  Input ask() const;
  // Waits for one of the letters `choices` (lower case; typed in either
  // case) or Escape, passing over every other answer: the letter, or 0 for Escape.
  char askLetter(std::string_view choices) const;

  static bool isEscape(const Input& input);
  // The character key typed, lower case, or 0 for any other answer.
  static char letter(const Input& input);

private:
  std::function<Input()> read_;
  std::function<void()> draw_;
  std::function<bool()> ending_;
};
