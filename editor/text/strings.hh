// Small text rules every part of the editor shares: ASCII case folding,
// blank-separated words and whole-text integers.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/ascii_case.hh"

namespace text {

std::string upper(std::string_view text);
using ascii::equalIgnoreCase;
// `name` upper-cased (lower-cased) into `buffer`, or `name` itself when it
// is in that case already; nullopt when it is longer than the buffer, which
// no command or primitive name is.
std::optional<std::string_view> upperInto(std::string_view name, std::span<char> buffer);
std::optional<std::string_view> lowerInto(std::string_view name, std::span<char> buffer);
std::string_view trim(std::string_view text);
std::vector<std::string_view> words(std::string_view text);
// The first of `rest`'s words (empty when there is none), taken off it.
std::string_view nextWord(std::string_view& rest);
// A whole decimal number from `low` to `high`, the text nothing else; nullopt
// otherwise, a number past the range included: it is refused, never cut
// down to fit. Every number a command or a session line reads comes here.
std::optional<long long> parseNumber(std::string_view text, long long low, long long high);
// The pieces one after another, appended into one string. Also what keeps
// GCC 12's optimiser quiet: a literal put before a temporary string
// ("#" + std::to_string(n)) draws a false -Wrestrict warning from it.
std::string concat(std::initializer_list<std::string_view> pieces);
// A join of two lines (JOIN, JOIN BLOCK): `next` added to the end of
// `line`, its leading blanks and tabs dropped, with `separator` between
// them unless either side is empty. Gives the byte offset in `line` at
// which the added text begins.
std::size_t appendJoined(std::string& line, std::string_view next, std::string_view separator);
// `text` as it may be written to a terminal: every control character shown
// escaped (ESC as \e, a tab as \t, a line break as \n or \r, any other as
// \xNN, a C1 control by its two bytes, a stray byte 0x80-0x9F as \xNN), so
// that a name or a macro's text cannot move the cursor, set the
// clipboard or retitle the window. `keepTabs` leaves tabs as they are.
std::string visible(std::string_view text, bool keepTabs = false);

}  // namespace text
