/*
 * Runs small REXX macros through `MacroRunner` and checks the commands delivered, the outcome, and
 * what is left behind in the process. Most tests write a macro into a scratch folder, pass its
 * path to the fixture's `run`, and compare the commands its sink recorded with the fields of the
 * outcome. The sink's answer becomes the macro's RC, so a test sets up a failing command by giving
 * it a nonzero answer beforehand. The recorder collects over all runs of a test, so tests that
 * loop over cases clear it or expect the sum. The later tests cover threads, signal handlers and
 * an interpreter thread kept between runs.
 */
#include "editor/macros/macro_runner.hh"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/core/stop_request.hh"
#include "editor/macros/interpreter_thread.hh"
#include "tests/macro_runner/scratch_folder.hh"

namespace {

namespace fs = std::filesystem;
using editor::MacroOutcome;
using editor::MacroRunner;
using Commands = std::vector<std::string>;

// Records every command and answers with the RC set for it (0 otherwise).
struct RecordingSink {
  Commands commands;
  // `std::less<>` lets `find` take the `string_view` of a command without building a string for
  // each lookup.
  std::map<std::string, int, std::less<>> rcFor;

  int operator()(std::string_view command) {
    commands.emplace_back(command);
    auto found = rcFor.find(command);
    return found == rcFor.end() ? 0 : found->second;
  }
};

// Gives each test an empty recorder and a scratch folder of its own.
class MacroRunnerTest : public testing::Test {
protected:
  std::string write(const std::string& name, const std::string& text) { return scratch.write(name, text); }

  // Every run also checks that the interpreter wrote nothing to the terminal.
  MacroOutcome run(const std::string& path, const editor::CommandSink& sink) {
    // GoogleTest allows one capture of a stream at a time, so this function must not be called
    // again from inside a sink. The nested test uses `MacroRunner` directly for its inner runs.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto outcome = MacroRunner().runMacroFile(path, sink);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << path;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << path;
    return outcome;
  }
  MacroOutcome run(const std::string& path) {
    // The lambda refers to the fixture's recorder, so commands land where the test looks for them
    // and not in a copy.
    return run(path, [this](std::string_view command) { return recorder(command); });
  }

  // Declared before `dir`, which is a reference to the path it holds.
  test_scratch::ScratchFolder scratch{"tarq-macro"};
  const fs::path& dir = scratch.path();
  RecordingSink recorder;
};

TEST_F(MacroRunnerTest, DeliversCommandsInOrderAndRcReachesTheMacro) {
  // The key has two blanks, as the macro writes it. If the runner changed the spacing, the lookup
  // would answer 0 and the macro would send "SAW 0" in place of "SAW FOUR".
  recorder.rcFor["FIND  needle"] = 4;
  auto path = write("record.tq",
                    "/* recorded by tarq */\n"
                    "\"CURSOR DOWN\"\n"
                    "/* a comment between commands */\n"
                    "\"FIND  needle\"\n"
                    "if rc = 4 then \"SAW FOUR\"; else \"SAW\" rc\n"
                    "\"PRIMITIVE  INSERTCHAR 'a\"\"b'\"\n");
  auto outcome = run(path);
  EXPECT_EQ(recorder.commands, (Commands{"CURSOR DOWN", "FIND  needle", "SAW FOUR", "PRIMITIVE  INSERTCHAR 'a\"b'"}));
  // The commands after the failing one answer 0, and the RC of the failure is still the one
  // reported.
  EXPECT_EQ(outcome.failedRc, 4);
}

TEST_F(MacroRunnerTest, CleanRunIsOkAndGivesTheExitValue) {
  // A negative value from `return` still counts as a clean run, so `result` alone does not tell
  // success from failure. 100000 does not fit in 16 bits and would show a narrowing on the way.
  const std::pair<std::string, int> cases[] = {
      {"\"CMD\"\n", 0}, {"\"CMD\"\nexit 7\n", 7}, {"return -5\n", -5}, {"exit 100000\n", 100000}, {"", 0}};
  for (const auto& [text, expected] : cases) {
    auto outcome = run(write("clean.tq", text));
    EXPECT_TRUE(outcome.ok) << text << outcome.error;
    EXPECT_EQ(outcome.result, expected) << text;
    EXPECT_EQ(outcome.error, "") << text;
    EXPECT_EQ(outcome.failedRc, 0) << text;
  }
}

TEST_F(MacroRunnerTest, SyntaxErrorRunsNothingAndNamesFileAndLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"x = (3", "Unmatched \"(\""},
      {"say \"unterminated", "Unmatched double quote"},
      {"end", "unmatched END"},
      // A parse error names its line only in the detail line.
      {"if then", "Syntax error at line 3"},
  };
  for (const auto& [bad, message] : cases) {
    recorder.commands.clear();
    auto path = write("broken.tq", "/* header */\n\"FIRST\"\n" + bad + "\n\"LAST\"\n");
    auto outcome = run(path);
    EXPECT_EQ(recorder.commands, Commands{}) << bad;
    EXPECT_FALSE(outcome.ok) << bad;
    EXPECT_EQ(outcome.line, 3) << bad;
    EXPECT_LT(outcome.result, 0) << bad;
    EXPECT_TRUE(outcome.error.starts_with(path + ":3: ")) << outcome.error;
    EXPECT_NE(outcome.error.find(message), std::string::npos) << outcome.error;
  }
}

// The interpreter's headline of a parse error repeats the line of the last
// clause an earlier run executed; the line reported is the error's own.
TEST_F(MacroRunnerTest, ParseErrorAfterAnotherRunKeepsItsOwnLine) {
  ASSERT_TRUE(run(write("first.tq", "\"A\"\n\"B\"\n\"C\"\n\"D\"\nexit 0\n")).ok);
  auto path = write("parse.tq", "\"NEVER\"\n\n if then\n");
  recorder.commands.clear();
  auto outcome = run(path);
  EXPECT_EQ(recorder.commands, Commands{});
  EXPECT_EQ(outcome.line, 3);
  EXPECT_TRUE(outcome.error.starts_with(path + ":3: ")) << outcome.error;
  EXPECT_EQ(outcome.output, "");
}

TEST_F(MacroRunnerTest, RuntimeErrorStopsTheMacroAtItsLine) {
  auto path = write("divide.tq", "\"BEFORE\"\nsay \"halfway\"\nx = 1/0\n\"AFTER\"\n");
  auto outcome = run(path);
  EXPECT_EQ(recorder.commands, Commands{"BEFORE"});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.line, 3);
  // The interpreter's error number is negated, so that an error gives a negative result, just as
  // error 12 gives -12 for a clause that is too long.
  EXPECT_EQ(outcome.result, -42);
  EXPECT_TRUE(outcome.error.starts_with(path + ":3: ")) << outcome.error;
  EXPECT_NE(outcome.error.find("divisor must not be zero"), std::string::npos) << outcome.error;
  // Output from before the error is kept. Only these eight characters are compared, since the
  // interpreter may add text of its own after them.
  EXPECT_EQ(outcome.output.substr(0, 8), "halfway\n");
}

TEST_F(MacroRunnerTest, UnusableFileIsAClearErrorAndRunsNothing) {
  // The last path is built with its length, because a plain literal would end at the NUL and name
  // a file "bad". None of these gets as far as a clause, so the line is 0 and the error has the
  // path alone in front.
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "absent.tq").string(), "no such macro file"},
      {dir.string(), "not a regular file"},
      {"", "no macro file named"},
      {std::string("bad\0name", 8), "NUL"},
  };
  for (const auto& [path, reason] : cases) {
    auto outcome = run(path);
    EXPECT_FALSE(outcome.ok) << path;
    EXPECT_EQ(outcome.line, 0) << path;
    EXPECT_TRUE(outcome.error.starts_with(path + ": ")) << outcome.error;
    EXPECT_NE(outcome.error.find(reason), std::string::npos) << outcome.error;
  }
  EXPECT_EQ(recorder.commands, Commands{});
}

TEST_F(MacroRunnerTest, RelativePathIsRunFromTheCurrentDirectory) {
  write("here.tq", "\"HERE\"\n");
  // The current directory belongs to the whole process, so it is put back straight after the run,
  // before the checks.
  auto previous = fs::current_path();
  fs::current_path(dir);
  auto outcome = run("here.tq");
  fs::current_path(previous);
  EXPECT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(recorder.commands, Commands{"HERE"});
}

// A failing command does not stop the macro; the first one is reported with
// its line under the TRACE settings that show it. TRACE OFF and TRACE E show
// no clause for it, so its line is unknown there. Each macro runs twice: the
// interpreter leaves out a line number equal to the last one it printed (here
// line 3, which holds both failing commands).
TEST_F(MacroRunnerTest, FirstFailingCommandIsReportedWithItsLine) {
  recorder.rcFor = {{"BAD", 5}, {"WORSE", 6}};
  const std::pair<std::string, int> cases[] = {
      {"/* default trace */", 3}, {"trace r", 3}, {"trace e", 0}, {"trace off", 0}};
  for (int round = 0; round < 4 * 2; ++round) {
    // Rounds 0 and 1 use the first setting, 2 and 3 the second, and so on, so each macro follows
    // directly on an identical one.
    const auto& [prologue, line] = cases[round / 2];
    recorder.commands.clear();
    auto path = write("fails.tq", prologue + "\n\"OK\"\n\"BAD\"; \"WORSE\"\n\"OK\"\nexit 3\n");
    auto outcome = run(path);
    EXPECT_EQ(recorder.commands, (Commands{"OK", "BAD", "WORSE", "OK"})) << prologue;
    EXPECT_FALSE(outcome.ok) << prologue;
    // The exit value and the failure are reported separately: the macro ends with 3 although `ok`
    // is false and `failedRc` is 5, the RC of the first failure and not the 6 of the second.
    EXPECT_EQ(outcome.result, 3) << prologue;
    EXPECT_EQ(outcome.failedRc, 5) << prologue;
    EXPECT_EQ(outcome.line, line) << prologue;
    std::string where = line ? path + ":" + std::to_string(line) : path;
    EXPECT_EQ(outcome.error, where + ": command \"BAD\" failed with RC 5") << prologue;
    EXPECT_EQ(outcome.output.find("+++ RC="), std::string::npos) << outcome.output;
  }
}

// The failure jumps to the `error` label, so "NOT REACHED" is skipped. "TRAPPED 5 2" carries the
// RC and, from `sigl`, the line of the command that failed.
TEST_F(MacroRunnerTest, FailingCommandRaisesTheErrorCondition) {
  recorder.rcFor["BAD"] = 5;
  auto path = write("trap.tq", "signal on error\n\"BAD\"\n\"NOT REACHED\"\nexit 0\nerror: \"TRAPPED\" rc sigl\n");
  auto outcome = run(path);
  EXPECT_EQ(recorder.commands, (Commands{"BAD", "TRAPPED 5 2"}));
  EXPECT_EQ(outcome.line, 2);
}

TEST_F(MacroRunnerTest, NestedRunsKeepTheirOwnState) {
  write("inner.tq", "/* inner */\n\"INNER ONE\"\n\"INNER BAD\"\nsay \"inner says\"\nexit 9\n");
  write("broken.tq", "\"NEVER\"\nx = (\n");
  auto outer = write("outer.tq",
                     "\"OUTER ONE\"\n"
                     "\"RUN inner.tq\"\n"
                     "\"OUTER SAW\" rc\n"
                     "\"RUN broken.tq\"\n"
                     "\"OUTER SAW\" rc\n"
                     "say \"outer says\"\n");
  recorder.rcFor["INNER BAD"] = 2;
  std::vector<MacroOutcome> nested;
  // Acts as an editor command that runs another macro: "RUN inner.tq" starts a second run while
  // the outer one waits for its answer. Other commands go to the shared recorder, which therefore
  // shows the order across both levels.
  auto sink = [&](std::string_view command) -> int {
    if (!command.starts_with("RUN ")) return recorder(command);
    recorder.commands.emplace_back(command);
    nested.push_back(MacroRunner().runMacroFile((dir / command.substr(4)).string(),
                                                [&](std::string_view inner) { return recorder(inner); }));
    // The inner exit value becomes the outer RC, which is why the outer macro sees 9 and not the 2
    // of the command that failed inside.
    return nested.back().result;
  };
  auto outcome = run(outer, sink);

  ASSERT_EQ(nested.size(), 2u);
  const auto& inner = nested[0];
  const auto& broken = nested[1];
  EXPECT_EQ(recorder.commands, (Commands{"OUTER ONE", "RUN inner.tq", "INNER ONE", "INNER BAD", "OUTER SAW 9",
                                         "RUN broken.tq", "OUTER SAW " + std::to_string(broken.result)}));
  EXPECT_EQ(inner.result, 9);
  EXPECT_EQ(inner.line, 3);
  EXPECT_EQ(inner.failedRc, 2);
  EXPECT_EQ(inner.output, "inner says\n");
  EXPECT_EQ(broken.line, 2);
  EXPECT_LT(broken.result, 0);
  EXPECT_NE(broken.error.find("broken.tq:2: "), std::string::npos) << broken.error;
  EXPECT_EQ(outcome.line, 2);
  EXPECT_EQ(outcome.failedRc, 9);
  EXPECT_EQ(outcome.output, "outer says\n");
}

TEST_F(MacroRunnerTest, SinkExceptionIsCaughtAndAnsweredAsAFailure) {
  struct Case {
    std::function<void()> raise;
    std::string reason;
  };
  const Case cases[] = {
      {[] { throw std::runtime_error("disk on fire"); }, "disk on fire"},
      {[] { throw 42; }, "unknown exception"},
  };
  for (const auto& [raiser, reason] : cases) {
    Commands seen;
    auto raise = raiser;  // clang 14 cannot capture a structured binding in a lambda
    auto sink = [&](std::string_view command) {
      seen.emplace_back(command);
      if (command == "BOOM") raise();
      return 0;
    };
    auto path = write("boom.tq", "\"BOOM\"\n\"AFTER\" rc\n");
    auto outcome = run(path, sink);
    // The exception becomes RC -1 and the macro goes on: its next command carries that value.
    EXPECT_EQ(seen, (Commands{"BOOM", "AFTER -1"})) << reason;
    EXPECT_EQ(outcome.failedRc, -1);
    EXPECT_EQ(outcome.error, path + ":1: command \"BOOM\" failed: " + reason);
  }
}

// `pull` must get an empty line and `trace ?r`, which asks for input after clauses, must not wait
// for a terminal. The trace itself lands in the output between the two parts checked, so only the
// start and the end are compared.
TEST_F(MacroRunnerTest, TerminalInputAndOutputStayInsideTheRun) {
  auto path = write("talk.tq",
                    "say \"hello\"\n"
                    "pull answer\n"
                    "say \"got[\" || answer || \"]\"\n"
                    "trace ?r\n"
                    "\"CMD\"\n"
                    "trace off\n"
                    "say \"done\"\n");
  auto outcome = run(path);
  EXPECT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(recorder.commands, Commands{"CMD"});
  EXPECT_TRUE(outcome.output.starts_with("hello\ngot[]\n")) << outcome.output;
  EXPECT_TRUE(outcome.output.ends_with("done\n")) << outcome.output;
}

// The interpreter takes a clause of up to 100,000 characters; at 100,001 it
// refuses the whole file (error 12) before any command runs.
TEST_F(MacroRunnerTest, LongestClauseReachesTheSinkWhole) {
  // 99,998 characters and two quotes make a clause of exactly 100,000. The second length makes it
  // 100,001.
  const std::size_t longest = 100'000 - 2;  // the quotes count
  for (std::size_t length : {longest, longest + 1}) {
    recorder.commands.clear();
    auto path = write("long.tq", "/* long */\n\"" + std::string(length, 'x') + "\"\n\"AFTER\"\n");
    auto outcome = run(path);
    if (length == longest) {
      EXPECT_TRUE(outcome.ok) << outcome.error;
      // Stops the test here if a command is missing, since the next line reads the first element.
      ASSERT_EQ(recorder.commands.size(), 2u);
      EXPECT_EQ(recorder.commands[0], std::string(length, 'x'));
    } else {
      EXPECT_EQ(recorder.commands, Commands{});
      EXPECT_EQ(outcome.line, 2);
      EXPECT_EQ(outcome.result, -12);
    }
  }
}

TEST_F(MacroRunnerTest, RunsOnAnyThread) {
  auto path = write("thread.tq", "\"ON THREAD\"\n");
  MacroOutcome outcome;
  // `std::ref` keeps the commands in the fixture's recorder. The outcome is read only after
  // `join`, so the two threads do not touch it at the same time.
  std::thread worker([&] { outcome = MacroRunner().runMacroFile(path, std::ref(recorder)); });
  worker.join();
  EXPECT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(recorder.commands, Commands{"ON THREAD"});
}

}  // namespace

namespace {

// Does nothing; the tests use its address to recognise that their own handler is installed.
void noteSignal(int) {}

// The interpreter installs handlers of its own (SIGINT, SIGTERM, SIGHUP...);
// left in place they would swallow the editor's SIGTERM after any macro.
TEST_F(MacroRunnerTest, TheEditorsSignalHandlersAreBackAfterARun) {
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
  struct sigaction mine {
  }, before[4];
  mine.sa_handler = noteSignal;
  sigemptyset(&mine.sa_mask);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(sigaction(signals[i], &mine, &before[i]), 0);
  auto outcome = run(write("quiet.tq", "x = 1\nsay x\n"));
  EXPECT_TRUE(outcome.ok) << outcome.error;
  for (int i = 0; i < 4; ++i) {
    struct sigaction now {};
    // One call does both jobs: it reads the handler found after the run into `now` and puts back
    // the one from before the test.
    ASSERT_EQ(sigaction(signals[i], &before[i], &now), 0);
    EXPECT_EQ(now.sa_handler, &noteSignal) << "signal " << signals[i];
  }
}

}  // namespace

namespace {

// A batch run keeps one interpreter thread for macro after macro; each run
// must still be what it is on a thread of its own.
TEST_F(MacroRunnerTest, AKeptInterpreterThreadRunsEachMacroAsAFreshOneWould) {
  recorder.rcFor = {{"BAD", 5}};
  // The order matters. The second macro leaves an entry in the queue and the third reads a line,
  // so a queue that survived between runs would change its GOT command. The macro after the syntax
  // error shows that the thread still works.
  const std::string macros[] = {
      "\"OK\"\n\"BAD\"; \"BAD\"\nx = 1\n",               // a failure's line, traced the same twice
      "queue \"left over\"\nsay queued() \"queued\"\n",  // the queue is the run's own
      "parse pull line\n\"GOT [\" || line || \"]\"\n",
      "\"NEVER\"\nx = (\n",  // a syntax error's line
      "say \"said\"\nexit 7\n",
  };
  auto runAll = [&] {
    std::vector<MacroOutcome> outcomes;
    for (const std::string& text : macros) outcomes.push_back(run(write("m.tq", text)));
    return outcomes;
  };
  auto fresh = runAll();
  // Takes the commands of the fresh runs and empties the recorder, so that it holds just those of
  // the kept runs at the end.
  Commands freshCommands = std::exchange(recorder.commands, {});

  std::set<std::thread::id> threads;
  auto counted = [&](std::string_view command) {
    threads.insert(std::this_thread::get_id());
    return recorder(command);
  };
  std::vector<MacroOutcome> kept;
  struct sigaction mine {
  }, before{};
  mine.sa_handler = noteSignal;
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(sigaction(SIGTERM, &mine, &before), 0);
  {
    // The interpreter thread is kept as long as this object lives, so the braces limit it to the
    // runs being compared.
    MacroRunner::KeptInterpreter keep;
    // The second round puts the first macro after the last one, and runs each text again on a
    // thread that has already seen it.
    for (int round = 0; round < 2; ++round)
      for (const std::string& text : macros) {
        kept.push_back(run(write("m.tq", text), counted));
        struct sigaction now {};
        // With no new action given, this only reads the handler, leaving it in place for the next
        // run to disturb.
        sigaction(SIGTERM, nullptr, &now);
        EXPECT_EQ(now.sa_handler, &noteSignal) << "the editor's handler is back after each run";
      }
  }
  sigaction(SIGTERM, &before, nullptr);
  EXPECT_EQ(threads.size(), 1u);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // `kept` holds two rounds of five, so `kept[7]` is compared with `fresh[2]`. Both were written
    // to the same file name, which makes the error texts comparable.
    const MacroOutcome& want = fresh[i % fresh.size()];
    SCOPED_TRACE(macros[i % fresh.size()]);
    EXPECT_EQ(kept[i].ok, want.ok);
    EXPECT_EQ(kept[i].result, want.result);
    EXPECT_EQ(kept[i].error, want.error);
    EXPECT_EQ(kept[i].line, want.line);
    EXPECT_EQ(kept[i].output, want.output);
  }
  Commands twice = freshCommands;
  twice.insert(twice.end(), freshCommands.begin(), freshCommands.end());
  EXPECT_EQ(recorder.commands, twice);
}

// A halted interpreter may keep its halt: the next run gets a new thread.
TEST_F(MacroRunnerTest, AKeptThreadIsNotKeptAfterAHalt) {
  editor::InterpreterThread::Reuse reuse;
  // Thread ids come again once a thread has ended; a count per thread does not.
  std::vector<int> threads;
  auto sink = [&](std::string_view command) {
    // Starts at 0 on every new thread, so a 1 in `threads` marks the first command a thread
    // delivered and a 2 shows that the thread was used again.
    thread_local int commandsOnThisThread = 0;
    threads.push_back(++commandsOnThisThread);
    // The loop may send a few more commands before the halt takes effect, so the checks below
    // count from the end of `threads` for the runs that follow it.
    if (command == "STOP") stop_request::request();
    return 0;
  };
  auto loop = write("loop.tq", "do forever\n  \"STOP\"\nend\n");
  auto once = write("once.tq", "\"ONCE\"\nx = 1\n");
  EXPECT_TRUE(run(once, sink).ok);
  EXPECT_NE(run(loop, sink).error.find("Ctrl-C"), std::string::npos);
  // Without this the request would still stand when the next macro starts.
  stop_request::clear();
  auto after = run(once, sink);
  EXPECT_TRUE(after.ok) << after.error;
  EXPECT_TRUE(run(once, sink).ok);
  ASSERT_GE(threads.size(), 4u);
  EXPECT_EQ(threads[1], 2);                   // the loop's first command, on the thread kept
  EXPECT_EQ(threads[threads.size() - 2], 1);  // after the halt, a new thread
  EXPECT_EQ(threads.back(), 2);
}

}  // namespace
