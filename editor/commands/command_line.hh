// CommandLine: how an editor command line splits into its command name and
// argument, and the small text rules commands share (operands, MULT pieces,
// words, numbers). Kept apart from the commands so the rules can be tested
// as a table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
  std::string name;      // as written; commands compare it without regard to case
  std::string argument;  // everything after the name and one blank, trailing blanks kept

  static CommandLine parse(std::string_view line);
};

// The same split as CommandLine, as views into the line: for the command
// path, which runs for every keystroke and need not copy.
struct CommandLineView {
  std::string_view name;
  std::string_view argument;

  static CommandLineView parse(std::string_view line);
};

namespace text {

std::string upper(std::string_view text);
bool equalIgnoreCase(std::string_view a, std::string_view b);
// `name` upper-cased (lower-cased) into `buffer`, or `name` itself when it
// is in that case already; nullopt when it is longer than the buffer, which
// no command or primitive name is.
std::optional<std::string_view> upperInto(std::string_view name, std::span<char> buffer);
std::optional<std::string_view> lowerInto(std::string_view name, std::span<char> buffer);
std::string_view trim(std::string_view text);
std::vector<std::string_view> words(std::string_view text);
// The first of `rest`'s words (empty when there is none), taken off it.
std::string_view nextWord(std::string_view& rest);
std::optional<long long> parseInteger(std::string_view text);

// The text an INSERTCHAR or REPLACECHAR operand stands for: what lies
// between the first and last quote of a quoted operand, else the operand.
std::string operandText(std::string_view operand);
// The command lines of a MULT text: ';'-separated, blank pieces dropped,
// each piece otherwise kept as it stands.
std::vector<std::string_view> multPieces(std::string_view text);

}  // namespace text
