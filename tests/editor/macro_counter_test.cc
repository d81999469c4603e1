/*
 * Checks that a macro counter hands out its number as formatted text and then steps it, that
 * refused formats and a step out of range leave the counter as it was, and that resetting a key
 * brings back its default function.
 */
#include "editor/core/macro_counter.hh"

#include <gtest/gtest.h>

#include <climits>

#include "editor/keys/key_table.hh"

TEST(MacroCounter, StepsFromItsStartInItsFormatAndResets) {
  MacroCounter counter;
  std::string error;
  ASSERT_TRUE(counter.setFormat("#{:03}", error)) << error;
  counter.setStart(9);
  counter.setStep(-4);
  EXPECT_EQ(counter.take(), "#009");
  EXPECT_EQ(counter.take(), "#005");
  EXPECT_EQ(counter.take(), "#001");
  // 1 - 4 is -3, and the sign counts towards the three places.
  EXPECT_EQ(counter.take(), "#-03");
  counter.reset();
  EXPECT_EQ(counter.take(), "#009");
}

TEST(MacroCounter, RefusesFormatsThatShowNoNumberAndKeepsTheOldOne) {
  MacroCounter counter;
  for (const char* format : {"", "no number", "{:q}", "{", "{} and {}", "{0:{0}}", "{:.{}}", "{:>2147483647}",
                             "{:0>257}", "{:99999999999999999999}"}) {
    std::string error;
    EXPECT_FALSE(counter.setFormat(format, error)) << format;
    EXPECT_FALSE(error.empty()) << format;
  }
  // Still the default format and start: no refused call used up a number.
  EXPECT_EQ(counter.take(), "1");
}

TEST(MacroCounter, WidthsUpToTheBoundAndBracesStillFormat) {
  MacroCounter counter;
  std::string error;
  ASSERT_TRUE(counter.setFormat("{{{:>256}}}", error)) << error;
  auto text = counter.take();
  ASSERT_TRUE(text);
  // 256 places for the number and one for each doubled brace.
  EXPECT_EQ(text->size(), 258u);
}

TEST(MacroCounter, AStepPastTheLargestNumberChangesNothing) {
  MacroCounter counter;
  counter.setStart(LLONG_MAX);
  // The number itself would fit; the take fails because the one after it would not.
  EXPECT_EQ(counter.take(), std::nullopt);
  EXPECT_EQ(counter.value(), LLONG_MAX);
}

TEST(KeyTable, TheCounterKeysOwnFunctionIsItsActionAndComesBackOnReset) {
  KeyTable keys;
  Key f11(334);
  EXPECT_EQ(keys.actionText(f11), "COUNTER");
  keys.bindAction(f11, "TOP");
  EXPECT_EQ(keys.actionText(f11), "TOP");
  keys.reset(f11);
  EXPECT_EQ(keys.actionText(f11), "COUNTER");
  keys.bindToKey(f11, Key(314));
  keys.bindToKey(f11, f11);
  EXPECT_EQ(keys.keyText(f11), "COUNTER");
}
