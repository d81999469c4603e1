// Case mapping of UTF-8 text, character by character (one character maps to
// one character: the simple mappings), so columns stay where they were.
// Bytes that are not well-formed UTF-8 are kept as they are.
#pragma once

#include <string>
#include <string_view>

namespace text {

enum class Case { upper, lower, title };

std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);
// Each word's first letter upper, its other letters lower; a word is a run
// of letters, digits, apostrophes and '_'.
std::string toTitle(std::string_view text);
std::string mapCase(std::string_view text, Case to);

}  // namespace text
