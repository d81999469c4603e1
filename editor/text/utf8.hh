// UTF-8 helpers for the editor's line model: columns count characters, not
// bytes, so that a cursor never lands inside a multi-byte character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace utf8 {

// Length in bytes of the character that starts with `lead`; 1 for a byte
// that cannot start a character, so malformed text is still walked byte by byte.
std::size_t sequenceLength(unsigned char lead);
// Number of characters in the text.
std::size_t length(std::string_view text);
// Byte offset of the character at 0-based index `index` (text size when past the end).
std::size_t offsetOf(std::string_view text, std::size_t index);
// The same walk, also telling how many characters it passed: fewer than
// `index` only when the text ends first.
struct Walk {
  std::size_t offset = 0;
  std::size_t characters = 0;
};
Walk walkTo(std::string_view text, std::size_t index);
// Splits the text into characters; an empty result with `valid` false
// when the text is not well-formed UTF-8.
std::vector<std::string> characters(std::string_view text, bool* valid = nullptr);
// The bytes of a character of up to four bytes, low byte first, and back.
std::uint32_t pack(std::string_view character);
std::string unpack(std::uint32_t packed);
// The UTF-8 bytes of a code point (one that is not a surrogate, up to U+10FFFF).
std::string encode(std::uint32_t codePoint);

}  // namespace utf8
