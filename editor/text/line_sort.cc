#include "editor/text/line_sort.hh"

#include <algorithm>
#include <string_view>

#include "editor/text/case_mapping.hh"
#include "editor/text/utf8.hh"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view field(std::string_view line, std::size_t number, std::optional<char> separator) {
  if (separator) {
    for (std::size_t i = 1; i < number; ++i) {
      std::size_t at = line.find(*separator);
      if (at == std::string_view::npos) return {};
      line.remove_prefix(at + 1);
    }
    return line.substr(0, line.find(*separator));
  }
  for (std::size_t i = 1;; ++i) {
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) ++start;
    std::size_t end = start;
    while (end < line.size() && !isBlank(line[end])) ++end;
    if (i == number || start == line.size()) return line.substr(start, end - start);
    line.remove_prefix(end);
  }
}

std::string_view keyOf(std::string_view line, const text::SortOrder& order) {
  std::string_view key = order.field ? field(line, order.field, order.separator) : line;
  if (order.firstColumn > 1) key.remove_prefix(utf8::offsetOf(key, order.firstColumn - 1));
  if (order.lastColumn)
    key = key.substr(0, utf8::offsetOf(key, order.lastColumn - std::max<std::size_t>(order.firstColumn, 1) + 1));
  return key;
}

// A number as written: its sign, its integer digits without leading zeros,
// its fraction digits without trailing zeros; compared digit by digit, so
// any length of number compares exactly.
struct Number {
  bool present = false;
  bool negative = false;
  std::string_view whole;
  std::string_view fraction;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

Number parseNumber(std::string_view key) {
  std::size_t at = 0;
  while (at < key.size() && isBlank(key[at])) ++at;
  Number number;
  if (at < key.size() && (key[at] == '-' || key[at] == '+')) number.negative = key[at++] == '-';
  std::size_t start = at;
  while (at < key.size() && isDigit(key[at])) ++at;
  std::size_t wholeEnd = at;
  std::size_t fractionStart = at;
  if (at < key.size() && key[at] == '.') {
    fractionStart = ++at;
    while (at < key.size() && isDigit(key[at])) ++at;
  }
  number.present = wholeEnd > start || at > fractionStart;
  if (!number.present) return Number{};
  number.whole = key.substr(start, wholeEnd - start);
  while (!number.whole.empty() && number.whole.front() == '0') number.whole.remove_prefix(1);
  number.fraction = key.substr(fractionStart, at - fractionStart);
  while (!number.fraction.empty() && number.fraction.back() == '0') number.fraction.remove_suffix(1);
  if (number.whole.empty() && number.fraction.empty()) number.negative = false;  // -0 is 0
  return number;
}

int compareMagnitude(const Number& a, const Number& b) {
  if (a.whole.size() != b.whole.size()) return a.whole.size() < b.whole.size() ? -1 : 1;
  if (int c = a.whole.compare(b.whole)) return c < 0 ? -1 : 1;
  int c = a.fraction.compare(b.fraction);
  return c < 0 ? -1 : c > 0;
}

// Keys without a number come first, among themselves in their order.
int compareNumbers(const Number& a, const Number& b) {
  if (a.present != b.present) return a.present ? 1 : -1;
  if (!a.present) return 0;
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  int magnitude = compareMagnitude(a, b);
  return a.negative ? -magnitude : magnitude;
}

struct Entry {
  std::string_view key;  // into the line, or into `folded`
  Number number;
  std::size_t index;
};

int compareEntries(const Entry& a, const Entry& b, bool numeric) {
  if (numeric) return compareNumbers(a.number, b.number);
  int c = a.key.compare(b.key);
  return c < 0 ? -1 : c > 0;
}

}  // namespace

namespace text {

std::vector<std::string> sortLines(std::vector<std::string> lines, const SortOrder& order) {
  std::vector<std::string> folded;
  if (order.anyCase && !order.numeric) {
    folded.reserve(lines.size());
    for (const std::string& line : lines) folded.push_back(toLower(keyOf(line, order)));
  }
  std::vector<Entry> entries;
  entries.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view key = folded.empty() ? keyOf(lines[i], order) : std::string_view(folded[i]);
    entries.push_back({key, order.numeric ? parseNumber(key) : Number{}, i});
  }
  const int direction = order.descending ? -1 : 1;
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    return direction * compareEntries(a, b, order.numeric) < 0;
  });
  // The runs of equal keys are found before any line moves: the keys look into the lines.
  if (order.unique) {
    auto last = std::unique(entries.begin(), entries.end(), [&](const Entry& kept, const Entry& next) {
      return compareEntries(kept, next, order.numeric) == 0;
    });
    entries.erase(last, entries.end());
  }
  std::vector<std::string> sorted;
  sorted.reserve(entries.size());
  for (const Entry& entry : entries) sorted.push_back(std::move(lines[entry.index]));
  return sorted;
}

}  // namespace text
