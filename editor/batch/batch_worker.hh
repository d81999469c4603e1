// BatchWorker: applies one saved macro to file after file in an editor of
// its own (one per process), the way `tarq --run` does in each worker.
#pragma once

#include <memory>
#include <string>

class Editor;

struct FileOutcome {
  enum class Status { unchanged, changed, failed };
  Status status = Status::unchanged;
  // Why it failed ("missing", "a directory", the macro's error with its line).
  std::string reason;
  // The unified diff of a changed file in a dry run.
  std::string diff;
};

class BatchWorker {
public:
  // `macroPath` names the macro file itself; with `dryRun` nothing is saved.
  BatchWorker(std::string macroPath, bool dryRun);
  ~BatchWorker();
  BatchWorker(const BatchWorker&) = delete;
  BatchWorker& operator=(const BatchWorker&) = delete;

  // Opens the file, runs the macro on it and, when its text changed and the
  // macro succeeded, saves it. A failure leaves the file as it was. Every
  // document is closed afterwards, so each file starts from a fresh state.
  FileOutcome run(const std::string& file);

private:
  FileOutcome apply(const std::string& file);
  void closeEverything();

  std::unique_ptr<Editor> editor_;
  std::string macroPath_;
  bool dryRun_;
};
