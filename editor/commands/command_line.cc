/*
 * Cuts a command line into its name and argument, as views or as copies, and applies the quote and
 * semicolon rules commands share; results that are views point into the caller's text, which must
 * outlive them.
 */
#include "editor/commands/command_line.hh"

CommandLineView CommandLineView::parse(std::string_view line) {
  std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  std::size_t end = line.find(' ');
  if (end == std::string_view::npos) return {line, {}};
  return {line.substr(0, end), line.substr(end + 1)};
}

CommandLine CommandLine::parse(std::string_view line) {
  CommandLineView parsed = CommandLineView::parse(line);
  return {std::string(parsed.name), std::string(parsed.argument)};
}

namespace text {

std::string operandText(std::string_view operand) {
  // A lone quote fails the size test and so stands for itself; two quotes with nothing between
  // them give an empty text.
  if (operand.size() >= 2 && operand.front() == '\'' && operand.back() == '\'')
    return std::string(operand.substr(1, operand.size() - 2));
  return std::string(operand);
}

std::vector<std::string_view> multPieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  while (true) {
    std::size_t end = text.find(';');
    std::string_view piece = text.substr(0, end);
    if (!trim(piece).empty()) pieces.push_back(piece);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return pieces;
}

}  // namespace text
