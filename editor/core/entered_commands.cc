/*
 * Gives each new command line the next number from 1; a vector leads from number to text and a map
 * from text to number.
 */
#include "editor/core/entered_commands.hh"

std::uint32_t EnteredCommands::numberOf(std::string_view line) {
  if (auto known = numbers_.find(line); known != numbers_.end()) return known->second;
  lines_.emplace_back(line);
  auto number = static_cast<std::uint32_t>(lines_.size());
  numbers_.emplace(std::string(line), number);
  return number;
}

// The pointer holds until numberOf adds a line, which may move the vector's strings.
const std::string* EnteredCommands::line(std::uint32_t number) const {
  return number == 0 || number > lines_.size() ? nullptr : &lines_[number - 1];
}
