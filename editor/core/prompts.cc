/*
 * Takes the oldest queued answer, and turns to the registered reader when the queue is empty.
 */
#include "editor/core/prompts.hh"

std::optional<LineReadAnswer> Prompts::readLine(Frame& frame, std::string_view initial, std::size_t limit) {
  if (!answers_.empty()) {
    LineReadAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
  }
  return lineReader_ ? lineReader_(frame, initial, limit) : std::nullopt;
}
