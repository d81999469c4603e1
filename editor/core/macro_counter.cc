#include "editor/core/macro_counter.hh"

#include <fmt/format.h>

namespace {

std::string formatted(const std::string& format, long long value) { return fmt::format(fmt::runtime(format), value); }

}  // namespace

std::optional<std::string> MacroCounter::take() {
  long long next = 0;
  if (__builtin_add_overflow(value_, step_, &next)) return std::nullopt;
  std::string text = peek();
  value_ = next;
  return text;
}

std::string MacroCounter::peek() const { return formatted(format_, value_); }

bool MacroCounter::setFormat(std::string format, std::string& error) {
  try {
    // Two values that differ must read differently, or the format shows no number.
    if (formatted(format, 0) == formatted(format, 1)) {
      error = "the format has no {} for the number";
      return false;
    }
  } catch (const fmt::format_error& failure) {
    error = std::string("the format does not read: ") + failure.what();
    return false;
  }
  format_ = std::move(format);
  return true;
}
