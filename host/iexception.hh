// IException: the platform's exception class. The recorder catches it (and
// only it) where an allocation or a container may fail.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

class IException : public std::exception {
public:
  explicit IException(std::string text = {}, std::uint32_t errorId = 0, int severity = 0)
      : text_(std::move(text)), errorId_(errorId), severity_(severity) {}
  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& text() const { return text_; }
  std::uint32_t errorId() const { return errorId_; }
  int severity() const { return severity_; }

private:
  std::string text_;
  std::uint32_t errorId_;
  int severity_;
};

// Raised where storage runs out, so callers can tell it from other refusals.
class IOutOfMemory : public IException {
public:
  using IException::IException;
};
