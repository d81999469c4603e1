// What an untrusted interpreted macro pays for its sandbox: the same macro
// of N commands run by the interpreter in the editor's process (as before
// the sandbox) and in a sandboxed child whose every command comes back to
// the editor over its socket. The sink answers at once, so what is left
// is the interpreter and, sandboxed, the round trip and the child's start.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <variant>

#include "editor/macros/macro_file.hh"
#include "editor/macros/macro_runner.hh"

namespace {

namespace fs = std::filesystem;

// A folder of its own for the macros, removed at the end.
class Folder {
public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "tarq-sandbox-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

const Folder& folder() {
  static const Folder made;
  return made;
}

std::string macroOf(long commands) {
  fs::path file = folder().path() / ("loop" + std::to_string(commands) + ".tq");
  if (!fs::exists(file)) std::ofstream(file) << "do i = 1 to " << commands << "\n'NOP'\nend\n";
  return file.string();
}

void runMacro(benchmark::State& state, bool sandboxed) {
  long commands = state.range(0);
  auto opened = editor::MacroFile::open(macroOf(commands));
  auto& macro = std::get<editor::MacroFile>(opened);
  editor::MacroRunner runner;
  if (sandboxed) runner.sandboxIn({{folder().path().string()}, {}});
  long served = 0;
  editor::CommandSink sink = [&served](std::string_view) {
    ++served;
    return 0;
  };
  for (auto _ : state) {
    auto outcome = runner.runMacro(macro, sink);
    if (!outcome.ok) state.SkipWithError(outcome.error.c_str());
  }
  // The run's time over its commands, in nanoseconds.
  state.counters["ns_per_command"] =
      benchmark::Counter(static_cast<double>(served) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_UntrustedMacroInProcess(benchmark::State& state) { runMacro(state, false); }
void BM_UntrustedMacroSandboxed(benchmark::State& state) { runMacro(state, true); }

// One command: what a run costs beyond its commands (sandboxed: the fork
// of the editor and the child's confinement).
BENCHMARK(BM_UntrustedMacroInProcess)
    ->Arg(1)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_UntrustedMacroSandboxed)
    ->Arg(1)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
