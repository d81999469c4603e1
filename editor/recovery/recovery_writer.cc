#include "editor/recovery/recovery_writer.hh"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <new>

RecoveryWriter::RecoveryWriter(RecoveryFolder folder) : folder_(std::move(folder)) {
  // Signals are the input thread's: the writer's thread starts with them blocked.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  thread_ = std::thread([this] { run(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

RecoveryWriter::~RecoveryWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void RecoveryWriter::create(std::string name, RecoveryRecord header, RecordBase base, RecordBatch batch) {
  submit({Job::Kind::create, std::move(name), std::move(header), std::move(base), std::move(batch)});
}

void RecoveryWriter::append(std::string name, RecordBatch batch) {
  submit({Job::Kind::append, std::move(name), {}, {}, std::move(batch)});
}

void RecoveryWriter::remove(std::string name) { submit({Job::Kind::remove, std::move(name), {}, {}, {}}); }

void RecoveryWriter::submit(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
}

void RecoveryWriter::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

std::vector<RecoveryWriter::Failure> RecoveryWriter::takeFailures() {
  std::lock_guard lock(mutex_);
  std::vector<Failure> taken;
  taken.swap(failures_);
  return taken;
}

void RecoveryWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    try {
      perform(job);
    } catch (const std::bad_alloc&) {
      // The record stays as its last whole hand-over left it.
      open_.erase(job.name);
      fail(job.name, "out of memory");
    }
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

void RecoveryWriter::perform(Job& job) {
  std::string error;
  switch (job.kind) {
    case Job::Kind::create: {
      open_.erase(job.name);
      headers_.erase(job.name);
      if (!folder_.ensure(error)) return fail(job.name, error);
      std::optional<RecordFile> made;
      switch (RecordFile::create(folder_.path(), job.name, job.header, job.base, job.batch, made, error)) {
        case RecordFile::Made::ok:
          break;
        case RecordFile::Made::failed:
          return fail(job.name, error);
        case RecordFile::Made::fileChanged:
          return fail(job.name, {});
      }
      open_.emplace(job.name, std::move(*made));
      headers_.emplace(job.name, std::move(job.header));
      checkpointIfLong(job.name);
      return;
    }
    case Job::Kind::append: {
      auto record = open_.find(job.name);
      // After a failed start: the journal makes the record anew.
      if (record == open_.end()) return fail(job.name, {});
      if (!record->second.append(job.batch, error)) {
        open_.erase(record);
        return fail(job.name, error);
      }
      checkpointIfLong(job.name);
      return;
    }
    case Job::Kind::remove:
      open_.erase(job.name);
      headers_.erase(job.name);
      folder_.remove(job.name);
      return;
  }
}

void RecoveryWriter::checkpointIfLong(const std::string& name) {
  const RecordFile& record = open_.at(name);
  // A record whose name is gone is written anew as well: else the work
  // would go on into a file nobody can find.
  const bool gone = record.unlinked();
  if (!gone && record.journalBytes() <= std::max(record.baseBytes(), kSmallJournal)) return;
  std::string error;
  if (!checkpoint(name, headers_.at(name), error) && gone) {
    open_.erase(name);
    fail(name, error.empty() ? "the recovery record was removed and cannot be read back" : error);
  }
}

bool RecoveryWriter::checkpoint(const std::string& name, const RecoveryRecord& header, std::string& error) try {
  std::string bytes;
  if (!open_.at(name).readBack(bytes) || !folder_.ensure(error)) return false;
  recovery_record::Parsed read = recovery_record::parse(bytes, true);
  bytes = std::string();
  if (read.record.damaged) return false;  // left as it is: it still reads as its last hand-over
  RecordBase base{std::nullopt, std::move(read.lines)};
  RecordBatch batch;
  batch.line = read.record.line;
  batch.column = read.record.column;
  batch.endsWithNewline = read.endsWithNewline;
  std::optional<RecordFile> made;
  // On failure the old record stays whole; the next hand-overs go on after it.
  if (RecordFile::create(folder_.path(), name, header, base, batch, made, error) != RecordFile::Made::ok) return false;
  open_.erase(name);
  open_.emplace(name, std::move(*made));
  return true;
} catch (const std::bad_alloc&) {
  // No room to read the record back: it goes on growing, whole, until there is.
  error = "out of memory";
  return false;
}

void RecoveryWriter::fail(const std::string& name, std::string error) {
  std::lock_guard lock(mutex_);
  failures_.push_back({name, std::move(error)});
}
