// Both sides of a sandboxed run: the child that confines itself and runs
// the interpreter, and the editor that serves its commands. One file,
// because the frames they exchange (a command with its line, an answer,
// the outcome) are written by one side and read by the other, and must
// change together.
#include "editor/macros/sandboxed_run.hh"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/core/stop_request.hh"
#include "editor/macros/interpreter_thread.hh"
#include "editor/macros/macro_variables.hh"
#include "editor/signals/signals.hh"

namespace editor::sandbox {
namespace {

// How long a child told to halt has before it is ended. The interpreter
// halts at its next clause, within milliseconds; only a call that blocks
// or a built-in function that runs long takes this.
constexpr auto kGrace = std::chrono::milliseconds(300);
// How often the editor looks for the user's stop while the child runs.
constexpr int kWatchMilliseconds = 10;
// The child's request to stop; the parent sends it, nothing else may.
constexpr int kHaltRequest = SIGUSR1;

using Variables = std::vector<std::pair<std::string, std::string>>;

// The messages, each a kind and a length-prefixed body: the child sends a
// command ('C'), how it ended ('D') or why it could not run ('E'); the
// editor answers a command ('A').
class Body {
public:
  Body() = default;
  explicit Body(std::string bytes) : bytes_(std::move(bytes)) {}

  Body& number(std::int64_t value) {
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    return *this;
  }
  Body& text(std::string_view value) {
    number(static_cast<std::int64_t>(value.size()));
    bytes_.append(value);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

  // Reading: what the other side sent is checked, never trusted.
  std::optional<std::int64_t> number() {
    std::int64_t value = 0;
    if (bytes_.size() - at_ < sizeof value) return std::nullopt;
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  std::optional<int> integer() {
    auto value = number();
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return static_cast<int>(*value);
  }
  std::optional<std::string> text() {
    auto size = number();
    if (!size || *size < 0 || static_cast<std::uint64_t>(*size) > bytes_.size() - at_) return std::nullopt;
    std::string value = bytes_.substr(at_, static_cast<std::size_t>(*size));
    at_ += static_cast<std::size_t>(*size);
    return value;
  }

private:
  std::string bytes_;
  std::size_t at_ = 0;
};

constexpr std::size_t kHeader = 1 + sizeof(std::uint64_t);

std::string frame(char kind, const Body& body) {
  std::string bytes(1, kind);
  std::uint64_t size = body.bytes().size();
  bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
  return bytes + body.bytes();
}

// A round trip between two processes that sleep while they wait costs two
// wake-ups, tens of microseconds on a loaded or virtual machine: far more
// than the command itself. So each side first waits this long awake for
// the other's next message (a macro's commands come microseconds apart),
// and only then sleeps.
constexpr auto kAwake = std::chrono::microseconds(50);

void pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Both ends are non-blocking. The editor never takes SIGPIPE from a child
// that ended; the child, which ignores it, writes with write alone.
bool sendAll(int fd, std::string_view bytes, bool fromChild = false) {
  while (!bytes.empty()) {
    ssize_t sent =
        fromChild ? ::write(fd, bytes.data(), bytes.size()) : ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno == EAGAIN) {
      pollfd room{fd, POLLOUT, 0};
      if (::poll(&room, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Takes one whole message off the front of `buffer`, if it holds one.
std::optional<std::pair<char, Body>> takeFrame(std::string& buffer) {
  if (buffer.size() < kHeader) return std::nullopt;
  std::uint64_t size = 0;
  std::memcpy(&size, buffer.data() + 1, sizeof size);
  if (buffer.size() - kHeader < size) return std::nullopt;
  char kind = buffer[0];
  Body body(buffer.substr(kHeader, size));
  buffer.erase(0, kHeader + size);
  return std::pair{kind, std::move(body)};
}

// What has come, awake for a while first when nothing has (see kAwake),
// then asleep for up to `sleepMilliseconds` (-1: until something comes).
// Gives the bytes read; 0 when the other side is gone; -1 when nothing
// came in time.
ssize_t receive(int fd, char* block, std::size_t size, int sleepMilliseconds) {
  auto awakeUntil = std::chrono::steady_clock::now() + kAwake;
  for (;;) {
    ssize_t got = ::read(fd, block, size);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return 0;
    if (std::chrono::steady_clock::now() < awakeUntil) {
      pause();
      continue;
    }
    pollfd waiting{fd, POLLIN, 0};
    int ready = ::poll(&waiting, 1, sleepMilliseconds);
    if (ready < 0 && errno != EINTR) return 0;
    if (ready == 0) return -1;
    awakeUntil = {};
  }
}

// Reads until a whole message is there; nullopt when the other side is gone.
std::optional<std::pair<char, Body>> readFrame(int fd, std::string& buffer) {
  char block[65536];
  for (;;) {
    if (auto taken = takeFrame(buffer)) return taken;
    ssize_t got = receive(fd, block, sizeof block, -1);
    if (got <= 0) return std::nullopt;
    buffer.append(block, static_cast<std::size_t>(got));
  }
}

Body encode(const MacroOutcome& outcome) {
  Body body;
  body.number(outcome.ok).number(outcome.result).text(outcome.error).number(outcome.line).number(outcome.failedRc);
  body.number(outcome.errorIsCommand).text(outcome.output);
  return body;
}

std::optional<MacroOutcome> decode(Body& body) {
  MacroOutcome outcome;
  auto ok = body.number();
  auto result = body.integer();
  auto error = body.text();
  auto line = body.integer();
  auto failedRc = body.integer();
  auto errorIsCommand = body.number();
  auto output = body.text();
  if (!ok || !result || !error || !line || !failedRc || !errorIsCommand || !output) return std::nullopt;
  outcome.ok = *ok != 0;
  outcome.result = *result;
  outcome.error = std::move(*error);
  outcome.line = *line;
  outcome.failedRc = *failedRc;
  outcome.errorIsCommand = *errorIsCommand != 0;
  outcome.output = std::move(*output);
  return outcome;
}

// ---- The child ----

extern "C" void haltRequested(int) {
  stop_request::request();
  // On the interpreter's own thread the request is made there at once; on
  // another, the watcher makes it at its next look.
  if (InterpreterThread::current()) ::raise(InterpreterThread::haltSignal());
}

// The signals that end or stop a run, which the editor takes and the child
// ignores.
constexpr int kEditorsSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// From fork until the child ignores them, the child would run the editor's
// handlers for these (the terminal's for SIGINT restores the terminal and
// ends the process: a Ctrl-C in that moment reached the child as well as
// the editor, and wrote to the terminal from it). So while the child is
// forked they are handled here: passed on in the editor as before, ignored
// in the child.
class ForkWindow {
public:
  ForkWindow() {
    editorPid = ::getpid();
    struct sigaction passing {};
    passing.sa_sigaction = passOn;
    passing.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&passing.sa_mask);
    for (std::size_t i = 0; i < std::size(kEditorsSignals); ++i)
      ::sigaction(kEditorsSignals[i], &passing, &previous[i]);
  }
  ~ForkWindow() {
    if (::getpid() != editorPid) return;  // the child sets its own
    for (std::size_t i = 0; i < std::size(kEditorsSignals); ++i) ::sigaction(kEditorsSignals[i], &previous[i], nullptr);
  }
  ForkWindow(const ForkWindow&) = delete;
  ForkWindow& operator=(const ForkWindow&) = delete;

private:
  static void passOn(int signal, siginfo_t* info, void* context) {
    if (::getpid() != editorPid) return;
    for (std::size_t i = 0; i < std::size(kEditorsSignals); ++i)
      if (kEditorsSignals[i] == signal) actAsBefore(previous[i], signal, info, context);
  }

  static inline pid_t editorPid = 0;
  static inline struct sigaction previous[std::size(kEditorsSignals)] = {};
};

void takeSignals() {
  // The user's Ctrl-C and a terminate reach the editor, which decides.
  for (int signal : kEditorsSignals) ::signal(signal, SIG_IGN);
  for (int signal : {SIGTSTP, SIGPIPE}) ::signal(signal, SIG_IGN);
  struct sigaction halt {};
  halt.sa_handler = haltRequested;
  sigemptyset(&halt.sa_mask);
  ::sigaction(kHaltRequest, &halt, nullptr);
  sigset_t wanted;
  sigemptyset(&wanted);
  sigaddset(&wanted, kHaltRequest);
  sigaddset(&wanted, InterpreterThread::haltSignal());
  ::pthread_sigmask(SIG_UNBLOCK, &wanted, nullptr);
}

// The macro's own file stays open: the interpreter reads it through its
// descriptor. Every other descriptor the editor had goes (its documents'
// files, its journal, its terminal); what the interpreter could write to is
// the channel alone, and, in a sanitizer build, the report stream.
void keepOnly(int channel, const struct stat& macroFile) {
  int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  ::dup2(nothing, STDIN_FILENO);
  ::dup2(nothing, STDOUT_FILENO);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  ::dup2(nothing, STDERR_FILENO);
#endif
  std::vector<int> closing;
  if (DIR* open = ::opendir("/proc/self/fd")) {
    while (dirent* entry = ::readdir(open)) {
      int fd = std::atoi(entry->d_name);
      struct stat status {};
      bool isMacro =
          ::fstat(fd, &status) == 0 && status.st_dev == macroFile.st_dev && status.st_ino == macroFile.st_ino;
      if (fd > STDERR_FILENO && fd != channel && fd != ::dirfd(open) && !isMacro) closing.push_back(fd);
    }
    ::closedir(open);
  } else {
    // Without /proc nothing says what is open: every descriptor but the
    // channel goes, the macro's too (the interpreter then opens it by name).
    ::close_range(STDERR_FILENO + 1, static_cast<unsigned>(channel) - 1, 0);
    ::close_range(static_cast<unsigned>(channel) + 1, ~0U, 0);
  }
  for (int fd : closing) ::close(fd);
}

[[noreturn]] void runChild(int channel, pid_t editor, const Reach& reach,
                           const std::function<MacroOutcome(const CommandSink&)>& interpret,
                           const struct stat& macroFile) {
  // Ended with the editor, whatever it was doing.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != editor) ::_exit(1);
  InterpreterThread::forgetAfterFork();
  takeSignals();
  keepOnly(channel, macroFile);
  // The time zone is read now: the file it comes from is out of reach next.
  ::tzset();
  ForwardedVariables setHere(nullptr);
  if (auto why = confine(reach)) {
    sendAll(channel, frame('E', Body().text(*why)), true);
    ::_exit(1);
  }
  std::string buffer;
  CommandSink sink = [channel, &buffer](std::string_view line) -> int {
    // With the line it comes from, where the interpreter told it (STEP shows it).
    if (!sendAll(channel, frame('C', Body().text(line).number(MacroRunner::lineOfServedCommand())), true))
      throw std::runtime_error("the editor is gone");
    auto answer = readFrame(channel, buffer);
    if (!answer || answer->first != 'A') throw std::runtime_error("the editor is gone");
    Body& body = answer->second;
    auto rc = body.integer();
    auto reason = body.text();
    auto count = body.number();
    if (!rc || !reason || !count) throw std::runtime_error("the editor's answer is garbled");
    Variables variables;
    for (std::int64_t i = 0; i < *count; ++i) {
      auto name = body.text();
      auto value = body.text();
      if (!name || !value) throw std::runtime_error("the editor's answer is garbled");
      variables.emplace_back(std::move(*name), std::move(*value));
    }
    std::string error;
    if (!setMacroVariables(variables, error)) throw std::runtime_error(error);
    if (!reason->empty()) throw std::runtime_error(*reason);
    return *rc;
  };
  MacroOutcome outcome = interpret(sink);
  int status = sendAll(channel, frame('D', encode(outcome)), true) ? 0 : 1;
  // _exit: the editor's buffers and exit handlers are not the child's to run.
  ::_exit(status);
}

// ---- The editor's side ----

// Runs one command of the child's through the sink, as the interpreter's
// command handler would, and gives the answer.
Body serveCommand(const CommandSink& sink, const std::string& line) {
  Variables variables;
  int rc = 0;
  std::string reason;
  {
    ForwardedVariables forwarded(&variables);
    try {
      rc = sink(line);
    } catch (const std::exception& error) {
      rc = -1;
      reason = error.what();
      if (reason.empty()) reason = "unknown exception";
    } catch (...) {
      rc = -1;
      reason = "unknown exception";
    }
  }
  Body answer;
  answer.number(rc).text(reason).number(static_cast<std::int64_t>(variables.size()));
  for (const auto& [name, value] : variables) answer.text(name).text(value);
  return answer;
}

class Child {
public:
  Child(pid_t pid, int channel) : pid_(pid), channel_(channel) {}
  ~Child() {
    if (channel_ >= 0) ::close(channel_);
    if (pid_ > 0) reap();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  int channel() const { return channel_; }
  void halt() {
    if (haltSent_) return;
    haltSent_ = true;
    ::kill(pid_, kHaltRequest);
    deadline_ = std::chrono::steady_clock::now() + kGrace;
  }
  bool halting() const { return haltSent_; }
  // Ends a child that took its grace without halting; true once it has.
  bool endIfLate() {
    if (!haltSent_ || killed_ || std::chrono::steady_clock::now() < deadline_) return killed_;
    ::kill(pid_, SIGKILL);
    killed_ = true;
    return true;
  }
  // Ends it, if it has not ended yet (a child that has said how the macro
  // ran is ending itself; one whose channel broke is of no more use), and
  // gives how it ended, as the user reads it.
  std::string reap() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (WIFSIGNALED(status)) return "it was ended by signal " + std::to_string(WTERMSIG(status));
    return "it ended with status " + std::to_string(WEXITSTATUS(status)) + " before saying how the macro ran";
  }

private:
  pid_t pid_;
  int channel_;
  bool haltSent_ = false;
  bool killed_ = false;
  std::chrono::steady_clock::time_point deadline_{};
};

}  // namespace

Ending runConfined(const Reach& reach, const CommandSink& sink, const std::function<void()>& whileIdle,
                   const std::function<MacroOutcome(const CommandSink&)>& interpret, const struct stat& macroFile) {
  Ending ending;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
    ending.why = std::string("cannot make the channel to its sandbox: ") + std::strerror(errno);
    return ending;
  }
  pid_t editor = ::getpid();
  std::optional<ForkWindow> window(std::in_place);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    runChild(ends[1], editor, reach, interpret, macroFile);
  }
  window.reset();
  if (pid < 0) {
    ending.why = std::string("cannot start its sandbox: ") + std::strerror(errno);
    ::close(ends[0]);
    ::close(ends[1]);
    return ending;
  }
  ::close(ends[1]);
  Child child(pid, ends[0]);
  std::string buffer;
  std::optional<MacroOutcome> outcome;
  char block[65536];
  for (;;) {
    if (stop_request::requested()) child.halt();
    if (child.endIfLate()) break;
    ssize_t got = receive(child.channel(), block, sizeof block, kWatchMilliseconds);
    if (got < 0) {
      if (whileIdle) whileIdle();
      continue;
    }
    if (got == 0) break;  // the child has ended
    buffer.append(block, static_cast<std::size_t>(got));
    bool garbled = false, gone = false;
    while (auto message = takeFrame(buffer)) {
      auto& [kind, body] = *message;
      if (kind == 'C') {
        auto line = body.text();
        auto from = body.integer();
        if (!line || !from) {
          garbled = true;
          break;
        }
        // Only ever shown to the user: a line number the child made up decides nothing.
        MacroRunner::noteLineOfServedCommand(std::max(*from, 0));
        if (!sendAll(child.channel(), frame('A', serveCommand(sink, *line)))) {
          gone = true;
          break;
        }
      } else if (kind == 'D') {
        outcome = decode(body);
        garbled = !outcome;
      } else if (kind == 'E') {
        ending.why = body.text().value_or("its sandbox could not be set up");
      } else {
        garbled = true;
      }
      if (garbled) break;
    }
    if (garbled) ending.why = "its sandbox sent what the editor cannot read";
    if (garbled || gone) break;
  }
  std::string how = child.reap();
  if (outcome) {
    ending.how = Ending::How::finished;
    ending.outcome = std::move(*outcome);
  } else if (child.halting()) {
    ending.how = Ending::How::stopped;
  } else if (ending.why.empty()) {
    ending.why = "its sandbox ended: " + how;
  }
  return ending;
}

}  // namespace editor::sandbox
