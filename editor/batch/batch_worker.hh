// BatchWorker: applies one saved macro to file after file in an editor of
// its own (one per process), the way `tarq --run` does in each worker.
#pragma once

#include <memory>
#include <string>

#include "editor/macros/macro_commands.hh"

class Editor;

// How the macro's run on a file ended: it did all it was to do; it stopped
// because a find found nothing (result 4: nothing more to do here, which
// is the normal end of a run to the end and of a file with nothing to do);
// or it failed.
enum class RunEnd { done, ranOut, failed };
RunEnd runEndOf(int result);

struct FileOutcome {
  enum class Status { unchanged, changed, failed };
  Status status = Status::unchanged;
  // Why it failed ("missing", "a directory", the macro's error with its line).
  std::string reason;
  // The unified diff of a changed file in a dry run.
  std::string diff;
  // The macro, run once, changed the file and stopped before its last line.
  bool linesLeft = false;
  // A query point or a run that asks went on with nobody to answer, in this file or one before it.
  bool unanswered = false;
};

class BatchWorker {
public:
  // `macroPath` names the macro file itself; with `dryRun` nothing is saved;
  // `repeat` (a count or "*") runs it as REPEAT does, empty once.
  BatchWorker(std::string macroPath, bool dryRun, std::string repeat = {});
  ~BatchWorker();
  BatchWorker(const BatchWorker&) = delete;
  BatchWorker& operator=(const BatchWorker&) = delete;

  // Opens the file in a fresh editor, runs the macro on it and, when its
  // text changed and the macro succeeded or ran out of things to do, saves
  // it. A failure leaves the file as it was. Every document is closed
  // afterwards.
  FileOutcome run(const std::string& file);

private:
  FileOutcome apply(const std::string& file);
  void closeEverything();

  // The macro is found, judged and read once for all the files of this
  // worker: a run is the whole batch, and a file changed during it counts
  // from the next run on.
  macro::HeldMacros heldMacros_;
  std::unique_ptr<Editor> editor_;
  std::string macroPath_;
  bool dryRun_;
  std::string repeat_;
};
