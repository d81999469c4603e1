#include "editor/batch/batch_run.hh"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <thread>

#include "editor/batch/batch_plan.hh"
#include "editor/batch/batch_worker.hh"
#include "editor/core/stop_request.hh"
#include "editor/files/descriptor.hh"
#include "editor/files/save_group.hh"
#include "editor/macros/macro_library.hh"
#include "editor/macros/macro_runner.hh"
#include "editor/signals/held_signals.hh"
#include "editor/signals/signals.hh"
#include "editor/text/strings.hh"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const std::string kNoWorkerLeft = "every worker stopped before it";

// A worker's report of one file: "INDEX STATUS LENGTH ASKED\n" and LENGTH
// bytes (the reason or the diff); ASKED is 1 once a question went
// unanswered in that worker. The file's name stays with the parent.
std::string encode(std::size_t index, const FileOutcome& outcome) {
  const std::string& payload = outcome.status == FileOutcome::Status::failed ? outcome.reason : outcome.diff;
  char status = outcome.status == FileOutcome::Status::failed    ? 'F'
                : outcome.linesLeft                              ? 'L'
                : outcome.status == FileOutcome::Status::changed ? 'C'
                                                                 : 'U';
  return std::to_string(index) + " " + status + " " + std::to_string(payload.size()) + " " +
         (outcome.unanswered ? "1" : "0") + "\n" + payload;
}

// The interrupt or terminate signal the run (or a worker) was sent is
// noted (NotedSignals::received). In a worker it also stops the repetition
// or macro running now, as Ctrl-C does in the editor: a run to the end may
// never end by itself.
extern "C" void requestStop(int) { stop_request::request(); }
extern "C" void noteStop(int signal) {
  NotedSignals::note(signal);
  requestStop(signal);
}

// The groups of files the workers take, a run of them at a time as each
// gets free, so that a worker slowed (by a big file, or a machine busy with
// other work) does fewer: memory shared with the workers, made before they
// are forked. A run is about an eighth of a worker's even share: files
// next to each other in a folder are mostly done by one worker (on ext4,
// workers editing neighbours at once wait for each other), and the runs
// left at the end are short. Which worker took each group is noted there
// too, so that the files a worker that died had taken can be named.
class ClaimBoard {
public:
  ClaimBoard(std::size_t groups, unsigned jobs)
      : groups_(groups),
        run_(std::max<std::size_t>(1, groups / (std::size_t{8} * std::max(1u, jobs)))),
        bytes_(sizeof(Next) + groups * sizeof(Owner)) {
    void* memory = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    memory_ = memory;
    next_ = new (memory_) Next(0);
    owners_ = reinterpret_cast<Owner*>(static_cast<char*>(memory_) + sizeof(Next));
    for (std::size_t g = 0; g < groups_; ++g) new (owners_ + g) Owner(kNobody);
  }
  ~ClaimBoard() {
    if (memory_) ::munmap(memory_, bytes_);
  }
  ClaimBoard(const ClaimBoard&) = delete;
  ClaimBoard& operator=(const ClaimBoard&) = delete;

  bool valid() const { return memory_ != nullptr; }
  // The next run of groups for `worker`, [first, end); empty when every
  // group is taken.
  std::pair<std::size_t, std::size_t> take(int worker) {
    const std::size_t first = std::min(groups_, next_->fetch_add(run_));
    const std::size_t end = std::min(groups_, first + run_);
    for (std::size_t g = first; g < end; ++g) owners_[g].store(worker);
    return {first, end};
  }
  // The worker that took `group`; kNobody when none did.
  int takenBy(std::size_t group) const { return owners_[group].load(); }
  static constexpr int kNobody = -1;

private:
  // Shared by processes: only what needs no lock will do.
  using Next = std::atomic<std::size_t>;
  using Owner = std::atomic<int>;
  static_assert(Next::is_always_lock_free && Owner::is_always_lock_free);

  std::size_t groups_;
  std::size_t run_;
  std::size_t bytes_;
  void* memory_ = nullptr;
  Next* next_ = nullptr;
  Owner* owners_ = nullptr;
};

// The parent closes its end of a worker's control pipe to stop it after
// its current file (a signal may be taken by the interpreter instead).
bool toldToStop(int control) {
  pollfd entry{control, POLLIN, 0};
  return NotedSignals::received() != 0 || ::poll(&entry, 1, 0) > 0;
}

// The outcomes of a worker's files, sent to the parent once their saves
// are durable: a file is reported changed only when its new text is on
// disk under its name.
class HeldReports {
public:
  explicit HeldReports(int fd) : fd_(fd) {}
  void add(std::size_t index, FileOutcome outcome) { held_.emplace_back(index, std::move(outcome)); }
  // The saves of the group that failed as it committed fail their files.
  void fail(const std::vector<SaveGroup::Failure>& failures) {
    for (const SaveGroup::Failure& failure : failures)
      for (auto& [index, outcome] : held_)
        if (index == failure.tag && outcome.status != FileOutcome::Status::failed)
          outcome = {FileOutcome::Status::failed, "not saved: " + failure.target + " " + failure.reason, {}};
  }
  bool send() {
    std::string reports;
    for (const auto& [index, outcome] : held_) reports += encode(index, outcome);
    held_.clear();
    return writeAll(fd_, reports);
  }

private:
  int fd_;
  std::vector<std::pair<std::size_t, FileOutcome>> held_;
};

// In the child: the groups of files it takes from `board`, each file in
// turn; never returns. A signal that would end it (hang-up, interrupt,
// quit, terminate) lets the file being done finish (saved whole, or not at
// all), and then the worker stops, as that signal's handler before had it.
[[noreturn]] void runWorker(const BatchOptions& options, const std::vector<std::string>& files,
                            const std::vector<std::vector<std::size_t>>& groups, ClaimBoard& board, int worker, int fd,
                            int control) {
  int status = 0;
  {
    // Held for the worker's whole life, so that each save's own hold
    // costs nothing; taken before the interpreter takes the dispositions it
    // puts back after each run.
    HeldSignals stop(noteStop);
    // The saves wait in a group, made durable together (docs/reliability.md
    // says what a crash leaves at each step); at the latest when a second
    // has passed since the group's first, so that the progress moves.
    SaveGroup saves;
    HeldReports reports(fd);
    std::optional<Clock::time_point> groupStart;
    auto commit = [&] {
      saves.commit();
      reports.fail(saves.takeFailures());
      groupStart.reset();
      return reports.send();
    };
    // One interpreter thread serves every file of this worker.
    editor::MacroRunner::KeptInterpreter interpreter;
    BatchWorker editor(options.macro, options.dryRun, options.repeat);
    bool stopped = false;
    while (!stopped && status == 0) {
      const auto [first, end] = board.take(worker);
      if (first == end) break;
      for (std::size_t g = first; g < end && !stopped && status == 0; ++g) {
        for (std::size_t i : groups[g]) {
          if ((stopped = toldToStop(control))) break;
          saves.tag(i);
          reports.add(i, editor.run(files[i]));
          if (saves.empty()) {
            reports.fail(saves.takeFailures());
            if (!reports.send()) status = 1;
          } else if (!groupStart) {
            groupStart = Clock::now();
          }
          if (status == 0 && groupStart && (saves.full() || Clock::now() - *groupStart > std::chrono::seconds(1)) &&
              !commit())
            status = 1;
          if (status != 0) break;
        }
      }
    }
    if (!commit()) status = 1;
  }
  ::close(fd);
  // _exit: the parent's buffered output and exit handlers are not the child's to run.
  ::_exit(status);
}

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  int control = -1;  // closed to tell the worker to stop
  std::string buffer;
};

struct Tally {
  std::size_t done = 0, changed = 0, failed = 0, linesLeft = 0;
  bool unanswered = false;
};

// Takes the complete reports off the front of a worker's buffer.
void takeReports(std::string& buffer, std::vector<std::optional<FileOutcome>>& outcomes, Tally& tally) {
  while (true) {
    auto end = buffer.find('\n');
    if (end == std::string::npos) return;
    std::size_t index = 0, length = 0;
    char status = 0;
    int unanswered = 0;
    if (std::sscanf(buffer.c_str(), "%zu %c %zu %d", &index, &status, &length, &unanswered) != 4 ||
        index >= outcomes.size()) {
      buffer.clear();  // a garbled stream: what is missing is reported as lost below
      return;
    }
    if (buffer.size() < end + 1 + length) return;
    FileOutcome outcome;
    std::string payload = buffer.substr(end + 1, length);
    buffer.erase(0, end + 1 + length);
    outcome.status = status == 'F'                    ? FileOutcome::Status::failed
                     : status == 'C' || status == 'L' ? FileOutcome::Status::changed
                                                      : FileOutcome::Status::unchanged;
    (outcome.status == FileOutcome::Status::failed ? outcome.reason : outcome.diff) = std::move(payload);
    ++tally.done;
    if (outcome.status == FileOutcome::Status::changed) ++tally.changed;
    if (outcome.status == FileOutcome::Status::failed) ++tally.failed;
    outcome.linesLeft = status == 'L';
    if (outcome.linesLeft) ++tally.linesLeft;
    if (unanswered) tally.unanswered = true;
    outcomes[index] = std::move(outcome);
  }
}

class ProgressBar {
public:
  ProgressBar(std::ostream& err, bool shown, std::size_t total) : err_(err), shown_(shown), total_(total) {}

  void update(const Tally& tally, Clock::time_point start, bool force = false) {
    if (!shown_) return;
    auto now = Clock::now();
    if (!force && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    constexpr std::size_t kWidth = 30;
    std::size_t filled = total_ ? tally.done * kWidth / total_ : kWidth;
    double seconds = std::chrono::duration<double>(now - start).count();
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.0f", seconds > 0 ? static_cast<double>(tally.done) / seconds : 0.0);
    err_ << "\r\033[K[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << tally.done << "/"
         << total_ << " files, " << tally.changed << " changed, " << tally.failed << " failed, " << rate << " files/s"
         << std::flush;
    drawn_ = true;
  }
  // Takes the bar off its line so that other text can be written there.
  void clear() {
    if (drawn_) err_ << "\r\033[K" << std::flush;
    drawn_ = false;
  }

private:
  std::ostream& err_;
  bool shown_;
  std::size_t total_;
  Clock::time_point last_{};
  bool drawn_ = false;
};

std::optional<std::string> resolveMacro(const BatchOptions& options, std::ostream& err) {
  std::string list = macro::searchPath(options.pathVariable);
  auto path = editor::MacroRunner::findMacro(options.macro, list);
  if (!path) {
    err << "tarq: --run " << text::visible(options.macro) << ": no such macro"
        << (options.macro.find('/') == std::string::npos ? " along " + text::visible(list) : std::string()) << "\n";
    return std::nullopt;
  }
  std::error_code code;
  fs::path absolute = fs::absolute(*path, code);
  return code ? *path : absolute.string();
}

std::vector<std::string> fileNames(const std::vector<std::string>& given, std::istream& names) {
  std::vector<std::string> files;
  for (const std::string& file : given) {
    if (file != "-") {
      files.push_back(file);
      continue;
    }
    for (std::string line; std::getline(names, line);)
      if (!line.empty()) files.push_back(line);
  }
  return files;
}

}  // namespace

int runBatch(BatchOptions options, std::istream& names, std::ostream& out, std::ostream& err, bool progressBar) {
  auto macro = resolveMacro(options, err);
  if (!macro) return 2;
  options.macro = *macro;
  std::vector<std::string> files = fileNames(options.files, names);
  if (files.empty()) {
    err << "tarq: --run " << text::visible(options.macro) << ": no files named\n";
    return 2;
  }
  unsigned jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, files.size()));
  const std::vector<std::vector<std::size_t>> groups = groupByIdentity(files, jobs);
  ClaimBoard board(groups.size(), jobs);
  if (!board.valid()) {
    err << "tarq: cannot start the workers: " << std::strerror(errno) << "\n";
    return 2;
  }

  out.flush();
  err.flush();
  NotedSignals stop({SIGINT, SIGTERM}, requestStop);
  std::vector<Worker> workers;
  for (unsigned w = 0; w < jobs; ++w) {
    int reports[2], control[2];
    if (::pipe(reports) != 0) {
      err << "tarq: cannot start a worker: " << std::strerror(errno) << "\n";
      break;
    }
    if (::pipe(control) != 0) {
      ::close(reports[0]);
      ::close(reports[1]);
      err << "tarq: cannot start a worker: " << std::strerror(errno) << "\n";
      break;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(reports[0]);
      ::close(control[1]);
      for (const Worker& other : workers) ::close(other.fd), ::close(other.control);
      runWorker(options, files, groups, board, static_cast<int>(w), reports[1], control[0]);
    }
    ::close(reports[1]);
    ::close(control[0]);
    if (pid < 0) {
      ::close(reports[0]);
      ::close(control[1]);
      err << "tarq: cannot start a worker: " << std::strerror(errno) << "\n";
      break;
    }
    workers.push_back({pid, reports[0], control[1], {}});
  }
  auto stopWorkers = [&workers] {
    for (Worker& worker : workers)
      if (worker.control >= 0) ::close(worker.control), worker.control = -1;
  };
  if (workers.size() < jobs) {
    stopWorkers();
    for (Worker& worker : workers) {
      ::kill(worker.pid, SIGTERM);
      ::close(worker.fd);
      ::waitpid(worker.pid, nullptr, 0);
    }
    return 2;
  }

  auto start = Clock::now();
  std::vector<std::optional<FileOutcome>> outcomes(files.size());
  Tally tally;
  ProgressBar bar(err, progressBar, files.size());
  std::size_t printed = 0;
  // Diffs and failures are written in the order the files were named, each
  // as soon as it and every file before it is done.
  std::vector<bool> notDone(files.size(), false);
  auto printReady = [&] {
    bool cleared = false;
    for (; printed < files.size() && (outcomes[printed] || notDone[printed]); ++printed) {
      if (!outcomes[printed]) continue;
      const FileOutcome& outcome = *outcomes[printed];
      if (outcome.status != FileOutcome::Status::failed && outcome.diff.empty()) continue;
      if (!cleared) bar.clear(), cleared = true;
      // What the macro said and the file's name, shown as text: an escape
      // sequence in either would act on the terminal.
      if (outcome.status == FileOutcome::Status::failed)
        err << "tarq: " << text::visible(files[printed]) << ": " << text::visible(outcome.reason) << "\n";
      else
        out << outcome.diff;
    }
    if (cleared) out.flush(), err.flush();
  };

  std::size_t open = workers.size();
  std::vector<pollfd> polled;
  int interrupted = 0;
  while (open > 0) {
    // Told to stop: each worker finishes the file it is on, then stops;
    // the signal goes on to them too, to halt a long macro.
    if (NotedSignals::received() && !interrupted) {
      interrupted = NotedSignals::received();
      stopWorkers();
      for (const Worker& worker : workers) ::kill(worker.pid, SIGTERM);
    }
    polled.clear();
    for (const Worker& worker : workers)
      if (worker.fd >= 0) polled.push_back({worker.fd, POLLIN, 0});
    if (::poll(polled.data(), polled.size(), 200) < 0 && errno != EINTR) break;
    for (Worker& worker : workers) {
      if (worker.fd < 0) continue;
      pollfd* ready = nullptr;
      for (pollfd& entry : polled)
        if (entry.fd == worker.fd && entry.revents) ready = &entry;
      if (!ready) continue;
      char chunk[65536];
      ssize_t got = ::read(worker.fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ::close(worker.fd);
        worker.fd = -1;
        --open;
        continue;
      }
      worker.buffer.append(chunk, static_cast<std::size_t>(got));
      takeReports(worker.buffer, outcomes, tally);
    }
    printReady();
    bar.update(tally, start);
  }

  // A worker that died takes the files it had taken with it: each is
  // named, not skipped; so is each that no worker was left to take.
  stopWorkers();
  std::vector<std::string> how;
  for (Worker& worker : workers) {
    int status = 0;
    while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    how.push_back(WIFSIGNALED(status) ? "its worker was killed by signal " + std::to_string(WTERMSIG(status))
                                      : "its worker stopped before it");
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const int worker = board.takenBy(g);
    const std::string& why = worker != ClaimBoard::kNobody ? how[static_cast<std::size_t>(worker)]
                             : how.size() == 1             ? how.front()
                                                           : kNoWorkerLeft;
    for (std::size_t i : groups[g])
      if (!outcomes[i] && interrupted) {
        notDone[i] = true;
      } else if (!outcomes[i]) {
        outcomes[i] = FileOutcome{FileOutcome::Status::failed, why, {}};
        ++tally.done;
        ++tally.failed;
      }
  }
  printReady();
  bar.update(tally, start, true);
  bar.clear();
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  char rate[64];
  std::snprintf(rate, sizeof rate, "%.1f s, %.0f files/s", seconds,
                seconds > 0 ? static_cast<double>(files.size()) / seconds : 0.0);
  err << "tarq: " << files.size() << (files.size() == 1 ? " file: " : " files: ") << tally.changed
      << (options.dryRun ? " would change, " : " changed, ") << (tally.done - tally.changed - tally.failed)
      << " unchanged, " << tally.failed << " failed (" << jobs << (jobs == 1 ? " job, " : " jobs, ") << rate << ")\n"
      << "tarq: the macro ran "
      << (options.repeat.empty()  ? "once in each file"
          : options.repeat == "*" ? "to the end of each file"
                                  : "up to " + options.repeat + " times in each file")
      << "\n";
  // A recording made on one line and run once changes only that line.
  if (tally.linesLeft)
    err << "tarq: in " << tally.linesLeft << (tally.linesLeft == 1 ? " file" : " files")
        << " it stopped with lines to spare; --repeat '*' runs it to the end of each file\n";
  if (tally.unanswered)
    err << "tarq: nobody answers here: the macro's query points went on, and its runs that ask did every place (as "
           "! does)\n";
  if (interrupted)
    err << "tarq: interrupted: " << std::count(notDone.begin(), notDone.end(), true)
        << " not done; each file is whole, as it was or as the macro left it\n";
  if (interrupted) return 128 + interrupted;
  return tally.failed ? 1 : 0;
}
