// STEP MACRO over a macro of 10^4, 10^5 and 10^6 commands beside MACRO on
// the same macro (the peer): stepped with every step answered by a
// stand-in for the terminal, and with the rest run at the first step (!).
// The ratios to MACRO stay flat as the macro grows when a step costs the
// same at any length; what each run adds is taken back (UNDO) outside the
// timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/undone_runs.hh"
#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"

namespace {

namespace fs = std::filesystem;

void run(benchmark::State& state, const std::string& command, StepAnswer::Kind answer) {
  const std::int64_t commands = state.range(0);
  const fs::path folder = fs::temp_directory_path() / ("tarq-step-bench-" + std::to_string(commands));
  fs::create_directories(folder);
  {
    std::ofstream macro(folder / "many.tq");
    macro << "/* many */\n";
    for (std::int64_t i = 0; i < commands; ++i) macro << "'INSERT line " << i << "'\n";
  }
  setenv("TARQ_STEP_BENCH_PATH", folder.c_str(), 1);
  Editor editor(standardCommands());
  editor.settings().moduleName = "TQ_NO_SUCH_MODULE";
  editor.settings().tqPath = "TARQ_STEP_BENCH_PATH";
  Frame& frame = editor.instance(1);
  editor.newDocument(frame);
  editor.stepping().setAsker([answer](Frame&, const StepPoint&) { return StepAnswer{answer, {}}; });
  timeUndoneRuns(state, editor, frame, command, commands);
  fs::remove_all(folder);
}

void Macro(benchmark::State& state) { run(state, "MACRO many", StepAnswer::Kind::run); }
void StepEach(benchmark::State& state) { run(state, "STEP MACRO many", StepAnswer::Kind::run); }
void StepRest(benchmark::State& state) { run(state, "STEP MACRO many", StepAnswer::Kind::rest); }

BENCHMARK(Macro)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(StepEach)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(StepRest)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
