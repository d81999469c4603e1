// A macro of quoted commands and comments runs without the interpreter; the
// interpreter stays the reference, so every case runs both ways and must
// give the same commands, outcome and output.
#include "editor/macros/literal_macro.hh"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/core/stop_request.hh"
#include "editor/macros/interpreter_thread.hh"
#include "editor/macros/macro_runner.hh"
#include "tests/macro_runner/scratch_folder.hh"

namespace {

namespace fs = std::filesystem;
using editor::MacroOutcome;
using editor::MacroRunner;
using Commands = std::vector<std::string>;

// "FAIL n" answers n, "THROW" throws, anything else answers 0.
int answerFor(std::string_view command) {
  if (command == "THROW") throw std::runtime_error("the sink gave up");
  // "FAIL 5" answers 5: the prefix is five characters long, and `std::stoi` reads what follows it.
  if (command.starts_with("FAIL ")) return std::stoi(std::string(command.substr(5)));
  return 0;
}

// What one run did as seen from both sides: the commands the sink received, and the outcome the
// runner gave back.
struct MacroRun {
  Commands commands;
  MacroOutcome outcome;
};

class LiteralMacroTest : public testing::Test {
protected:
  // A request left standing by one test would reach the macro of the next, because it outlives the
  // fixture.
  void TearDown() override { stop_request::clear(); }

  // Writes the source to the same file name each time, so error texts that begin with the path can
  // be compared between the two ways. `direct` goes to the runner's constructor; `onCommand` lets
  // a test act in the middle of a command.
  MacroRun run(const std::string& source, bool direct, const std::function<void(std::string_view)>& onCommand = {}) {
    scratch.write("macro.tq", source);
    MacroRun result;
    auto sink = [&](std::string_view command) {
      // Recorded before the hook and the answer, so a command whose answer throws, such as
      // "THROW", is still in the list.
      result.commands.emplace_back(command);
      if (onCommand) onCommand(command);
      return answerFor(command);
    };
    result.outcome = MacroRunner(direct).runMacroFile(path, sink);
    // The hook may have requested a stop. Cleared here, it cannot end the second of the two runs
    // before its first command.
    stop_request::clear();
    return result;
  }

  // Takes one hook for each way because a stop has to be raised differently under the interpreter.
  // Without hooks, both runs get the same answers from `answerFor`, so a difference can come only
  // from the way the macro was run.
  void expectSameBothWays(const std::string& source, const std::function<void(std::string_view)>& direct = {},
                          const std::function<void(std::string_view)>& interpreted = {}) {
    MacroRun fast = run(source, true, direct);
    MacroRun reference = run(source, false, interpreted);
    EXPECT_EQ(fast.commands, reference.commands);
    EXPECT_EQ(fast.outcome.ok, reference.outcome.ok);
    EXPECT_EQ(fast.outcome.result, reference.outcome.result);
    EXPECT_EQ(fast.outcome.error, reference.outcome.error);
    EXPECT_EQ(fast.outcome.line, reference.outcome.line);
    EXPECT_EQ(fast.outcome.failedRc, reference.outcome.failedRc);
    EXPECT_EQ(fast.outcome.output, reference.outcome.output);
  }

  // Must stay above `path`, which is built from it: members are initialised in the order of their
  // declaration.
  test_scratch::ScratchFolder scratch{"tarq-literal"};
  const std::string path = (scratch.path() / "macro.tq").string();
};

TEST_F(LiteralMacroTest, RecognisedMacrosRunAsTheInterpreterRunsThem) {
  const std::string cases[] = {
      "/* Keystroke macro recorded by tarq */\n\"PRIMITIVE  INSERTCHAR 'say \"\"it's\"\"; /* x */'\"\n"
      "\"primitive newline\"\n\"tqi BLOCK CUT\"\n",
      "\"OK\"\n\"FAIL 5\"; \"FAIL 6\"\n\"OK\"\n",
      "/* a comment\n   over lines */\n \"FAIL 2\"\n",
      "'it''s'\n'FAIL 3'\n\"a\"\"b\"\n",
      "\n  ;; \"A\" /* after */ ;\n\n   \"FAIL 7\"/* tight */\n",
      "\"THROW\"\n\"AFTER\"\n\"FAIL 8\"\n",
      "\"\"\n\"FAIL 1\"",
      "",
      "/* nothing but a comment */\n",
      "\"PRIMITIVE  INSERTCHAR '\xc3\xa9\tx'\"\n",
      "/* it's \"odd */\n\"FAIL 4\"\n",
      // A long action built up in the recorder's variable, as the interpreter builds it.
      "tqiAction = \"BLOCK \"\ntqiAction = tqiAction || 'C''UT'\n\"tqi \"tqiAction\n\"FAIL 2\"\n",
      "tqiAction = tqiAction || \"x\"\n\"tqi \"tqiAction /* unset: its name */\n",
      "tqiAction = \"a\"\ntqiAction = \"b\"\"\"; \"tqi \"tqiAction;\"c\"tqiAction\n",
      "tqiAction = \"" + std::string(40'000, 'x') + "\"\ntqiAction = tqiAction || \"" + std::string(40'000, 'y') +
          "\"\ntqiAction = tqiAction || \"z\"\n\"tqi \"tqiAction\n",
  };
  // The trace is cut to 80 characters because the last source holds more than 80,000.
  for (const std::string& source : cases) {
    SCOPED_TRACE(source.substr(0, 80));
    // A source that is not recognised would be left to the interpreter in both runs, and the
    // comparison below would then hold without testing anything.
    EXPECT_TRUE(editor::literalCommands(source).has_value());
    expectSameBothWays(source);
  }
}

// Whatever is not plainly a lone string is left to the interpreter.
TEST_F(LiteralMacroTest, AnythingElseIsLeftToTheInterpreter) {
  const std::string cases[] = {
      "\"41\"x\n",
      "\"A\" \"B\"\n",
      "'A'\"B\"\n",
      "\"A\"/2\n",
      "\"A\":\n",
      "say \"A\"\n",
      "x = 1\n\"A\"\n",
      "/* a /* nested */ c */\n\"A\"\n",
      "\t\"A\"\n",
      "\"A\",\n\"B\"\n",
      "\"A\"\r\n",
      "\"A\"||\"B\"\n",
      "#!/bin/sh\n\"A\"\n",
      "/* never closed\n",
      "\"never closed\n",
      "\"A\"(1)\n",
      "\"" + std::string(50'000, 'x') + "\"\n",
      "\"A\" /* a comment\n   ending later */\n",
      "/* a comment\nover lines */\"A\"\n",
      // Past the interpreter's clause limit, comments counted.
      "/* " + std::string(100'000, 'x') + " */\n'A'\n",
      "'A' /* " + std::string(100'000, 'x') + " */\n'B'\n",
      "/*\n" + std::string(100'000, 'x') + "\n*/\n'A'\n",
      // The variable in any other form.
      "tqiAction = tqiAction || x\n\"tqi \"tqiAction\n",
      "tqiAction = \"a\" \"b\"\n\"tqi \"tqiAction\n",
      "TQIACTION = \"a\"\n\"tqi \"tqiAction\n",
      "tqiAction = \"a\"\n\"tqi \"tqiActions\n",
      "tqiAction = \"a\"\n\"tqi \" tqiAction\n",
      "tqiAction = \"a\"\nsay tqiAction\n",
  };
  for (const std::string& source : cases) {
    SCOPED_TRACE(source.substr(0, 40));
    EXPECT_FALSE(editor::literalCommands(source).has_value());
    expectSameBothWays(source);
  }
}

// Sources made at random from pieces of the recognised form and pieces just
// outside it: whatever is recognised must run as the interpreter runs it.
TEST_F(LiteralMacroTest, RandomSourcesThatAreRecognisedRunAlike) {
  // The blank and the newline are listed twice so that they are drawn twice as often. The last
  // pieces, such as a lone quote or an unopened comment end, mostly make a source that is not
  // recognised.
  const std::string pieces[] = {
      "\"A\"", "'B'",     "\"FAIL 2\"", "'FAIL 3'",   "\"\"",    "\"q\"\"\"",    " ",  " ",  ";", "\n",
      "\n",    "/* c */", "/* a\nb */", "'/* in */'", "\"a;b\"", "\"\xc3\xa9\"", "/*", "*/", "x", "\t",
      ",",     ":",       "(",          "'",          "\""};
  // A fixed seed with plain remainders, not a library distribution, gives the same 2000 sources on
  // each run, so a failure can be repeated.
  std::mt19937 random(7);
  int recognised = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string source;
    // Joins 2 to 11 pieces; the length is drawn first, then each piece.
    for (int i = 0, n = 2 + static_cast<int>(random() % 10); i < n; ++i) source += pieces[random() % std::size(pieces)];
    if (!editor::literalCommands(source)) continue;
    ++recognised;
    SCOPED_TRACE(source);
    expectSameBothWays(source);
  }
  // Unrecognised sources are skipped above, so without this floor the test would also pass if
  // nothing were recognised.
  EXPECT_GT(recognised, 100);
}

TEST_F(LiteralMacroTest, CommandsCarryTheirValueAndLine) {
  auto commands = editor::literalCommands("/* one\ntwo */\n 'a''b' ; \"c\"\"\"\n\n\"d\"");
  ASSERT_TRUE(commands);
  ASSERT_EQ(commands->size(), 3u);
  EXPECT_EQ((*commands)[0].text, "a'b");
  EXPECT_EQ((*commands)[0].line, 3);
  EXPECT_EQ((*commands)[0].source, "'a''b' ");
  EXPECT_EQ((*commands)[1].source, "\"c\"\"\"");
  EXPECT_EQ((*commands)[1].text, "c\"");
  EXPECT_EQ((*commands)[1].line, 3);
  EXPECT_EQ((*commands)[2].text, "d");
  EXPECT_EQ((*commands)[2].line, 5);
}

// Ctrl-C during a command ends the macro after it. The interpreter is halted
// by a signal its watcher sends; the sink waits for that signal, so the halt
// falls in the same command every time.
TEST_F(LiteralMacroTest, AStopRequestEndsTheRunAfterItsCommandAsTheInterpreterDoes) {
  const int halt = editor::InterpreterThread::haltSignal();
  // Matches the end of the command, so that the case with 300 characters before STOP triggers it
  // too.
  auto stopDirect = [](std::string_view command) {
    if (command.ends_with("STOP")) stop_request::request();
  };
  auto stopInterpreted = [halt](std::string_view command) {
    if (!command.ends_with("STOP")) return;
    sigset_t only, before;
    sigemptyset(&only);
    sigaddset(&only, halt);
    // The signal has to be blocked before the request is made. Otherwise it could arrive at once
    // and go to the handler, and `sigwait` would wait for a signal already spent.
    pthread_sigmask(SIG_BLOCK, &only, &before);
    stop_request::request();
    int arrived = 0;
    sigwait(&only, &arrived);
    // `sigwait` took the signal without running its handler, so the old mask is put back first and
    // the signal is then sent again to this thread.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    pthread_kill(pthread_self(), arrived);  // now to the interpreter's handler
  };
  const std::string cases[] = {
      "/* recorded */\n\"A\"\n\"STOP\"\n\"NOT REACHED\"\n",
      "\"FAIL 3\"; 'STOP' /* trailing */\n\"NOT REACHED\"\n",
      "\"STOP\"\n",
      "\"STOP\";;\n/* after the last */\n",
      "\"STOP\" ; \"NEXT\"\n",
      "\"" + std::string(300, 'x') + "STOP\"\n\"NEXT\"\n",
      "'A';\"NEXT\"\n\"B\" ;\n\"STOP\" /* a */ /* b */  \n\"LAST\"\n",
  };
  for (const std::string& source : cases) {
    SCOPED_TRACE(source);
    expectSameBothWays(source, stopDirect, stopInterpreted);
  }
  // Comparing the two ways would also pass if both ignored the request, so the expected commands
  // are spelled out once.
  MacroRun stopped = run(cases[0], true, stopDirect);
  EXPECT_EQ(stopped.commands, (Commands{"A", "STOP"}));
  EXPECT_NE(stopped.outcome.error.find("Ctrl-C"), std::string::npos) << stopped.outcome.error;
}

}  // namespace
