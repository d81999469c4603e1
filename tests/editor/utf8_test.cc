// Walking a line by characters: the fast walk over runs of ASCII must agree
// with a plain walk of one character at a time, malformed bytes included.
#include <gtest/gtest.h>

#include <string>

#include "editor/text/utf8.hh"

namespace {

// One character at a time; a malformed or cut-off sequence counts its lead byte alone.
std::size_t plainSize(std::string_view text, std::size_t at) {
  std::size_t size = utf8::sequenceLength(static_cast<unsigned char>(text[at]));
  if (at + size > text.size()) return 1;
  for (std::size_t i = 1; i < size; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return size;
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
      "01234567\xC3\xA9" "89abcdef",
      "latin-1 \xE9t\xE9 in a long line of text",
      "cut off at the end \xE2\x82",
      "\xC3",
      "lead without follower \xC3" "A and more plain text after it",
      "\x80\x80 stray continuation bytes before text",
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
