// A command timed once an iteration, what it did taken back (UNDO) and
// its messages taken outside the timing, so that every iteration starts
// from the same document: for a run a user applies to a whole document,
// timed beside a peer at 10^4, 10^5 and 10^6.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "editor/core/editor.hh"

inline void timeUndoneRuns(benchmark::State& state, Editor& editor, Frame& frame, const std::string& command,
                           std::int64_t itemsEachRun) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(editor.runCommand(frame, command));
    state.PauseTiming();
    editor.runCommand(frame, "UNDO");
    editor.takeMessages();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * itemsEachRun);
}
