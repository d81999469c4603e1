#include "host/istring.hh"

#include <algorithm>

#include "host/ascii_case.hh"

namespace {
bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

bool IString::isWhiteSpace() const { return std::all_of(text_.begin(), text_.end(), isBlankChar); }

char IString::charAt(std::size_t position) const {
  return position == 0 || position > text_.size() ? '\0' : text_[position - 1];
}

std::size_t IString::indexOf(char c, std::size_t start) const {
  if (start == 0) start = 1;
  auto found = text_.find(c, start - 1);
  return found == std::string::npos ? 0 : found + 1;
}

std::size_t IString::indexOf(std::string_view text, std::size_t start) const {
  if (start == 0) start = 1;
  // An empty text is found at the start itself, up to one past the end: in "abc" a start of 4
  // gives 4, and 5 gives 0.
  if (start - 1 > text_.size()) return 0;
  auto found = text_.find(text, start - 1);
  return found == std::string::npos ? 0 : found + 1;
}

IString IString::subString(std::size_t start, std::size_t length) const {
  if (start == 0) start = 1;
  // Keeps substr from throwing std::out_of_range when the start lies past the end.
  if (start - 1 >= text_.size()) return {};
  return IString(text_.substr(start - 1, length));
}

bool IString::isEqualIgnoreCase(std::string_view other) const { return ascii::equalIgnoreCase(text_, other); }

IString IString::firstWord() const {
  auto begin = std::find_if_not(text_.begin(), text_.end(), isBlankChar);
  auto end = std::find_if(begin, text_.end(), isBlankChar);
  return IString(std::string(begin, end));
}

IString IString::removeFirstWord() const {
  auto begin = std::find_if_not(text_.begin(), text_.end(), isBlankChar);
  auto end = std::find_if(begin, text_.end(), isBlankChar);
  auto rest = std::find_if_not(end, text_.end(), isBlankChar);
  return IString(std::string(rest, text_.end()));
}
