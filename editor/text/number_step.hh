// Stepping the decimal number in a line: the one the cursor stands on, or
// else the first one after it. A '-' just before the digits makes it
// negative; leading zeros keep the number of digits ("007" + 1 is "008").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

struct SteppedNumber {
  std::string line;        // the line with the new number in place
  std::size_t lastColumn;  // the column of the new number's last character
};

enum class StepProblem { noNumber, outOfRange };

// Nullopt and `problem` when the line holds no number at or after `column`
// (1-based), or when the number or its sum does not fit in 64 bits.
std::optional<SteppedNumber> stepNumber(std::string_view line, std::size_t column, long long by, StepProblem& problem);

}  // namespace text
