// Search: one compiled search, a literal text or a regular expression (PCRE2,
// JIT-compiled), matched line by line. Lines are matched one at a time, so a
// match never spans a line break. Offsets and lengths are in bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/text/line_store.hh"

// Thrown by a match that gave up: the pattern needed more backtracking than
// the matcher allows on this line, so whether it matches there is not known.
class SearchLimitReached : public std::runtime_error {
public:
  SearchLimitReached() : std::runtime_error("the pattern needs more matching steps than allowed") {}
};

struct SearchOptions {
  bool pattern = false;  // the text is a regular expression
  bool anyCase = false;  // letters match without regard to case
  // \w, \b, \d, \s and the POSIX classes of a pattern know ASCII alone
  // instead of Unicode's categories: only for measuring what those cost.
  bool asciiClasses = false;
};

// One match in a line.
struct LineMatch {
  std::size_t offset = 0;
  std::size_t length = 0;
};

// A match in a list of lines: the 0-based line index and the match in it.
struct TextMatch {
  std::size_t line = 0;
  LineMatch match;
  bool wrapped = false;  // found only by going round past the end (or start)
};

class Search {
public:
  // Nullopt and `error` (what is wrong and where) for a pattern that does not compile.
  static std::optional<Search> compile(std::string_view text, SearchOptions options, std::string& error);

  // Every match below throws SearchLimitReached rather than answer "none"
  // for a line it could not finish.
  // The first match that starts at or after byte `from`.
  std::optional<LineMatch> firstIn(std::string_view line, std::size_t from = 0) const;
  // The last match that starts before byte `before`.
  std::optional<LineMatch> lastIn(std::string_view line, std::size_t before) const;

  // The next match after (line, byte `from`) going down, or the last before
  // it going up; with `wrap` the search goes round once and the match says so.
  std::optional<TextMatch> next(const LineStore& lines, std::size_t line, std::size_t from, bool wrap) const;
  std::optional<TextMatch> previous(const LineStore& lines, std::size_t line, std::size_t before, bool wrap) const;

  // `line` with its first `limit` matches replaced (every match when
  // `limit` is nullopt); `count` tells how many. A pattern's replacement may
  // name groups ($1, ${name}, $0 the whole match, $$ a dollar) and hold
  // escapes: \n (a line break), \t, \\ (a backslash), \U and \L (upper or
  // lower case up to \E), \u and \l (the next character); a literal's is
  // taken as it stands. Nullopt and `error` for a bad group reference.
  std::optional<std::string> replaceIn(std::string_view line, std::string_view replacement,
                                       std::optional<std::size_t> limit, std::size_t& count, std::string& error) const;
  // The same, the line's new text appended to `out` (which many lines may
  // share), nothing when nothing matched; false and `error` for a bad group
  // reference, `out` then as it was.
  bool appendReplaced(std::string& out, std::string_view line, std::string_view replacement,
                      std::optional<std::size_t> limit, std::size_t& count, std::string& error) const;

private:
  class Compiled;  // the PCRE2 code and its match data
  Search(std::string text, std::shared_ptr<Compiled> compiled)
      : text_(std::move(text)), compiled_(std::move(compiled)) {}

  std::string text_;                    // a case-sensitive literal, found with the standard library
  std::shared_ptr<Compiled> compiled_;  // null for such a literal
  // A pattern with no character that means anything but itself (ALL /5/):
  // its first match on a line is found as a literal's is, in `text_`; the
  // engine still makes the replacements, which may name its groups.
  bool plainPattern_ = false;
};
