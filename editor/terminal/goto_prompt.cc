/*
 * Trims the answer, splits it at the first colon and checks each part as a number from 1 up, so "
 * 12:5 " gives "GOTO 12:5".
 */
#include "editor/terminal/goto_prompt.hh"

#include <climits>

#include "editor/text/strings.hh"

std::optional<std::string> goToCommand(std::string_view answer) {
  std::string_view place = text::trim(answer);
  std::size_t colon = place.find(':');
  // Without a colon the position is npos, and substr then takes the whole text.
  auto line = text::parseNumber(place.substr(0, colon), 1, LLONG_MAX);
  if (!line) return std::nullopt;
  if (colon == std::string_view::npos) return "GOTO " + std::to_string(*line);
  auto column = text::parseNumber(place.substr(colon + 1), 1, LLONG_MAX);
  if (!column) return std::nullopt;
  return "GOTO " + std::to_string(*line) + ":" + std::to_string(*column);
}
