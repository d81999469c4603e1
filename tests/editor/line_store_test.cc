#include "editor/text/line_store.hh"

#include <gtest/gtest.h>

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
    Lines model = some(pick(5));
    LineStore store(model);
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
          Lines texts = some(pick(4));
          Lines was(where, where + static_cast<std::ptrdiff_t>(count));
          model.erase(where, where + static_cast<std::ptrdiff_t>(count));
          model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), texts.begin(), texts.end());
          ASSERT_EQ(store.exchange(at, count, std::move(texts)), was) << "seed " << seed << " round " << round;
          break;
        }
        default:
          if (model.empty()) break;
          model[std::min(at, model.size() - 1)] += "+";
          store.edit(std::min(at, model.size() - 1)) += "+";
      }
      ASSERT_EQ(store, model) << "seed " << seed << " round " << round;
    }
    std::string joined;
    for (const std::string& line : model) joined += line + "\n";
    EXPECT_EQ(store.joined(true), joined);
    if (!joined.empty()) joined.pop_back();
    EXPECT_EQ(store.joined(false), joined);
  }
}

}  // namespace
