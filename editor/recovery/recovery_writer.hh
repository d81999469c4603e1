// RecoveryWriter: writes the recovery records on a thread of its own, in
// the order the jobs were handed over, so that the editor's input never
// waits for a disk. A record's hand-overs are appended to it; once they
// outgrow its base the writer makes a new base of them (the record read
// back), off the input path too.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editor/recovery/recovery_file.hh"
#include "editor/recovery/recovery_record.hh"

class RecoveryWriter {
public:
  // A journal no larger than this is not worth a new base.
  static constexpr std::uintmax_t kSmallJournal = 4096;

  explicit RecoveryWriter(RecoveryFolder folder);
  // Finishes the jobs handed over.
  ~RecoveryWriter();
  RecoveryWriter(const RecoveryWriter&) = delete;
  RecoveryWriter& operator=(const RecoveryWriter&) = delete;

  // A new record `name` in place of any old one: the base and the first hand-over.
  void create(std::string name, RecoveryRecord header, RecordBase base, RecordBatch batch);
  // A hand-over for the record `name` made before.
  void append(std::string name, RecordBatch batch);
  void remove(std::string name);
  // Until every job handed over is done.
  void wait();

  // Records whose last job failed since the last call: each is as its last
  // whole hand-over left it (or not there), and takes a new base to go on.
  // The error is empty when only the file given as a base was not as read.
  struct Failure {
    std::string name;
    std::string error;
  };
  std::vector<Failure> takeFailures();

private:
  struct Job {
    enum class Kind { create, append, remove } kind = Kind::append;
    std::string name;
    RecoveryRecord header;
    RecordBase base;
    RecordBatch batch;
  };
  void submit(Job job);
  void run();
  void perform(Job& job);
  // A new base of the record read back, when its journal has outgrown it
  // or its name is gone.
  void checkpointIfLong(const std::string& name);
  bool checkpoint(const std::string& name, const RecoveryRecord& header, std::string& error);
  void fail(const std::string& name, std::string error);

  RecoveryFolder folder_;
  // Only the writer's thread touches the open records.
  std::map<std::string, RecordFile> open_;
  std::map<std::string, RecoveryRecord> headers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::vector<Failure> failures_;
  std::thread thread_;  // last: it starts once the rest is there
};
