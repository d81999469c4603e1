// runBatch: `tarq --run MACRO FILE...`, one saved macro applied to many
// files by worker processes (each with its own editor and interpreter),
// with a progress bar on a terminal, a summary, and every failure named.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct BatchOptions {
  std::string macro;               // a macro name (searched for) or a path
  std::vector<std::string> files;  // "-" stands for the names on standard input
  unsigned jobs = 0;               // 0: one per core
  bool dryRun = false;             // print diffs, save nothing
  std::string pathVariable = "TQPATH";
  std::string repeat;  // empty: once; a count or "*": as REPEAT runs it
};

// Exit status: 0 when every file was done, 1 when any failed, 2 when the
// run could not start (no macro, no files, no worker).
int runBatch(BatchOptions options, std::istream& names, std::ostream& out, std::ostream& err, bool progressBar);
