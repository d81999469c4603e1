/*
 * Walks UTF-8 text character by character and rebuilds it in another case, with a quick arithmetic
 * path for ASCII and utf8proc for the rest. The one-to-one mappings all pass through mapCase,
 * which picks a mapping per character. Folding for comparison is separate, since one character may
 * become several; foldCase and the table of multipleFoldings both take it from foldOf, so the two
 * agree.
 */
#include "editor/text/case_mapping.hh"

#include <utf8proc.h>

#include <vector>

#include "editor/text/utf8.hh"
#include "editor/text/word_boundaries.hh"

namespace {

// Bit 0x20 is all that separates the cases of an ASCII letter: 'A' is 0x41, 'a' is 0x61. Other
// bytes come back unchanged.
char asciiCase(char c, bool upper) {
  bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  return !letter ? c : upper ? static_cast<char>(c & ~0x20) : static_cast<char>(c | 0x20);
}

char32_t mapped(char32_t point, text::Case to) {
  // ß has no one-letter upper or title case in Unicode's simple mappings
  // (its full one is SS); utf8proc offers the capital ẞ, which is not it.
  if (point == 0xDF) return point;
  auto c = static_cast<utf8proc_int32_t>(point);
  switch (to) {
    case text::Case::upper:
      return static_cast<char32_t>(utf8proc_toupper(c));
    case text::Case::lower:
      return static_cast<char32_t>(utf8proc_tolower(c));
    case text::Case::title:
      return static_cast<char32_t>(utf8proc_totitle(c));
  }
  return point;
}

}  // namespace

namespace text {

std::string mapCase(std::string_view text, Case to) {
  std::string out;
  out.reserve(text.size());
  // Title case needs the words; upper and lower case of ASCII need nothing.
  std::vector<words::Kind> kinds;
  if (to == Case::title) kinds = words::kinds(text);
  std::size_t index = 0;
  // `at` counts bytes but `index` counts characters, as `kinds` is indexed by character; the loop
  // header advances `index` even on the ASCII `continue`.
  for (std::size_t at = 0; at < text.size(); ++index) {
    // In "ab cd" the characters at 0 and 3 start words; the others get lower case.
    bool wordStart =
        to == Case::title && kinds[index] == words::Kind::word && (index == 0 || kinds[index - 1] != words::Kind::word);
    Case mapping = to == Case::title && !wordStart ? Case::lower : to;
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      // Title case counts as upper here, the two being the same for ASCII letters.
      out += asciiCase(text[at], mapping != Case::lower);
      ++at;
      continue;
    }
    utf8::Decoded character = utf8::decode(text, at);
    if (character.valid)
      out += utf8::encode(static_cast<std::uint32_t>(mapped(character.point, mapping)));
    else
      out += text[at];
    at += character.size;
  }
  return out;
}

std::string toUpper(std::string_view text) { return mapCase(text, Case::upper); }
std::string toLower(std::string_view text) { return mapCase(text, Case::lower); }
std::string toTitle(std::string_view text) { return mapCase(text, Case::title); }

namespace {

// Full case folding of one well-formed character, at most 8 code points.
std::u32string foldOf(char32_t point) {
  utf8proc_int32_t folded[8];
  int boundary = 0;
  auto count = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(point), folded, 8, UTF8PROC_CASEFOLD, &boundary);
  // utf8proc answers a negative number on error and the needed length when the buffer is too
  // small, so `folded` is read only for 1 to 8; otherwise the character folds to itself.
  if (count < 1 || count > 8) return std::u32string(1, point);
  std::u32string result;
  for (utf8proc_ssize_t i = 0; i < count; ++i) result += static_cast<char32_t>(folded[i]);
  return result;
}

}  // namespace

// Built on the first call and kept, in ascending order of character.
const std::vector<Folding>& multipleFoldings() {
  // Every such character lies in the Basic Multilingual Plane.
  static const std::vector<Folding> foldings = [] {
    std::vector<Folding> found;
    for (char32_t point = 0x80; point < 0x10000; ++point) {
      // Surrogates are not characters and have no UTF-8 form.
      if (point >= 0xD800 && point < 0xE000) continue;
      std::u32string folded = foldOf(point);
      if (folded.size() > 1) found.push_back({point, std::move(folded)});
    }
    return found;
  }();
  return foldings;
}

std::string foldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  if (utf8::isAscii(text)) {
    for (char c : text) out += asciiCase(c, false);
    return out;
  }
  for (std::size_t at = 0; at < text.size();) {
    utf8::Decoded character = utf8::decode(text, at);
    at += character.size;
    if (character.point < 0x80 || !character.valid) {
      // `at` has already moved on, so the malformed byte is the one before it.
      out += character.valid ? asciiCase(static_cast<char>(character.point), false) : text[at - 1];
      continue;
    }
    for (char32_t point : foldOf(character.point)) out += utf8::encode(static_cast<std::uint32_t>(point));
  }
  return out;
}

}  // namespace text
