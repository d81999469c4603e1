// Walking a line by characters: the fast walk over runs of ASCII must agree
// with a plain walk of one character at a time, malformed bytes included:
// overlong forms, surrogates and code points past U+10FFFF are bytes, one each.
#include "editor/text/utf8.hh"

#include <gtest/gtest.h>

#include <string>

namespace {

// One character at a time, by the table of well-formed byte sequences
// (Unicode's Table 3-7); anything else counts its first byte alone.
std::size_t plainSize(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0; };
  auto in = [](unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  if (in(lead, 0xC2, 0xDF)) return in(byte(1), 0x80, 0xBF) ? 2 : 1;
  if (in(lead, 0xE0, 0xEF)) {
    unsigned lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
    return in(byte(1), lo, hi) && in(byte(2), 0x80, 0xBF) ? 3 : 1;
  }
  if (in(lead, 0xF0, 0xF4)) {
    unsigned lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
    return in(byte(1), lo, hi) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF) ? 4 : 1;
  }
  return 1;
}

utf8::Walk plainWalk(std::string_view text, std::size_t index) {
  utf8::Walk walk;
  while (walk.characters < index && walk.offset < text.size()) {
    walk.offset += plainSize(text, walk.offset);
    ++walk.characters;
  }
  return walk;
}

TEST(Utf8, TheFastWalkAgreesWithAPlainOneAtEveryIndex) {
  const std::string texts[] = {
      "",
      "short",
      "a line of plain ASCII longer than eight bytes, twice over: 0123456789",
      "caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC 5 and \xF0\x9F\x98\x80 after eight more ascii",
      "01234567\xC3\xA9"
      "89abcdef",
      "latin-1 \xE9t\xE9 in a long line of text",
      "cut off at the end \xE2\x82",
      "\xC3",
      "lead without follower \xC3"
      "A and more plain text after it",
      "\x80\x80 stray continuation bytes before text",
      "overlong \xC0\xAF and \xE0\x80\xAF and \xF0\x80\x80\xAF slashes",
      "surrogates \xED\xA0\x80\xED\xBF\xBF and past U+10FFFF \xF4\x90\x80\x80 and \xF5\x80\x80\x80 \xFF",
  };
  for (const std::string& text : texts) {
    for (std::size_t index = 0; index <= text.size() + 2; ++index) {
      utf8::Walk expected = plainWalk(text, index);
      utf8::Walk walked = utf8::walkTo(text, index);
      ASSERT_EQ(walked.offset, expected.offset) << '"' << text << "\" at " << index;
      ASSERT_EQ(walked.characters, expected.characters) << '"' << text << "\" at " << index;
      ASSERT_EQ(utf8::offsetOf(text, index), expected.offset);
    }
    EXPECT_EQ(utf8::length(text), plainWalk(text, text.size()).characters) << '"' << text << '"';
  }
}

}  // namespace
