// Completion: what Tab makes of a name being typed, in a prompt that asks
// for a macro or a file and in the command line: the name completed as far
// as every name that fits agrees (with a blank after the only one, where
// more may follow), and those names, which a second Tab lists.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/command_set.hh"

struct Completion {
  std::string text;
  std::vector<std::string> choices;
};

enum class CaseRule { exact, any };

// The names that `typed` begins, completed as far as they agree; `afterOne`
// follows the only one. Nullopt when no name fits.
std::optional<Completion> completeFrom(std::string_view typed, const std::vector<std::string>& names, CaseRule rule,
                                       std::string_view afterOne = "");
// The names a prompt may complete, asked for only when Tab is pressed (the
// saved macros' come from the editor's macro folders).
using NameList = std::function<std::vector<std::string>()>;
// A file name relative to the current folder (or absolute): the names in
// the folder it names that it begins; a folder gets a '/' after it.
std::optional<Completion> completeFileName(std::string_view typed);

// Tab in the command line: a command name that `typed` begins (any case) is
// completed as far as all such names agree, with a blank after a single one.
// Nullopt when nothing matches, or the text already holds a blank.
std::optional<std::string> completeCommand(std::string_view typed, const std::vector<std::string>& names);
// Tab in the command line, on its last word: what the commands' forms allow
// there (`expected` says, from the line before it): a command's name, a
// keyword, a parameter's name, a file's, or a macro's (`macros` lists
// them, asked only then).
using WordsExpected = std::function<ExpectedWords(std::string_view head)>;
std::optional<Completion> completeCommandLine(std::string_view line, const WordsExpected& expected,
                                              const NameList& macros);

// The choices as one line of at most `width` cells, whole names only; the
// ones that do not fit are counted at its end.
std::string choicesLine(const std::vector<std::string>& choices, std::size_t width);

class LineEditor;

// Tab presses in a line: the first completes as far as it can; a second in
// a row with nothing more to add lists the names that fit.
class TabPresses {
public:
  void press(LineEditor& line, const std::optional<Completion>& completion, std::size_t width);
  // Any other key: the next Tab is a first one again, and the list goes.
  void other() {
    again_ = false;
    shown_.clear();
  }
  // What to show above the line: the names that fit, or why none does.
  const std::string& shown() const { return shown_; }

private:
  bool again_ = false;
  std::string shown_;
};
