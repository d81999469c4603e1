#include "editor/text/line_sort.hh"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <thread>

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

// A text key's first eight bytes as a number, and where the key is: most
// comparisons end with the numbers, without a look at the key (which lies
// elsewhere in memory), and a small entry is quick to move.
struct TextEntry {
  std::uint64_t prefix;
  std::uint32_t index;
};

std::uint64_t prefixOf(std::string_view key) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) prefix = prefix << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0);
  return prefix;
}

int compareText(const TextEntry& a, const TextEntry& b, const std::vector<std::string_view>& keys) {
  if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
  int c = keys[a.index].compare(keys[b.index]);
  return c < 0 ? -1 : c > 0;
}

// A numeric key: a whole number of up to 18 digits as its value, so most
// comparisons are of two integers; any other number is compared as written.
struct NumberEntry {
  enum Kind : std::uint8_t { none, whole, written };
  std::int64_t value;
  Kind kind;
  std::uint32_t index;
};

NumberEntry numberEntry(const Number& number, std::uint32_t index) {
  if (!number.present) return {0, NumberEntry::none, index};
  if (!number.fraction.empty() || number.whole.size() > 18) return {0, NumberEntry::written, index};
  std::int64_t value = 0;
  for (char digit : number.whole) value = value * 10 + (digit - '0');
  return {number.negative ? -value : value, NumberEntry::whole, index};
}

int compareValue(const NumberEntry& a, const NumberEntry& b, const std::vector<Number>& numbers) {
  if (a.kind == NumberEntry::whole && b.kind == NumberEntry::whole) return a.value < b.value ? -1 : a.value > b.value;
  return compareNumbers(numbers[a.index], numbers[b.index]);
}

// Sorts `entries`: a large list in parts on threads of their own (each
// sorts its part of the list and reads only the keys, which nothing
// changes meanwhile), the sorted parts then merged pairwise.
template <typename Entry, typename Before>
void sortInParts(std::vector<Entry>& entries, const Before& before) {
  constexpr std::size_t kPartSize = 1 << 17;
  // A short list (the items of a line) is sorted at once: asking for the
  // count of processors costs more than sorting it.
  std::size_t parts = entries.size() / kPartSize;
  if (parts >= 2) parts = std::min<std::size_t>({parts, std::max(1u, std::thread::hardware_concurrency()), 8});
  if (parts < 2) {
    std::sort(entries.begin(), entries.end(), before);
    return;
  }
  std::vector<std::size_t> bounds;
  for (std::size_t i = 0; i <= parts; ++i) bounds.push_back(entries.size() * i / parts);
  auto at = [&](std::size_t i) { return entries.begin() + static_cast<std::ptrdiff_t>(bounds[i]); };
  {
    std::vector<std::jthread> sorting;
    for (std::size_t i = 0; i < parts; ++i) sorting.emplace_back([&, i] { std::sort(at(i), at(i + 1), before); });
  }
  for (std::size_t width = 1; width < parts; width *= 2) {
    std::vector<std::jthread> merging;
    for (std::size_t i = 0; i + width < parts; i += 2 * width)
      merging.emplace_back(
          [&, i, width] { std::inplace_merge(at(i), at(i + width), at(std::min(i + 2 * width, parts)), before); });
  }
}

// The lines in the order of their entries' keys: stable, equal keys dropped after the first with `unique`.
template <typename Entry, typename Compare>
std::vector<std::uint32_t> ordered(std::vector<Entry> entries, Compare compare, const text::SortOrder& order) {
  // Stable as equal keys keep the order of their lines: the line's index
  // decides between them, which lets the quicker unstable sort do it.
  const int direction = order.descending ? -1 : 1;
  auto before = [&](const Entry& a, const Entry& b) {
    int c = direction * compare(a, b);
    return c < 0 || (c == 0 && a.index < b.index);
  };
  sortInParts(entries, before);
  if (order.unique) {
    auto last = std::unique(entries.begin(), entries.end(),
                            [&](const Entry& kept, const Entry& next) { return compare(kept, next) == 0; });
    entries.erase(last, entries.end());
  }
  std::vector<std::uint32_t> indices;
  indices.reserve(entries.size());
  for (const Entry& entry : entries) indices.push_back(entry.index);
  return indices;
}

}  // namespace

namespace text {

std::vector<std::uint32_t> sortedOrder(std::span<const std::string_view> lines, const SortOrder& order) {
  const auto count = static_cast<std::uint32_t>(lines.size());
  if (order.numeric) {
    std::vector<Number> numbers;
    numbers.reserve(count);
    for (std::string_view line : lines) numbers.push_back(parseNumber(keyOf(line, order)));
    std::vector<NumberEntry> entries;
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) entries.push_back(numberEntry(numbers[i], i));
    auto byValue = [&numbers](const NumberEntry& a, const NumberEntry& b) { return compareValue(a, b, numbers); };
    return ordered(std::move(entries), byValue, order);
  }
  std::vector<std::string> folded;
  if (order.anyCase) {
    folded.reserve(count);
    for (std::string_view line : lines) folded.push_back(foldCase(keyOf(line, order)));
  }
  std::vector<std::string_view> keys;
  keys.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i)
    keys.push_back(order.anyCase ? std::string_view(folded[i]) : keyOf(lines[i], order));
  std::vector<TextEntry> entries;
  entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) entries.push_back({prefixOf(keys[i]), i});
  auto byText = [&keys](const TextEntry& a, const TextEntry& b) { return compareText(a, b, keys); };
  return ordered(std::move(entries), byText, order);
}

std::vector<std::string> sortLines(std::span<const std::string> lines, const SortOrder& order) {
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  std::vector<std::string> sorted;
  for (std::uint32_t index : sortedOrder(views, order)) sorted.push_back(lines[index]);
  return sorted;
}

namespace {

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A line cut into its items: the items, how the first two are joined,
// what follows the last item.
struct Items {
  std::vector<std::string_view> items;
  std::string_view joint;
  std::string_view tail;
};

Items blankItems(std::string_view body) {
  Items cut;
  while (!body.empty()) {
    std::size_t end = 0;
    while (end < body.size() && !isBlank(body[end])) ++end;
    cut.items.push_back(body.substr(0, end));
    std::size_t next = end;
    while (next < body.size() && isBlank(body[next])) ++next;
    if (cut.joint.empty()) cut.joint = body.substr(end, next - end);
    body.remove_prefix(next);
  }
  return cut;
}

Items separatedItems(std::string_view body, std::string_view separator) {
  Items cut;
  for (std::size_t start = 0;;) {
    std::size_t at = body.find(separator, start);
    cut.items.push_back(trimBlanks(body.substr(start, at == std::string_view::npos ? at : at - start)));
    if (at == std::string_view::npos) break;
    start = at + separator.size();
    if (cut.items.size() == 1) {
      // The first joint: the separator with the blanks written around it.
      std::size_t from = at;
      while (from > 0 && isBlank(body[from - 1])) --from;
      std::size_t to = start;
      while (to < body.size() && isBlank(body[to])) ++to;
      cut.joint = body.substr(from, to - from);
    }
  }
  // A separator the line ends with closes the last item: it stays at the end.
  if (cut.items.back().empty()) {
    cut.items.pop_back();
    cut.tail = body.substr(body.rfind(separator));
    std::size_t from = static_cast<std::size_t>(cut.tail.data() - body.data());
    while (from > 0 && isBlank(body[from - 1])) --from;
    cut.tail = body.substr(from);
  }
  return cut;
}

}  // namespace

std::string sortItems(std::string_view line, std::string_view separator, const SortOrder& order) {
  const std::string_view body = trimBlanks(line);
  const auto start = static_cast<std::size_t>(body.data() - line.data());
  const std::size_t end = start + body.size();
  bool blanks = trimBlanks(separator).empty();
  if (separator.empty() || (!blanks && body.find(separator) == std::string_view::npos)) return std::string(line);
  Items cut = blanks ? blankItems(body) : separatedItems(body, separator);
  if (cut.items.size() < 2) return std::string(line);
  std::string sorted(line.substr(0, start));
  bool first = true;
  for (std::uint32_t index : sortedOrder(cut.items, order)) {
    if (!first) sorted += cut.joint;
    sorted += cut.items[index];
    first = false;
  }
  sorted += cut.tail;
  sorted += line.substr(end);
  return sorted;
}

}  // namespace text
