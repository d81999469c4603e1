// CommandLine: how an editor command line splits into its command name and
// argument, and the operand and MULT rules commands share. Kept apart from
// the commands so the rules can be tested as a table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/text/strings.hh"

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

// The text an INSERTCHAR or REPLACECHAR operand stands for: what lies
// between the first and last quote of a quoted operand, else the operand.
std::string operandText(std::string_view operand);
// The command lines of a MULT text: ';'-separated, blank pieces dropped,
// each piece otherwise kept as it stands.
std::vector<std::string_view> multPieces(std::string_view text);

}  // namespace text
