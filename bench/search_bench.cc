// Search over a 100 MB document held as lines, as LOCATE scans it: a literal
// and a pattern that occur only in the last line, so every byte is looked
// at once per iteration. Reported as bytes per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/text/search.hh"

namespace {

constexpr std::size_t kDocumentBytes = 100u << 20;

// Lines of 20-100 characters made of lower-case words, fixed seed; the
// last line holds what the benchmarks look for.
const LineStore& document() {
  static const LineStore lines = [] {
    std::vector<std::string> made;
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::size_t bytes = 0;
    while (bytes < kDocumentBytes) {
      std::string line;
      std::size_t width = 20 + next() % 81;
      while (line.size() < width) {
        std::size_t word = 2 + next() % 8;
        for (std::size_t i = 0; i < word; ++i) line += static_cast<char>('a' + (next() >> 8) % 26);
        line += ' ';
      }
      bytes += line.size() + 1;
      made.push_back(std::move(line));
    }
    made.push_back("the end: needle 2026-12-24");
    return LineStore(std::move(made));
  }();
  return lines;
}

std::int64_t documentBytes() {
  std::int64_t bytes = 0;
  for (std::string_view line : document()) bytes += static_cast<std::int64_t>(line.size()) + 1;
  return bytes;
}

void run(benchmark::State& state, std::string_view text, SearchOptions options) {
  std::string error;
  auto search = Search::compile(text, options, error);
  if (!search) {
    state.SkipWithError(error.c_str());
    return;
  }
  const auto& lines = document();
  for (auto _ : state) {
    auto found = search->next(lines, 0, 0, false);
    if (!found || found->line != lines.size() - 1) state.SkipWithError("not found in the last line");
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * documentBytes());
}

void SearchLiteral(benchmark::State& state) { run(state, "needle", {}); }
void SearchLiteralAnyCase(benchmark::State& state) { run(state, "NEEDLE", {false, true}); }

// Patterns with Unicode's classes (as LOCATE compiles them) and, in the
// same run, with ASCII's: what knowing é as a letter costs.
const char* const kPatterns[] = {"\\d{4}-\\d\\d", "needle [0-9]+", "\\bneedle\\s+\\d", "\\w+: needle"};
void SearchPattern(benchmark::State& state) { run(state, kPatterns[state.range(0)], {true, false, false}); }
void SearchPatternAsciiClasses(benchmark::State& state) { run(state, kPatterns[state.range(0)], {true, false, true}); }

BENCHMARK(SearchLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchLiteralAnyCase)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchPattern)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchPatternAsciiClasses)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
