// Reading a command's argument by its row's forms, and what Tab is offered
// at the end of a command line, on lines of 10^4, 10^5 and 10^6 words,
// beside splitting the same line into its words (the peer: one look at
// each character). The ratios stay flat as the lines grow when reading and
// completing grow linearly: a macro can build a line of any length.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "editor/commands/arguments.hh"
#include "editor/commands/command_registry.hh"
#include "editor/text/strings.hh"

namespace {

// LOCATE's text and `words` options after it.
std::string locateOptions(std::int64_t words) {
  std::string line = "/a/";
  for (std::int64_t i = 0; i < words; ++i) line += i % 2 ? " back" : " R";
  return line;
}

// `words` command lines within one another, for Tab after the innermost.
std::string nestedRepeats(std::int64_t words) {
  std::string line = "REPEAT 2 ";
  for (std::int64_t i = 0; i < words / 2; ++i) line += "REPEAT BLOCK ";
  return line + "CASE ";
}

void SplitWords(benchmark::State& state) {
  const std::string line = locateOptions(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(text::words(line).size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ReadOptions(benchmark::State& state) {
  const std::string line = locateOptions(state.range(0));
  const arguments::Syntax& syntax = findCommand("LOCATE")->syntax;
  for (auto _ : state) benchmark::DoNotOptimize(static_cast<bool>(arguments::parseArguments(syntax, line)));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SplitNested(benchmark::State& state) {
  const std::string line = nestedRepeats(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(text::words(line).size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void CompleteNested(benchmark::State& state) {
  const std::string line = nestedRepeats(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(arguments::expectedWords(line).words.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(SplitWords)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadOptions)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitNested)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(CompleteNested)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
