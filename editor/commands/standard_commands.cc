#include "editor/commands/standard_commands.hh"

#include "editor/commands/arguments.hh"
#include "editor/commands/command_interpreter.hh"
#include "editor/commands/parameters.hh"
#include "editor/macros/macro_commands.hh"

namespace {

class StandardCommands final : public CommandSet {
public:
  int run(Editor& editor, Frame& frame, std::string_view line) override { return runCommandLine(editor, frame, line); }
  int runParts(Editor& editor, Frame& frame, std::string_view name, std::string_view argument) override {
    return runCommandParts(editor, frame, name, argument);
  }
  int runPrimitive(Editor& editor, Frame& frame, std::string_view name, std::string_view operand,
                   bool literal) override {
    return ::runPrimitive(editor, frame, name, operand, literal);
  }
  std::optional<std::size_t> primitiveNumber(std::string_view name) override { return ::primitiveNumber(name); }
  int runPrimitiveNumber(Editor& editor, Frame& frame, std::size_t number, std::string_view operand,
                         bool literal) override {
    return ::runPrimitiveNumber(editor, frame, number, operand, literal);
  }
  int setCurrentLine(Editor& editor, Frame& frame, std::string_view text) override {
    return ::setCurrentLine(editor, frame, text);
  }
  std::optional<std::string> query(Editor& editor, Frame& frame, std::string_view name) override {
    return queryParameter(editor, frame, name);
  }
  int assign(Editor& editor, Frame& frame, std::string_view name, std::string_view value) override {
    return assignParameter(editor, frame, name, value);
  }
  ExpectedWords expectedWords(std::string_view head) override { return arguments::expectedWords(head); }
  void instanceStarted(Editor& editor, Frame& frame) override { macro::runProfile(editor, frame); }
};

}  // namespace

CommandSet& standardCommands() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers that store it.
  static StandardCommands commands;
  return commands;
}
