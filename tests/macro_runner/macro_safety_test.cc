// What a macro may do by default and when trusted, and what it cannot do
// to the editor: recurse without end or loop past a stop request.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "editor/core/stop_request.hh"
#include "editor/macros/macro_runner.hh"
#include "tests/macro_runner/scratch_folder.hh"

namespace {

namespace fs = std::filesystem;
using editor::MacroOutcome;
using editor::MacroRunner;
using editor::MacroTrust;

class MacroSafety : public testing::Test {
protected:
  void TearDown() override { stop_request::clear(); }
  std::string write(const std::string& name, const std::string& text) { return scratch.write(name, text); }
  MacroOutcome run(const std::string& path, MacroTrust trust) {
    return MacroRunner().runMacroFile(
        path,
        [this](std::string_view command) {
          commands.emplace_back(command);
          return 0;
        },
        trust);
  }

  test_scratch::ScratchFolder scratch{"tarq-safety"};
  const fs::path& dir = scratch.path();
  std::vector<std::string> commands;
};

TEST_F(MacroSafety, RestrictedMacrosReachNoShellAndNoFileButTrustedOnesDo) {
  auto marker = (dir / "marker").string();
  struct Case {
    const char* what;
    std::string body;
    bool leavesMarker;  // when trusted
  };
  const Case cases[] = {
      {"address system", "address system 'touch " + marker + "'\n", true},
      {"a command to the system environment", "address command 'touch " + marker + "'\n", true},
      {"an unknown routine name", "call '" + (dir / "nosuch").string() + "'\n", false},
      {"writing a file", "call lineout '" + marker + "', 'x'\n", true},
      {"writing characters", "call charout '" + marker + "', 'x'\n", true},
  };
  for (const auto& c : cases) {
    fs::remove(marker);
    commands.clear();
    auto path = write("try.tq", "\"BEFORE\"\n" + c.body + "\"AFTER\"\n");
    auto outcome = run(path, MacroTrust::restricted);
    EXPECT_FALSE(outcome.ok) << c.what;
    EXPECT_NE(outcome.error.find("safe"), std::string::npos) << c.what << ": " << outcome.error;
    EXPECT_EQ(commands, std::vector<std::string>{"BEFORE"}) << c.what << ": " << outcome.error;
    EXPECT_FALSE(fs::exists(marker)) << c.what;

    commands.clear();
    auto trusted = run(path, MacroTrust::trusted);
    EXPECT_EQ(fs::exists(marker), c.leavesMarker) << c.what << ": " << trusted.error;
    EXPECT_EQ(commands.back(), "AFTER") << c.what << ": " << trusted.error;
  }
}

TEST_F(MacroSafety, RestrictedMacrosStillCommandTheEditor) {
  auto outcome = run(write("edit.tq", "do i = 1 to 3; 'LINE' i; end\nsay 'done'\n"), MacroTrust::restricted);
  EXPECT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(commands, (std::vector<std::string>{"LINE 1", "LINE 2", "LINE 3"}));
  EXPECT_EQ(outcome.output, "done\n");
}

TEST_F(MacroSafety, EndlessRecursionIsAnErrorAndTheNextMacroRuns) {
  auto deep = write("deep.tq", "call f 1\nexit 0\nf: procedure\nparse arg n\ncall f n + 1\nreturn\n");
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto outcome = run(deep, MacroTrust::restricted);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("nested deeper"), std::string::npos) << outcome.error;
    // The traceback of thousands of calls is cut short.
    EXPECT_LT(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 20) << outcome.output.size();
    EXPECT_LT(outcome.output.size(), 2000u);
  }
  auto after = run(write("after.tq", "'STILL HERE'\n"), MacroTrust::restricted);
  EXPECT_TRUE(after.ok) << after.error;
  EXPECT_EQ(commands, std::vector<std::string>{"STILL HERE"});
}

// The interpreter writes the traceback of an error by call depth into a
// buffer of its own: shortened lines ("[...]") overflow it from 14 calls
// on, full ones past some 3,300. So an error deep in calls must give a
// traceback of full lines, and a recursion is halted well before 3,300.
TEST_F(MacroSafety, AnErrorDeepInCallsGivesAFullTraceback) {
  for (int depth : {14, 40, 300}) {
    auto path = write("error.tq", "call f 1\nexit\nf: procedure\nparse arg n\nif n >= " + std::to_string(depth) +
                                      " then x = 1 + 'a'\ncall f n + 1\nreturn\n");
    auto outcome = run(path, MacroTrust::restricted);
    EXPECT_FALSE(outcome.ok) << depth;
    EXPECT_NE(outcome.error.find("arithmetic"), std::string::npos) << depth << ": " << outcome.error;
    EXPECT_EQ(outcome.output.find("[...]"), std::string::npos) << depth << ": " << outcome.output;
  }
}

// Nor may a macro turn the shortening on again, however it spells the
// option: the interpreter is refused it when it is asked to set it, the
// macro runs on with whole traceback lines. Naming the option in text (a
// recording that typed it) is no reason to refuse anything.
TEST_F(MacroSafety, NoSpellingTurnsTheShorteningOn) {
  const std::string deepError =
      "call f 1\nexit\nf: procedure\nparse arg n\nif n >= 40 then x = 1 + 'a'\n"
      "call f n + 1\nreturn\n";
  struct Case {
    const char* what;
    std::string asks;
    MacroTrust trust;
  };
  const Case cases[] = {
      {"the word", "options Prune_Trace\n", MacroTrust::restricted},
      {"built of pieces", "options 'PRUNE' || '_TRACE'\n", MacroTrust::restricted},
      {"among others", "o = 'x'; options 'NOEXT_COMMANDS_AS_FUNCS' o 'prune_trace'\n", MacroTrust::restricted},
      {"through INTERPRET", "interpret 'options' translate('prune_trace')\n", MacroTrust::trusted},
  };
  for (const auto& c : cases) {
    commands.clear();
    auto outcome = run(write("prune.tq", "'BEFORE'\n" + c.asks + deepError), c.trust);
    EXPECT_EQ(commands, std::vector<std::string>{"BEFORE"}) << c.what;
    EXPECT_NE(outcome.error.find("arithmetic"), std::string::npos) << c.what << ": " << outcome.error;
    EXPECT_EQ(outcome.output.find("[...]"), std::string::npos) << c.what << ": " << outcome.output;
    EXPECT_NE(outcome.output.find("OPTIONS "), std::string::npos) << c.what << ": " << outcome.output;
  }
  commands.clear();
  auto typed = run(write("typed.tq", "'INSERT PRUNE_TRACE'\n/* PRUNE_TRACE */\noptions noprune_trace\n"),
                   MacroTrust::restricted);
  EXPECT_TRUE(typed.ok) << typed.error;
  EXPECT_EQ(commands, std::vector<std::string>{"INSERT PRUNE_TRACE"});
  EXPECT_EQ(typed.output, "");
}

// Keeps every core busy while it lives, as a loaded machine would.
class BusyMachine {
public:
  BusyMachine() {
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
      spinners_.emplace_back([](std::stop_token stop) {
        while (!stop.stop_requested()) {
        }
      });
  }

private:
  std::vector<std::jthread> spinners_;
};

// The halt must not depend on how soon anything looks: a recursion stops
// at the same depth alone and on a loaded machine, far from the 3,300 calls
// where the traceback overflows.
TEST_F(MacroSafety, EndlessRecursionIsHaltedAtOneDepthFarBelowTheTracebacksLimit) {
  auto deep = write("count.tq", "call f 1\nexit 0\nf: procedure\nparse arg n\n'DEPTH' n\ncall f n + 1\nreturn\n");
  std::vector<int> depths;
  auto runToTheHalt = [&] {
    commands.clear();
    auto outcome = run(deep, MacroTrust::restricted);
    EXPECT_NE(outcome.error.find("nested deeper"), std::string::npos) << outcome.error;
    depths.push_back(commands.empty() ? 0 : std::stoi(commands.back().substr(6)));
  };
  for (int i = 0; i < 3; ++i) runToTheHalt();
  {
    BusyMachine load;
    for (int i = 0; i < 5; ++i) runToTheHalt();
  }
  auto [lowest, highest] = std::minmax_element(depths.begin(), depths.end());
  std::string all;
  for (int depth : depths) all += std::to_string(depth) + " ";
  // Enough for any real macro.
  EXPECT_GT(*lowest, 200) << all;
  EXPECT_LT(*highest, 2000) << all;
  EXPECT_LE(*highest - *lowest, *lowest / 10) << all;

  commands.clear();
  EXPECT_TRUE(run(write("after.tq", "'STILL HERE'\n"), MacroTrust::restricted).ok);
  EXPECT_EQ(commands, std::vector<std::string>{"STILL HERE"});
}

TEST_F(MacroSafety, AStopRequestEndsAnEndlessLoopSoon) {
  auto loop = write("loop.tq", "'STARTED'\ndo forever\n  nop\nend\n");
  std::atomic<bool> started{false};
  std::thread stopper([&] {
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop_request::request();
  });
  auto outcome = MacroRunner().runMacroFile(loop, [&](std::string_view) {
    started = true;
    return 0;
  });
  stopper.join();
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.error.find("stopped at the user's request"), std::string::npos) << outcome.error;
}

// A page that faults when read, until the handler below opens it.
void* trap = nullptr;
std::atomic<void*> faultedAt{nullptr};

void openTrap(int, siginfo_t* info, void*) {
  faultedAt = info->si_addr;
  mprotect(trap, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), PROT_READ);
}

// While a macro runs, a fault that is not at the depth mark is handled as
// if the editor took no faults: by the handler in place, or by the default
// action (the sanitizer's report in that build).
TEST_F(MacroSafety, AFaultElsewhereGoesWhereItWentBefore) {
  auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  trap = mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(trap, MAP_FAILED);
  auto touch = write("touch.tq", "'TOUCH'\n");
  auto readTrap = [](std::string_view) { return *static_cast<volatile int*>(trap); };

  struct sigaction mine {
  }, before{};
  mine.sa_sigaction = openTrap;
  mine.sa_flags = SA_SIGINFO;
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(sigaction(SIGSEGV, &mine, &before), 0);
  auto outcome = MacroRunner().runMacroFile(touch, readTrap);
  sigaction(SIGSEGV, &before, nullptr);
  EXPECT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(faultedAt.load(), trap);

  mprotect(trap, page, PROT_NONE);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto crashed = [](int status) {
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
  };
  EXPECT_EXIT(
      {
        signal(SIGSEGV, SIG_DFL);
        MacroRunner().runMacroFile(touch, readTrap);
        std::exit(0);
      },
      crashed, "");
  munmap(trap, page);
}

}  // namespace
