#include "editor/text/utf8.hh"

#include <cstring>

namespace utf8 {

std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

namespace {

// Lines are walked on every keystroke, and most of their text is ASCII:
// eight ASCII bytes are eight one-byte characters, taken in one step.
constexpr std::size_t kWord = 8;

bool asciiWordAt(std::string_view text, std::size_t at) {
  if (at + kWord > text.size()) return false;
  std::uint64_t word = 0;
  std::memcpy(&word, text.data() + at, kWord);
  return (word & 0x8080808080808080ULL) == 0;
}

// The bytes the character at `at` takes: a lead byte without all of its
// continuation bytes is one byte of its own, so that malformed text walks
// byte by byte here as it does when it is split into characters.
std::size_t characterSize(std::string_view text, std::size_t at) {
  std::size_t size = sequenceLength(static_cast<unsigned char>(text[at]));
  if (at + size > text.size()) return 1;
  for (std::size_t i = 1; i < size; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return size;
}

}  // namespace

std::size_t length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    if (asciiWordAt(text, at)) {
      at += kWord;
      count += kWord - 1;
      continue;
    }
    at += characterSize(text, at);
  }
  return count;
}

Walk walkTo(std::string_view text, std::size_t index) {
  std::size_t at = 0;
  std::size_t i = 0;
  for (; i < index && at < text.size(); ++i) {
    if (index - i >= kWord && asciiWordAt(text, at)) {
      at += kWord;
      i += kWord - 1;
      continue;
    }
    at += characterSize(text, at);
  }
  return {at < text.size() ? at : text.size(), i};
}

std::size_t offsetOf(std::string_view text, std::size_t index) { return walkTo(text, index).offset; }

std::vector<std::string> characters(std::string_view text, bool* valid) {
  std::vector<std::string> result;
  bool ok = true;
  for (std::size_t at = 0; at < text.size();) {
    auto lead = static_cast<unsigned char>(text[at]);
    std::size_t size = sequenceLength(lead);
    if ((lead >= 0x80 && size == 1) || at + size > text.size()) ok = false;
    for (std::size_t i = 1; ok && i < size; ++i)
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) ok = false;
    if (!ok) break;
    result.emplace_back(text.substr(at, size));
    at += size;
  }
  if (valid) *valid = ok;
  if (!ok) result.clear();
  return result;
}

std::uint32_t pack(std::string_view character) {
  std::uint32_t packed = 0;
  for (std::size_t i = 0; i < character.size() && i < 4; ++i)
    packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(character[i])) << (8 * i);
  return packed;
}

std::string unpack(std::uint32_t packed) {
  std::string text;
  for (; packed != 0; packed >>= 8) text += static_cast<char>(packed & 0xFF);
  return text;
}

std::string encode(std::uint32_t c) {
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | c >> 6);
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | c >> 12);
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | c >> 18);
    text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

}  // namespace utf8
