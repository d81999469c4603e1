// NUMBER, PAD and CASE on a column block of 10^4, 10^5 and 10^6 lines,
// beside BLOCK FILL on the same block (the peer: each acts on every line's
// part in the block's columns and is one undo step). The ratios to FILL
// stay flat as the block grows when each grows linearly; the step each
// run adds is taken back (UNDO) outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/undone_runs.hh"
#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"

namespace {

// Opens a file of `lines` lines "id NNNNN | rest" (the numbers in columns
// 4-8), removed again once it is read.
void openLines(Editor& editor, Frame& frame, std::int64_t lines) {
  std::string path = (std::filesystem::temp_directory_path() / ("tarq-column-bench-" + std::to_string(lines))).string();
  {
    std::ofstream out(path);
    for (std::int64_t i = 0; i < lines; ++i) out << "id " << (i % 90000 + 10000) << " | the rest of line " << i << '\n';
  }
  editor.runCommand(frame, "tq " + path);
  std::filesystem::remove(path);
}

void onColumnBlock(benchmark::State& state, const std::string& command) {
  const std::int64_t lines = state.range(0);
  Editor editor(standardCommands());
  editor.settings().moduleName = "TQ_NO_SUCH_MODULE";
  Frame& frame = editor.instance(1);
  openLines(editor, frame, lines);
  editor.runCommand(frame, "GOTO 1:4");
  editor.runCommand(frame, "BLOCK MARK COLUMN");
  editor.runCommand(frame, "GOTO " + std::to_string(lines) + ":8");
  editor.runCommand(frame, "BLOCK MARK COLUMN");
  timeUndoneRuns(state, editor, frame, command, lines);
}

void Fill(benchmark::State& state) { onColumnBlock(state, "BLOCK FILL x"); }
void Number(benchmark::State& state) { onColumnBlock(state, "NUMBER +1"); }
void Pad(benchmark::State& state) { onColumnBlock(state, "PAD 5 RIGHT"); }
void Case(benchmark::State& state) { onColumnBlock(state, "CASE UPPER"); }

BENCHMARK(Fill)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Number)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Pad)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Case)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
