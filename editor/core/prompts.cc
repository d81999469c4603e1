#include "editor/core/prompts.hh"

#include <cctype>

std::optional<LineReadAnswer> Prompts::readLine(Frame& frame, std::string_view initial, std::size_t limit) {
  if (!answers_.empty()) {
    LineReadAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
  }
  return lineReader_ ? lineReader_(frame, initial, limit) : std::nullopt;
}

std::optional<char> Prompts::readKey(Frame& frame, std::string_view question, std::string_view choices) {
  if (answers_.empty()) return keyReader_ ? keyReader_(frame, question, choices) : std::nullopt;
  LineReadAnswer answer = std::move(answers_.front());
  answers_.pop_front();
  if (!answer.enter) return 0;
  const std::string text = answer.text.value_or("");
  const char letter = text.empty() ? 0 : static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  // Any other key leaves a one-key question unanswered; a script's answer is read as Escape then.
  return letter != 0 && choices.find(letter) != std::string_view::npos ? letter : 0;
}
