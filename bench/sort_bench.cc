// SORT's text tool over a million lines (a word of 3-10 letters and a
// number, fixed seed): by text, descending, any case, and by a field's
// value. The lines are copied out sorted, as SORT puts them back.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/text/line_sort.hh"

namespace {

const std::vector<std::string>& lines() {
  static const std::vector<std::string> made = [] {
    std::vector<std::string> list;
    std::uint32_t seed = 26;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 1000000; ++i) {
      std::string line;
      std::size_t letters = 3 + (next() >> 8) % 8;
      for (std::size_t j = 0; j < letters; ++j) line += static_cast<char>('a' + (next() >> 8) % 26);
      line += ' ' + std::to_string((next() >> 8) % 100000);
      list.push_back(std::move(line));
    }
    return list;
  }();
  return made;
}

void sortWith(benchmark::State& state, text::SortOrder order) {
  const auto& input = lines();
  for (auto _ : state) benchmark::DoNotOptimize(text::sortLines(input, order));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

text::SortOrder orderWith(void (*set)(text::SortOrder&)) {
  text::SortOrder order;
  set(order);
  return order;
}

void Text(benchmark::State& state) { sortWith(state, {}); }
void Descending(benchmark::State& state) {
  sortWith(state, orderWith([](auto& o) { o.descending = true; }));
}
void AnyCase(benchmark::State& state) {
  sortWith(state, orderWith([](auto& o) { o.anyCase = true; }));
}
void FieldByValue(benchmark::State& state) {
  sortWith(state, orderWith([](auto& o) { o.numeric = true, o.field = 2; }));
}

BENCHMARK(Text)->Unit(benchmark::kMillisecond);
BENCHMARK(Descending)->Unit(benchmark::kMillisecond);
BENCHMARK(AnyCase)->Unit(benchmark::kMillisecond);
BENCHMARK(FieldByValue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
