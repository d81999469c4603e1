// IString: the text type every part of the system uses. A thin value class
// over std::string with the handful of operations the recorder needs; all
// character positions are 1-based and 0 means "not found".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class IString {
public:
  IString() = default;
  IString(const char* text) : text_(text ? text : "") {}  // NOLINT: implicit by design
  IString(std::string text) : text_(std::move(text)) {}   // NOLINT
  IString(std::string_view text) : text_(text) {}         // NOLINT
  explicit IString(int value) : text_(std::to_string(value)) {}
  explicit IString(long value) : text_(std::to_string(value)) {}
  explicit IString(long long value) : text_(std::to_string(value)) {}

  std::size_t length() const { return text_.size(); }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  // True when the text is empty or holds white space only.
  bool isWhiteSpace() const;

  // 1-based character access; 0 or past the end gives '\0'.
  char charAt(std::size_t position) const;
  // 1-based position of the first occurrence at or after `start`, 0 if none.
  std::size_t indexOf(char c, std::size_t start = 1) const;
  std::size_t indexOf(std::string_view text, std::size_t start = 1) const;
  bool includes(std::string_view text) const { return indexOf(text) != 0; }

  // `length` characters from 1-based `start` (clipped to the text).
  IString subString(std::size_t start, std::size_t length = std::string::npos) const;
  IString leftChars(std::size_t count) const { return subString(1, count); }

  bool isEqualIgnoreCase(std::string_view other) const;
  // First word (blank-separated), and the text after it with leading blanks gone.
  IString firstWord() const;
  IString removeFirstWord() const;

  IString& operator+=(std::string_view more) {
    text_ += more;
    return *this;
  }
  IString& operator+=(char c) {
    text_ += c;
    return *this;
  }
  IString& operator+=(const IString& more) { return *this += more.view(); }

  const std::string& str() const { return text_; }
  std::string& str() { return text_; }
  const char* c_str() const { return text_.c_str(); }
  std::string_view view() const { return text_; }
  operator std::string_view() const { return text_; }  // NOLINT

  friend bool operator==(const IString&, const IString&) = default;
  friend bool operator==(const IString& a, const char* b) { return a.text_ == b; }
  friend auto operator<=>(const IString&, const IString&) = default;

private:
  std::string text_;
};

inline IString operator+(IString a, std::string_view b) { return a += b; }
inline IString operator+(IString a, const IString& b) { return a += b.view(); }
inline IString operator+(IString a, const char* b) { return a += std::string_view(b); }
inline IString operator+(IString a, char b) { return a += b; }
inline IString operator+(const char* a, const IString& b) { return IString(a) += b; }
