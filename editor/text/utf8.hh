// The editor's one model of characters, over utf8proc: what a character of
// UTF-8 text is, where a character as a person sees it (a grapheme cluster)
// begins and ends and how many terminal cells it takes (words are in
// word_boundaries.hh and case in case_mapping.hh, both over this). Columns
// count characters (code points), so a cursor never lands inside a
// multi-byte character. A byte that is not part of
// well-formed UTF-8 (an overlong form, a surrogate, a code point past
// U+10FFFF, a stray continuation byte, a cut-off sequence) is a character of
// its own: one column, one cluster, kept as it is by every operation here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace utf8 {

// The character at byte `at` (below the text's size): its code point, or
// for a malformed byte that byte's value with `valid` false; `size` bytes.
struct Decoded {
  char32_t point = 0;
  std::size_t size = 1;
  bool valid = true;
};
Decoded decode(std::string_view text, std::size_t at);
// Bytes of the character at `at`: 1 for an ASCII or a malformed byte.
std::size_t characterSize(std::string_view text, std::size_t at);

// Whether every byte is ASCII (checked eight bytes at a time).
bool isAscii(std::string_view text);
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

// Grapheme clusters, as Unicode's extended rules have them, but that a
// malformed byte, a control character and a tab are each one of their own.
struct Cluster {
  std::size_t size = 0;        // bytes
  std::size_t characters = 0;  // code points (malformed bytes one each)
};
// The cluster that starts at byte `at` (a cluster start, below the text's size).
Cluster clusterAt(std::string_view text, std::size_t at);
// The byte offset where the cluster that ends at byte `end` starts (`end`
// a cluster boundary above 0), and how many characters it has.
struct ClusterStart {
  std::size_t offset = 0;
  std::size_t characters = 0;
};
ClusterStart clusterBefore(std::string_view text, std::size_t end);
// Terminal cells a cluster of well-formed characters takes: East Asian wide
// characters and emoji 2, a ZWJ sequence, an emoji with a skin tone or a
// pictograph with VS16 (U+FE0F) 2, a flag 2, a spacing mark 1, other
// combining marks nothing.
int clusterWidth(std::string_view cluster);

}  // namespace utf8
