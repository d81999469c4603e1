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

void EnteredCommands::answered(std::uint32_t number, std::string_view done) {
  const std::string* typed = line(number);
  if (!typed || answered_.count(number)) return;
  if (auto known = numbers_.find(*typed); known != numbers_.end() && known->second == number) numbers_.erase(known);
  answered_[number] = numberOf(done);
}

const std::string* EnteredCommands::toRun(std::uint32_t number) const {
  auto done = answered_.find(number);
  return line(done == answered_.end() ? number : done->second);
}
