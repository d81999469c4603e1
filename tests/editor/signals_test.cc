// The signal mechanisms of editor/signals: what the terminal and a batch run
// rely on when they note a signal, and the thread that takes Ctrl-C.
#include "editor/signals/signals.hh"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> gAlsoSaw{0};
extern "C" void alsoSee(int signal) {
  gAlsoSaw.store(signal);
  errno = EIO;  // what a careless extra step would leave
}
extern "C" void before(int) {}

// The disposition a test leaves as it found it.
class KeptDisposition {
public:
  explicit KeptDisposition(int signal) : signal_(signal) { sigaction(signal, nullptr, &kept_); }
  ~KeptDisposition() { sigaction(signal_, &kept_, nullptr); }

private:
  int signal_;
  struct sigaction kept_ {};
};

void setHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void (*handlerOf(int signal))(int) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

}  // namespace

// The terminal notes SIGTERM and SIGHUP, a batch run SIGINT and SIGTERM:
// the signal is noted with errno as it was, the extra step runs, and the
// handler there was before comes back. Only a hang-up ignored before (nohup)
// stays ignored; an ignored interrupt is noted as before.
TEST(NotedSignals, NoteTheSignalKeepErrnoAndGiveBackTheHandlerBefore) {
  struct Case {
    int signal;
    void (*previous)(int);
    int noted;
  };
  const Case cases[] = {
      {SIGTERM, before, SIGTERM}, {SIGHUP, before, SIGHUP},  {SIGINT, before, SIGINT},
      {SIGHUP, SIG_IGN, 0},       {SIGINT, SIG_IGN, SIGINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.signal) + (c.previous == SIG_IGN ? " ignored before" : ""));
    KeptDisposition kept(c.signal);
    setHandler(c.signal, c.previous);
    gAlsoSaw = 0;
    {
      NotedSignals noted({c.signal}, alsoSee);
      EXPECT_EQ(NotedSignals::received(), 0);
      errno = 4321;
      ASSERT_EQ(raise(c.signal), 0);
      EXPECT_EQ(errno, 4321);
      EXPECT_EQ(NotedSignals::received(), c.noted);
      EXPECT_EQ(gAlsoSaw.load(), c.noted);
    }
    EXPECT_EQ(handlerOf(c.signal), c.previous);
  }
  // A new one starts from nothing noted.
  NotedSignals again({SIGTERM});
  EXPECT_EQ(NotedSignals::received(), 0);
}

namespace {
std::atomic<int> gInterrupts{0};
void countInterrupt() { ++gInterrupts; }
}  // namespace

// Ctrl-C sent to the process reaches the thread that takes it (the calling
// thread has it blocked), a child gets it unblocked (a program a macro
// starts must stop at Ctrl-C), and the mask before comes back.
TEST(InterruptThread, TakesEveryInterruptAndLeavesChildrenAndTheMaskAsTheyWere) {
  KeptDisposition kept(SIGINT);
  auto blocked = [] {
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    return sigismember(&now, SIGINT) == 1;
  };
  ASSERT_FALSE(blocked());
  gInterrupts = 0;
  {
    InterruptThread taking(countInterrupt);
    EXPECT_TRUE(blocked());
    for (int sent = 1; sent <= 2; ++sent) {
      ASSERT_EQ(kill(getpid(), SIGINT), 0);
      // Waits for the other thread, however loaded the machine.
      while (gInterrupts.load() < sent) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(blocked() ? 1 : 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child has SIGINT blocked";
  }
  EXPECT_EQ(gInterrupts.load(), 2);
  EXPECT_FALSE(blocked());
}

namespace {
std::atomic<int> gBeforeSaw{0};
extern "C" void beforeSees(int signal) { gBeforeSaw.store(signal); }
extern "C" void beforeSeesInfo(int signal, siginfo_t*, void*) { gBeforeSaw.store(-signal); }
}  // namespace

// A signal passed on goes where it would have gone: the handler before,
// nowhere when it was ignored, and the default action (the process ends
// by it) when there was none. A fault of an instruction is never taken
// for a signal someone sent.
TEST(ActAsBefore, PassesASignalOnToTheDispositionBefore) {
  KeptDisposition kept(SIGUSR1);
  siginfo_t sent{};
  sent.si_code = SI_USER;
  struct sigaction before {};
  sigemptyset(&before.sa_mask);
  before.sa_handler = beforeSees;
  gBeforeSaw = 0;
  actAsBefore(before, SIGUSR1, &sent, nullptr);
  EXPECT_EQ(gBeforeSaw.load(), SIGUSR1);
  before.sa_flags = SA_SIGINFO;
  before.sa_sigaction = beforeSeesInfo;
  actAsBefore(before, SIGUSR1, &sent, nullptr);
  EXPECT_EQ(gBeforeSaw.load(), -SIGUSR1);
  before = {};
  before.sa_handler = SIG_IGN;
  gBeforeSaw = 0;
  actAsBefore(before, SIGUSR1, &sent, nullptr);
  EXPECT_EQ(gBeforeSaw.load(), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setHandler(SIGUSR1, beforeSees);  // ours, to be replaced by the default
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    actAsBefore(byDefault, SIGUSR1, &sent, nullptr);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1) << status;

  siginfo_t fault{};
  fault.si_code = SEGV_MAPERR;
  EXPECT_TRUE(isInstructionFault(SIGSEGV, &fault));
  EXPECT_FALSE(isInstructionFault(SIGSEGV, &sent));
  EXPECT_FALSE(isInstructionFault(SIGINT, &fault));
  EXPECT_FALSE(isInstructionFault(SIGSEGV, nullptr));
}
