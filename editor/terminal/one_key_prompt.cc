/*
 * Waits for a single input that counts as an answer. Reading, drawing and the test for ending are
 * callbacks, and askLetter calls ask again until an allowed letter or Escape comes.
 */
#include "editor/terminal/one_key_prompt.hh"

#include <cctype>
#include <utility>

OneKeyPrompt::OneKeyPrompt(std::function<Input()> read, std::function<void()> draw, std::function<bool()> ending)
    : read_(std::move(read)), draw_(std::move(draw)), ending_(std::move(ending)) {}

Input OneKeyPrompt::ask() const {
  draw_();
  // The test runs only between reads, so `read` has to return on quiet ticks for an ending to be
  // noticed.
  while (!ending_()) {
    Input input = read_();
    if (input.kind == Input::Kind::none) continue;
    if (input.kind == Input::Kind::resize) {
      draw_();
      continue;
    }
    return input;
  }
  // Posing as Escape also ends the loop in askLetter, which returns 0.
  return Input::ofKey(Key(keycode::escape));
}

char OneKeyPrompt::askLetter(std::string_view choices) const {
  while (true) {
    Input input = ask();
    if (isEscape(input)) return 0;
    char typed = letter(input);
    if (typed && choices.find(typed) != std::string_view::npos) return typed;
  }
}

bool OneKeyPrompt::isEscape(const Input& input) {
  return input.kind == Input::Kind::key && input.key.code() == keycode::escape;
}

char OneKeyPrompt::letter(const Input& input) {
  if (input.kind != Input::Kind::key || !input.key.isCharacter() || input.text.size() != 1) return 0;
  return static_cast<char>(std::tolower(static_cast<unsigned char>(input.text[0])));
}
