#include "editor/text/line_store.hh"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Random inserts, erases and replacements at random places (the gap moving
// back and forth, growing and shrinking), each checked against a plain
// list of strings doing the same.
TEST(LineStore, EveryEditLeavesTheLinesAPlainListWouldHold) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    auto pick = [&random](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound)(random); };
    std::size_t made = 0;
    auto some = [&](std::size_t count) {
      Lines texts;
      for (std::size_t k = 0; k < count; ++k)
        texts.push_back(std::to_string(made++) + std::string(pick(40), 'x'));  // short and heap-held strings
      return texts;
    };
    // From a file's text (lines referring into it) or from strings (lines of their own).
    Lines model = some(pick(5));
    std::string text;
    for (const std::string& line : model) text += line + "\n";
    bool finalBreak = false;
    LineStore store = seed % 2 ? LineStore::fromText(text, finalBreak) : LineStore(model);
    for (int round = 0; round < 400; ++round) {
      const std::size_t at = pick(model.size());
      const std::size_t count = pick(std::min<std::size_t>(3, model.size() - at));
      auto where = model.begin() + static_cast<std::ptrdiff_t>(at);
      switch (pick(5)) {
        case 0: {
          Lines texts = some(1);
          model.insert(where, texts[0]);
          store.insert(at, texts[0]);
          break;
        }
        case 1:
          model.erase(where, where + static_cast<std::ptrdiff_t>(count));
          store.erase(at, count);
          break;
        case 2: {
          Lines texts = some(pick(4));
          model.erase(where, where + static_cast<std::ptrdiff_t>(count));
          model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), texts.begin(), texts.end());
          store.replace(at, count, std::span<const std::string>(texts));
          break;
        }
        case 3: {
          // A range in a new order, some of its lines left out.
          const std::size_t length = pick(model.size() - at);
          std::vector<std::uint32_t> order(length);
          for (std::size_t k = 0; k < length; ++k) order[k] = static_cast<std::uint32_t>(k);
          std::shuffle(order.begin(), order.end(), random);
          order.resize(pick(length));
          // Indices past the range or named again are left out.
          Lines range;
          std::vector<bool> named(length);
          std::vector<std::uint32_t> asked = order;
          if (pick(3) == 0) asked.push_back(static_cast<std::uint32_t>(length + pick(2)));
          if (!order.empty() && pick(3) == 0) asked.push_back(order.front());
          for (std::uint32_t k : asked)
            if (k < length && !named[k]) {
              named[k] = true;
              range.push_back(model[at + k]);
            }
          model.erase(where, where + static_cast<std::ptrdiff_t>(length));
          model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), range.begin(), range.end());
          store.reorder(at, length, asked);
          break;
        }
        default:
          // The line being edited stays apart until another is: edits of
          // one line, then of another, and lines added and erased around it.
          if (model.empty()) break;
          model[std::min(at, model.size() - 1)] += "+";
          store.edit(std::min(at, model.size() - 1)) += "+";
      }
      ASSERT_EQ(store, model) << "seed " << seed << " round " << round;
      // A save writes the runs the text already is: the same bytes.
      for (bool finalBreak : {true, false}) {
        auto runs = store.runs(finalBreak, std::size_t(-1));
        ASSERT_TRUE(runs);
        std::string written;
        for (std::string_view run : *runs) written += run;
        ASSERT_EQ(written, store.joined(finalBreak)) << "seed " << seed << " round " << round;
      }
    }
    std::string joined;
    for (const std::string& line : model) joined += line + "\n";
    EXPECT_EQ(store.joined(true), joined);
    if (!joined.empty()) joined.pop_back();
    EXPECT_EQ(store.joined(false), joined);
  }
}

// The edits made on each of many lines at once (erased, a line added
// after each, a new text for each), among edits of one line (the open line)
// and inserts that leave the gap anywhere, against a plain list.
TEST(LineStore, EditsOnManyLinesLeaveTheLinesAPlainListWouldHold) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    auto pick = [&random](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound)(random); };
    Lines model;
    std::string text;
    for (std::size_t k = 0; k < 30; ++k) {
      model.push_back(std::to_string(k) + std::string(pick(30), 'x'));
      text += model.back() + "\n";
    }
    bool finalBreak = false;
    LineStore store = LineStore::fromText(text, finalBreak);
    for (int round = 0; round < 200; ++round) {
      std::vector<std::size_t> lines;
      for (std::size_t k = 0; k < model.size(); ++k)
        if (pick(3) == 0) lines.push_back(k);
      switch (pick(4)) {
        case 0:
          for (std::size_t k = lines.size(); k-- > 0;)
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(lines[k]));
          store.eraseEach(lines);
          break;
        case 1: {
          const bool copy = pick(1) == 0;
          const std::string added = "new" + std::to_string(round);
          for (std::size_t k = lines.size(); k-- > 0;)
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(lines[k] + 1), copy ? model[lines[k]] : added);
          store.addAfterEach(lines, copy ? std::nullopt : std::optional<std::string_view>(added));
          break;
        }
        case 2: {
          std::string texts;
          std::vector<std::size_t> ends;
          for (std::size_t line : lines) {
            model[line] = std::to_string(round) + std::string(pick(20), 'y');
            texts += model[line];
            ends.push_back(texts.size());
          }
          store.replaceEach(lines, texts, ends);
          break;
        }
        default: {
          // A line put in elsewhere (the gap moves there), and the open line.
          const std::size_t in = pick(model.size());
          model.insert(model.begin() + static_cast<std::ptrdiff_t>(in), "in" + std::to_string(round));
          store.insert(in, "in" + std::to_string(round));
          const std::size_t at = pick(model.size() - 1);
          model[at] += "+";
          store.edit(at) += "+";
        }
      }
      ASSERT_EQ(store, model) << "seed " << seed << " round " << round;
    }
  }
}

// A file's lines as read are one run of its bytes, whatever its end; a
// changed line splits it (the runs before and after stay); past the most
// runs asked for there is no answer, and the text is to be joined.
TEST(LineStore, AFileAsReadIsOneRunAndAChangedLineSplitsIt) {
  for (std::string text : {"one\ntwo\nthree\n", "one\ntwo\nthree"}) {
    bool finalBreak = false;
    LineStore store = LineStore::fromText(text, finalBreak);
    auto runs = store.runs(finalBreak, 8);
    ASSERT_TRUE(runs);
    EXPECT_EQ(*runs, std::vector<std::string_view>{text});
    store.replace(1, 1, LineStore::Lines{"TWO"});
    runs = store.runs(finalBreak, 8);
    ASSERT_TRUE(runs);
    std::string written;
    for (std::string_view run : *runs) written += run;
    EXPECT_EQ(written, store.joined(finalBreak));
    EXPECT_EQ(runs->size(), 4u) << text;  // "one\n", "TWO", "\n", "three..."
    EXPECT_FALSE(store.runs(finalBreak, 3));
  }
}

// A file's text becomes its lines exactly: every byte but the line breaks
// kept, and whether the last line had one.
TEST(LineStore, AFileTextSplitsAtEachLineBreak) {
  struct Case {
    std::string text;
    Lines lines;
    bool finalBreak;
  };
  const std::vector<Case> cases = {
      {"", {}, true},
      {"\n", {""}, true},
      {"one", {"one"}, false},
      {"one\ntwo\n", {"one", "two"}, true},
      {"a\r\n\n\nb", {"a\r", "", "", "b"}, false},
      {std::string("nul\0inside\n", 11), {std::string("nul\0inside", 10)}, true},
  };
  for (const Case& c : cases) {
    bool finalBreak = !c.finalBreak;
    std::string seen;
    LineStore store = LineStore::fromText(c.text, finalBreak, [&seen](std::string_view bytes) { seen = bytes; });
    EXPECT_EQ(store, c.lines) << c.text;
    EXPECT_EQ(finalBreak, c.finalBreak) << c.text;
    EXPECT_EQ(store.joined(finalBreak), c.text);
    EXPECT_EQ(store.joinedSize(finalBreak), c.text.size()) << c.text;
    EXPECT_EQ(seen, c.text) << "what is done alongside the split is given the bytes";
  }
}

std::size_t heldBytes(const LineStore& store) {
  std::size_t bytes = store.listBytes();
  store.forEachBlock([&bytes](const void* block) { bytes += malloc_usable_size(const_cast<void*>(block)); });
  return bytes;
}

// A big text is split while another thread is given its bytes, which it has
// finished with when the lines are there; the lines are the same.
TEST(LineStore, ABigTextIsSplitWhileItsBytesAreGivenAlongside) {
  std::string text;
  Lines model;
  for (int k = 0; text.size() < (std::size_t{3} << 20); ++k) {
    model.push_back("line " + std::to_string(k));
    text += model.back() + "\n";
  }
  text += "no break";
  model.push_back("no break");
  std::size_t seen = 0, breaks = 0;
  bool finalBreak = true;
  LineStore store = LineStore::fromText(text, finalBreak, [&](std::string_view bytes) {
    seen = bytes.size();
    breaks = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  });
  EXPECT_EQ(seen, text.size());
  EXPECT_EQ(breaks, model.size() - 1);
  EXPECT_FALSE(finalBreak);
  EXPECT_EQ(store, model);
  EXPECT_EQ(store.joinedSize(finalBreak), text.size());
  store.replace(0, 1, Lines{"a longer first line"});
  EXPECT_EQ(store.joinedSize(finalBreak), store.joined(finalBreak).size());
}

// A reorder copies its lines' bytes in their new order; the bytes it leaves
// behind are let go, whether it took every line or parts again and again.
TEST(LineStore, ReordersDoNotPileUpTheBytesTheyLeaveBehind) {
  Lines model;
  std::string text;
  for (int k = 0; k < 200; ++k) {
    model.push_back(std::to_string(k) + std::string(10000, 'a' + k % 26));
    text += model.back() + "\n";
  }
  bool finalBreak = false;
  LineStore store = LineStore::fromText(text, finalBreak);
  const std::size_t start = heldBytes(store);
  std::vector<std::uint32_t> reversed(100);
  for (std::uint32_t k = 0; k < 100; ++k) reversed[k] = 99 - k;
  for (int round = 0; round < 30; ++round) {
    const std::size_t first = round % 2 ? 0 : 100;
    store.reorder(first, 100, reversed);
    std::reverse(model.begin() + static_cast<std::ptrdiff_t>(first),
                 model.begin() + static_cast<std::ptrdiff_t>(first + 100));
    ASSERT_EQ(store, model) << "round " << round;
    ASSERT_LE(heldBytes(store), 4 * start) << "round " << round;
  }
  std::vector<std::uint32_t> all(200);
  for (std::uint32_t k = 0; k < 200; ++k) all[k] = 199 - k;
  store.reorder(0, 200, all);
  std::reverse(model.begin(), model.end());
  EXPECT_EQ(store, model);
  EXPECT_LE(heldBytes(store), start + start / 8) << "a reorder of every line keeps one buffer";
}

// Every line made again in bulk, again and again (a CHANGE ... ALL there
// and back): the buffers the old texts were in are let go.
TEST(LineStore, LinesMadeAgainInBulkDoNotPileUpTheBytesTheyLeaveBehind) {
  std::string text;
  std::vector<std::size_t> lines;
  for (std::size_t k = 0; k < 200; ++k) {
    text += std::string(10000, 'a') + "\n";
    lines.push_back(k);
  }
  bool finalBreak = false;
  LineStore store = LineStore::fromText(text, finalBreak);
  const std::size_t start = heldBytes(store);
  for (int round = 0; round < 30; ++round) {
    std::string texts;
    std::vector<std::size_t> ends;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      texts += std::string(10000, round % 2 ? 'a' : 'b');
      ends.push_back(texts.size());
    }
    store.replaceEach(lines, std::move(texts), ends);
    ASSERT_EQ(store[199], std::string(10000, round % 2 ? 'a' : 'b')) << "round " << round;
    ASSERT_LE(heldBytes(store), 4 * start) << "round " << round;
  }
}

}  // namespace
