/*
 * Finds the number at or after a column, adds a step to it and returns the rebuilt line with a new
 * column. The search runs only rightwards from the digits under the column, and either failure
 * returns nothing, with the reason in `problem`.
 */
#include "editor/text/number_step.hh"

#include <algorithm>
#include <charconv>
#include <limits>

#include "editor/text/utf8.hh"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

namespace text {

std::optional<SteppedNumber> stepNumber(std::string_view line, std::size_t column, long long by, StepProblem& problem) {
  // Column 0 counts as 1, since the unsigned subtraction would otherwise wrap.
  std::size_t at = utf8::offsetOf(line, std::max<std::size_t>(column, 1) - 1);
  // On the digits: back to their start; on a '-' before digits: past it; else on to the next digits.
  if (at < line.size() && isDigit(line[at])) {
    while (at > 0 && isDigit(line[at - 1])) --at;
  } else {
    if (at < line.size() && line[at] == '-' && at + 1 < line.size() && isDigit(line[at + 1])) ++at;
    while (at < line.size() && !isDigit(line[at])) ++at;
  }
  if (at >= line.size()) {
    problem = StepProblem::noNumber;
    return std::nullopt;
  }
  std::size_t end = at;
  while (end < line.size() && isDigit(line[end])) ++end;
  // A '-' touching the digits is their sign whatever precedes it: 3-5 holds 3 and -5.
  bool negative = at > 0 && line[at - 1] == '-';
  std::size_t start = negative ? at - 1 : at;
  std::string_view digits = line.substr(at, end - at);
  unsigned long long magnitude = 0;
  auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  constexpr unsigned long long kLargest = std::numeric_limits<long long>::max();
  long long value = 0;
  // The negative side reaches one further, so -9223372036854775808 fits; negating it unsigned
  // avoids signed overflow.
  bool fits = error == std::errc() && magnitude <= kLargest + (negative ? 1 : 0);
  if (fits) value = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
  if (!fits || __builtin_add_overflow(value, by, &value)) {
    problem = StepProblem::outOfRange;
    return std::nullopt;
  }
  unsigned long long absolute =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string number = std::to_string(absolute);
  // Leading zeros: the number keeps its count of digits.
  if (digits.size() > 1 && digits[0] == '0' && number.size() < digits.size())
    number.insert(0, digits.size() - number.size(), '0');
  if (value < 0) number.insert(0, 1, '-');
  std::string changed = std::string(line.substr(0, start)) + number + std::string(line.substr(end));
  // The 1-based column of the number's last digit: "ab 9" by 1 gives 3 + 2 = 5.
  return SteppedNumber{changed, utf8::length(std::string_view(changed).substr(0, start)) + number.size()};
}

}  // namespace text
