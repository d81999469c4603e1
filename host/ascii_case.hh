// ASCII case: the one rule by which the editor and the recorder module
// compare names without regard to case (commands, parameters, key names,
// menu items, fault rules, recorded actions). Only A-Z and a-z fold,
// whatever the locale the terminal set, so a name reads the same in every
// language and no byte of a UTF-8 character is taken for a letter.
// Header-only: the module and the editor both compile it in.
#pragma once

#include <algorithm>
#include <string_view>

namespace ascii {

constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equalIgnoreCase(std::string_view a, std::string_view b) {
  // The usual case, names written as they are declared, needs no folding.
  return a == b ||
         std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return upper(x) == upper(y); });
}

constexpr bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalIgnoreCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace ascii
