#include "editor/terminal/goto_prompt.hh"

#include "editor/text/strings.hh"

std::optional<std::string> goToCommand(std::string_view answer) {
  std::string_view place = text::trim(answer);
  std::size_t colon = place.find(':');
  auto line = text::parseInteger(place.substr(0, colon));
  if (!line || *line < 1) return std::nullopt;
  if (colon == std::string_view::npos) return "GOTO " + std::to_string(*line);
  auto column = text::parseInteger(place.substr(colon + 1));
  if (!column || *column < 1) return std::nullopt;
  return "GOTO " + std::to_string(*line) + ":" + std::to_string(*column);
}
