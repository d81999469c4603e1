// CommandSet: the editor's commands as the core sees them. The core runs
// key functions, menu items and the host's calls through it and never
// includes the commands themselves; the commands part provides the set the
// program uses (commands/standard_commands.hh).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Editor;
class Frame;

// What the word being typed at the end of a command line may be (Tab
// completes it): command names, keywords and parameter names (any case),
// and whether a macro's or a file's name goes there.
struct ExpectedWords {
  std::vector<std::string> words;
  bool macroName = false;
  bool fileName = false;
};

class CommandSet {
public:
  virtual ~CommandSet() = default;

  // One command line in the instance; the same with the line already split
  // into its name and what follows the name's blank.
  virtual int run(Editor& editor, Frame& frame, std::string_view line) = 0;
  virtual int runParts(Editor& editor, Frame& frame, std::string_view name, std::string_view argument) = 0;
  // One primitive by its name; `literal` operands (typed keys) are taken as given.
  virtual int runPrimitive(Editor& editor, Frame& frame, std::string_view name, std::string_view operand,
                           bool literal) = 0;
  // The same found once by its name and then run by its number (a key's
  // function, on every keystroke); nullopt for a name that is no primitive.
  virtual std::optional<std::size_t> primitiveNumber(std::string_view name) = 0;
  virtual int runPrimitiveNumber(Editor& editor, Frame& frame, std::size_t number, std::string_view operand,
                                 bool literal) = 0;
  // Replaces the current line (adds it to an empty document).
  virtual int setCurrentLine(Editor& editor, Frame& frame, std::string_view text) = 0;
  // The instance's parameters: a value, or nullopt for a name nobody knows.
  virtual std::optional<std::string> query(Editor& editor, Frame& frame, std::string_view name) = 0;
  virtual int assign(Editor& editor, Frame& frame, std::string_view name, std::string_view value) = 0;
  // What may be typed after `head`, the command line before the word being
  // typed (empty, or ending in a blank), as the commands declare it.
  virtual ExpectedWords expectedWords(std::string_view head) = 0;
  // A new instance exists (the user's profile runs here).
  virtual void instanceStarted(Editor& editor, Frame& frame) = 0;
};
