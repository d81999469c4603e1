// SearchPrompt: the command lines the terminal's find and replace prompts
// run, built from what the user typed. The texts go between a delimiter
// that neither of them holds, so any text can be looked for as it stands.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// "LOCATE /text/ WRAP"; nullopt when the texts use every delimiter there is.
std::optional<std::string> findCommand(std::string_view text);
// "CHANGE /old/new/ * ALL" (BLOCK instead of ALL when a block is marked;
// REGEX after it for a pattern).
std::optional<std::string> replaceCommand(std::string_view old, std::string_view replacement, bool inBlock,
                                          bool pattern = false);
// "COMMAND /text/", as ALIGN takes its text; nullopt as above.
std::optional<std::string> delimitedCommand(std::string_view command, std::string_view text);
