#include "editor/core/macro_counter.hh"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

namespace {

std::string formatted(const std::string& format, long long value) { return fmt::format(fmt::runtime(format), value); }

// A field's width and precision are the format's own, and small: one taken
// from the number ("{0:{0}}") fails on a negative value, and a huge one
// would fill memory with blanks.
std::optional<std::string> whyUnbounded(std::string_view format) {
  for (std::size_t at = 0; at < format.size(); ++at) {
    if (format[at] != '{') continue;
    if (at + 1 < format.size() && format[at + 1] == '{') {
      ++at;  // "{{" is a brace
      continue;
    }
    std::size_t end = format.find('}', at);
    std::string_view field =
        format.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1);
    if (field.find('{') != std::string_view::npos) return "a width or precision may not come from the number";
    long long digits = 0;
    for (char c : field) {
      digits = c >= '0' && c <= '9' ? std::min(digits * 10 + (c - '0'), MacroCounter::kMaxWidth + 1) : 0;
      if (digits > MacroCounter::kMaxWidth)
        return "a width or precision may be at most " + std::to_string(MacroCounter::kMaxWidth);
    }
    if (end == std::string_view::npos) break;
    at = end;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> MacroCounter::take(std::string* why) {
  long long next = 0;
  if (__builtin_add_overflow(value_, step_, &next)) {
    if (why) *why = "the next step would leave the range of numbers; set a new START";
    return std::nullopt;
  }
  auto text = current(why);
  if (text) value_ = next;
  return text;
}

std::optional<std::string> MacroCounter::current(std::string* why) const {
  try {
    return formatted(format_, value_);
  } catch (const fmt::format_error& failure) {
    if (why) *why = "the format cannot write " + std::to_string(value_) + ": " + failure.what();
    return std::nullopt;
  }
}

bool MacroCounter::setFormat(std::string format, std::string& error) {
  if (auto why = whyUnbounded(format)) {
    error = *why;
    return false;
  }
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
