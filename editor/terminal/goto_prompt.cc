#include "editor/terminal/goto_prompt.hh"

#include "editor/text/strings.hh"

std::optional<std::string> goToCommand(std::string_view answer) {
  auto line = text::parseInteger(text::trim(answer));
  if (!line || *line < 1) return std::nullopt;
  return "GOTO " + std::to_string(*line);
}
