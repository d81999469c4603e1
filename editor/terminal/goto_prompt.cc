#include "editor/terminal/goto_prompt.hh"

#include <climits>

#include "editor/text/strings.hh"

std::optional<std::string> goToCommand(std::string_view answer) {
  auto line = text::parseNumber(text::trim(answer), 1, LLONG_MAX);
  if (!line) return std::nullopt;
  return "GOTO " + std::to_string(*line);
}
