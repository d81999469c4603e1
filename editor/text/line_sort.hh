// Sorting lines: by the whole line, a field or a column range; as text (by
// code point: the bytes of well-formed UTF-8 compare in code point order),
// regardless of case (by Unicode's full case folding: straße and STRASSE
// are equal), or by numeric value. Stable: lines whose keys are
// equal keep their order, descending too. Unique keeps the first line of
// each run of equal keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace text {

struct SortOrder {
  bool descending = false;
  bool anyCase = false;
  bool numeric = false;
  bool unique = false;
  // The key: field `field` (1-based; 0: the whole line), fields separated by
  // runs of blanks and tabs, or by each `separator` when one is given...
  std::size_t field = 0;
  std::optional<char> separator;
  // ...then, of that, the characters in columns [firstColumn, lastColumn]
  // (1-based, inclusive; 0: from the start / to the end).
  std::size_t firstColumn = 0;
  std::size_t lastColumn = 0;
};

// Where each line goes: the indices of `lines` in the order asked for
// (fewer of them with `unique`); at most 2^32 - 1 lines.
std::vector<std::uint32_t> sortedOrder(std::span<const std::string_view> lines, const SortOrder& order);
// Copies of the lines in that order.
std::vector<std::string> sortLines(std::span<const std::string> lines, const SortOrder& order);
// The items of `line` between each `separator` (blanks alone: between runs
// of blanks and tabs) in that order, by the whole item without the blanks
// around it. They are joined again as the line's first join was written
// (", " in "b, a"); the blanks the line starts and ends with and a
// separator it ends with stay where they are. A line without the
// separator stays as it is.
std::string sortItems(std::string_view line, std::string_view separator, const SortOrder& order);

}  // namespace text
