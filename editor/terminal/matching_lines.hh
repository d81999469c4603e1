// MatchingLines: a command line run on each line that matches a pattern
// the user gives (ALL), as the Recorder and Macros menus offer it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/terminal/terminal_instance.hh"

class LinePrompt;
class MessageLine;

// The ALL command line that runs `commandLine` on each line matching the
// pattern `answer` gives ("NOT " before it: on each line that does not),
// between a delimiter the pattern does not hold; nullopt when it holds
// every one there is.
std::optional<std::string> matchingLinesCommand(std::string_view answer, std::string_view commandLine);

// Asks for the pattern (`what` says what is to happen on those lines) and
// runs `commandLine` on each matching line; a blank answer runs nothing.
void runOnMatchingLines(LinePrompt& prompt, MessageLine& message, const TerminalInstance& instance,
                        const std::string& commandLine, const std::string& what);
