// String literals of the macro language (REXX), as both sides write them
// into macros: the recorder its recorded actions and typed characters, the
// editor the key bindings it adds to the profile. Inside a string, the
// quote it stands between is written twice; nothing else is special, so a
// text quoted this way reads back as exactly itself. Header-only: the
// module and the editor both compile it in.
#pragma once

#include <string>
#include <string_view>

namespace rexx {

// `text` to stand between two `quote`s: each `quote` in it doubled.
inline std::string insideQuotes(std::string_view text, char quote) {
  std::string inside;
  inside.reserve(text.size());
  for (char c : text) {
    inside += c;
    if (c == quote) inside += quote;
  }
  return inside;
}

// `text` as one string literal between `quote`s.
inline std::string quoted(std::string_view text, char quote) { return quote + insideQuotes(text, quote) + quote; }

}  // namespace rexx
