// GotoPrompt: the command line the terminal's go-to-line prompt runs, built
// from the answer, so that the line number is part of what gets recorded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// "GOTO n" for an answer that is a line number, "GOTO n:c" for a line and
// column (blanks around it allowed);
// nullopt for anything else, which is then not run at all.
std::optional<std::string> goToCommand(std::string_view answer);
