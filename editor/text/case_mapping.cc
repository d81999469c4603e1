/*
 * Changes the case of UTF-8 text one character at a time. mapCase() does the work for the three
 * wrappers: ASCII goes by bit arithmetic, other characters are decoded, mapped with the locale's
 * tables and encoded again, and malformed bytes are copied. Whether the last character belonged to
 * a word is carried through the loop, which is how title case knows where a word starts.
 */
#include "editor/text/case_mapping.hh"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

#include "editor/text/utf8.hh"

namespace {

// The C.UTF-8 character classes, whatever locale the process runs in.
locale_t unicodeClasses() {
  // Made on the first call and kept for the life of the process. Where C.UTF-8 cannot be had, the
  // plain C classes stand in.
  static const locale_t classes = [] {
    locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return made ? made : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
  }();
  return classes;
}

// The code point of the well-formed character at `text`'s start and its
// length; length 0 for a malformed one.
struct Decoded {
  char32_t point = 0;
  std::size_t length = 0;
};

Decoded decode(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::size_t length = utf8::sequenceLength(byte(0));
  if (length > text.size()) return {};
  if (length == 1) return byte(0) < 0x80 ? Decoded{byte(0), 1} : Decoded{};
  // Keeps the payload bits of the first byte: for C3 A9 the mask is 0x1F, giving 3, and the next
  // byte makes it 3 << 6 | 0x29 = 0xE9.
  char32_t point = byte(0) & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    point = point << 6 | (byte(i) & 0x3F);
  }
  // Indexed by length, this refuses overlong forms: E0 80 80 decodes to 0, below the 0x800 that
  // three bytes must reach. Surrogates and points past 0x10FFFF are refused as well.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000)) return {};
  return {point, length};
}

bool isWordCharacter(char32_t point) {
  return point == '_' || point == '\'' || iswalnum_l(static_cast<wint_t>(point), unicodeClasses());
}

}  // namespace

namespace text {

std::string mapCase(std::string_view text, Case to) {
  std::string out;
  out.reserve(text.size());
  bool inWord = false;
  while (!text.empty()) {
    // ASCII, most text, maps without a look at the tables.
    if (auto byte = static_cast<unsigned char>(text[0]); byte < 0x80) {
      // Setting bit 0x20 folds both cases into one range: 'A' (0x41) becomes 0x61, while '@'
      // becomes 0x60 and stays outside.
      bool letter = (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
      bool upper = to == Case::upper || (to == Case::title && !inWord);
      out += static_cast<char>(!letter ? byte : upper ? byte & ~0x20 : byte | 0x20);
      // Counting the apostrophe as part of the word makes "don't stop" into "Don't Stop", not
      // "Don'T Stop".
      inWord = letter || (byte >= '0' && byte <= '9') || byte == '_' || byte == '\'';
      text.remove_prefix(1);
      continue;
    }
    Decoded character = decode(text);
    if (character.length == 0) {
      // One byte is passed over, not a whole sequence, so a good character right after it is still
      // found.
      out += text[0];
      text.remove_prefix(1);
      inWord = false;
      continue;
    }
    auto point = static_cast<wint_t>(character.point);
    bool upper = to == Case::upper || (to == Case::title && !inWord);
    auto mapped = upper ? towupper_l(point, unicodeClasses()) : towlower_l(point, unicodeClasses());
    // A mapping to something that is not a character is not taken.
    bool valid = mapped <= 0x10FFFF && (mapped < 0xD800 || mapped >= 0xE000);
    out += utf8::encode(valid ? static_cast<std::uint32_t>(mapped) : character.point);
    inWord = isWordCharacter(character.point);
    text.remove_prefix(character.length);
  }
  return out;
}

std::string toUpper(std::string_view text) { return mapCase(text, Case::upper); }
std::string toLower(std::string_view text) { return mapCase(text, Case::lower); }
std::string toTitle(std::string_view text) { return mapCase(text, Case::title); }

}  // namespace text
