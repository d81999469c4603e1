#include "editor/text/utf8.hh"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>

namespace utf8 {

Decoded decode(std::string_view text, std::size_t at) {
  auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) return {byte, 1, true};
  utf8proc_int32_t point = 0;
  auto size = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                               static_cast<utf8proc_ssize_t>(text.size() - at), &point);
  if (size <= 0) return {byte, 1, false};
  return {static_cast<char32_t>(point), static_cast<std::size_t>(size), true};
}

std::size_t characterSize(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) < 0x80 ? 1 : decode(text, at).size;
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

bool isAscii(std::string_view text, std::size_t at) { return static_cast<unsigned char>(text[at]) < 0x80; }

}  // namespace

bool isAscii(std::string_view text) {
  std::size_t at = 0;
  for (; at + kWord <= text.size(); at += kWord)
    if (!asciiWordAt(text, at)) return false;
  for (; at < text.size(); ++at)
    if (!isAscii(text, at)) return false;
  return true;
}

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
  for (std::size_t at = 0; at < text.size() && ok;) {
    Decoded character = decode(text, at);
    ok = character.valid;
    result.emplace_back(text.substr(at, character.size));
    at += character.size;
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
  utf8proc_uint8_t bytes[4];
  auto size = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), bytes);
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

namespace {

// A control character, a tab among them, stands alone; so does a malformed byte.
bool standsAlone(const Decoded& character) {
  return !character.valid || character.point < 0x20 || (character.point >= 0x7F && character.point < 0xA0);
}

}  // namespace

Cluster clusterAt(std::string_view text, std::size_t at) {
  Decoded first = decode(text, at);
  Cluster cluster{first.size, 1};
  if (standsAlone(first)) return cluster;
  // ASCII before ASCII: a boundary (no ASCII character extends another).
  if (first.point < 0x80 && (at + 1 == text.size() || isAscii(text, at + 1))) return cluster;
  utf8proc_int32_t state = 0;
  auto previous = static_cast<utf8proc_int32_t>(first.point);
  while (at + cluster.size < text.size()) {
    Decoded next = decode(text, at + cluster.size);
    auto point = static_cast<utf8proc_int32_t>(next.point);
    if (standsAlone(next) || utf8proc_grapheme_break_stateful(previous, point, &state)) break;
    cluster.size += next.size;
    ++cluster.characters;
    previous = point;
  }
  return cluster;
}

namespace {

bool isContinuation(std::string_view text, std::size_t at) {
  return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// Whether the character starting at `at` is of Unicode's grapheme class
// Other (most letters, CJK, digits), which no rule joins to an Other before it.
bool isOther(std::string_view text, std::size_t at) {
  if (isAscii(text, at)) return true;
  Decoded character = decode(text, at);
  return character.valid &&
         utf8proc_get_property(static_cast<utf8proc_int32_t>(character.point))->boundclass == UTF8PROC_BOUNDCLASS_OTHER;
}

// A place at or before `at` (a character's start) where a cluster surely
// starts: the line's start, or a character of class Other after another.
std::size_t safeStart(std::string_view text, std::size_t at) {
  for (;;) {
    if (at == 0) return 0;
    // The character before: its lead byte at most three bytes back, else a byte of its own.
    std::size_t before = at - 1;
    while (before > 0 && at - before < 4 && isContinuation(text, before)) --before;
    if (before + decode(text, before).size != at) before = at - 1;
    if (isOther(text, at) && isOther(text, before)) return at;
    at = before;
  }
}

}  // namespace

ClusterStart clusterBefore(std::string_view text, std::size_t end) {
  // The walk forward starts at the last sure cluster start before `end`,
  // not at the line's start.
  std::size_t from = end - 1;
  while (from > 0 && isContinuation(text, from) && end - from < 4) --from;
  if (from + characterSize(text, from) != end) from = end - 1;
  ClusterStart start{safeStart(text, from), 0};
  for (std::size_t at = start.offset; at < end;) {
    Cluster cluster = clusterAt(text, at);
    start.offset = at;
    at += cluster.size;
  }
  for (std::size_t at = start.offset; at < end; at += characterSize(text, at)) ++start.characters;
  return start;
}

namespace {

// Cells of one code point as terminals draw it: utf8proc's East Asian and
// emoji widths, but a spacing mark (Devanagari's ि) a cell of its own.
int cellsOf(utf8proc_int32_t point) {
  return utf8proc_category(point) == UTF8PROC_CATEGORY_MC ? 1 : utf8proc_charwidth(point);
}

}  // namespace

int clusterWidth(std::string_view cluster) {
  int width = 0;
  bool afterJoiner = false;
  bool pictographic = false;
  for (std::size_t at = 0; at < cluster.size();) {
    Decoded character = decode(cluster, at);
    auto point = static_cast<utf8proc_int32_t>(character.point);
    bool first = at == 0;
    at += character.size;
    if (first) {
      pictographic = utf8proc_get_property(point)->boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
      width = cellsOf(point);
      continue;
    }
    // VS16 asks for the emoji form of a pictograph: two cells.
    if (point == 0xFE0F && pictographic) width = std::max(width, 2);
    // What a ZWJ joins and a skin tone are drawn within the first
    // character's cells.
    bool joined = afterJoiner || (point >= 0x1F3FB && point <= 0x1F3FF);
    afterJoiner = point == 0x200D;
    if (!joined) width += cellsOf(point);
  }
  return width;
}

}  // namespace utf8
