// STEP: a macro run a command at a time and a playback a replayed key at a
// time, answered by a stand-in for the terminal: what it is shown before
// each step, what each answer does, and that the whole stepped run is one
// undo step whether it ran to its end or was stopped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/commands/standard_commands.hh"
#include "editor/commands/step_command.hh"
#include "editor/core/editor.hh"
#include "editor/macros/sandbox.hh"
#include "editor/session/session_script.hh"
#include "editor/text/utf8.hh"
#include "host/result_codes.hh"
#include "tests/editor/workspace.hh"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
using Kind = StepAnswer::Kind;

StepAnswer edited(std::string command) { return {Kind::run, std::move(command)}; }

class StepCommand : public ::testing::Test {
protected:
  void SetUp() override {
    editor.instance(1);
    editor.select(1);
    run("set TQPATH TARQ_RECORDER_MACROS");
    run("open home.txt");
    editor.stepping().setAsker([this](Frame&, const StepPoint& point) {
      shown.push_back(point);
      if (answers.empty()) return StepAnswer{Kind::stop, {}};
      StepAnswer answer = answers.front();
      answers.pop_front();
      return answer;
    });
    editor.takeMessages();
  }

  void run(std::string_view line) { script.runLine(line); }
  int command(const std::string& line) { return editor.runCommand(*editor.current(), line); }
  Lines lines() { return editor.currentDocument(*editor.current())->lines().strings(); }
  static void writeMacro(const std::string& name, const std::string& text) {
    std::ofstream(fs::path("macros") / name, std::ios::binary) << text;
  }
  // The macro folder is trusted: its macros' interpreter runs in the editor.
  static void trustTheMacros() {
    fs::create_directories("config/tarq");
    std::ofstream("config/tarq/trusted") << fs::absolute("macros").string() << "\n";
    fs::permissions("config/tarq/trusted", fs::perms(0600));
  }
  Lines whatWasShown() const {
    Lines what;
    for (const auto& point : shown) what.push_back(point.what);
    return what;
  }
  std::string messages() {
    std::string all;
    for (const auto& text : editor.takeMessages()) all += text + "\n";
    return all;
  }

  test_workspace::Workspace workspace;
  Editor editor{standardCommands()};
  std::ostringstream output;
  SessionScript script{editor, output};
  std::deque<StepAnswer> answers;
  std::vector<StepPoint> shown;
};

TEST_F(StepCommand, EachAnswerRunsSkipsEditsOrStopsTheCommandAndOneUndoTakesTheRunBack) {
  writeMacro("four.tq", "/* four */\n'INSERT a'\n'INSERT b'\n'INSERT c'\n'INSERT d'\n");
  struct Case {
    const char* what;
    std::vector<StepAnswer> answers;
    Lines after;
    std::size_t asked;
    int result;
  };
  const Case cases[] = {
      {"every one run", {{}, {}, {}, {}}, {"home line", "a", "b", "c", "d"}, 4, result::ok},
      {"one skipped, one edited",
       {{}, {Kind::skip, {}}, edited("INSERT C!"), {}},
       {"home line", "a", "C!", "d"},
       4,
       result::ok},
      {"the rest run without asking",
       {{Kind::skip, {}}, {Kind::rest, {}}},
       {"home line", "b", "c", "d"},
       2,
       result::ok},
      {"stopped at the third", {{}, {}, {Kind::stop, {}}}, {"home line", "a", "b"}, 3, result::stopped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answers.assign(c.answers.begin(), c.answers.end());
    shown.clear();
    EXPECT_EQ(command("STEP MACRO four"), c.result) << messages();
    EXPECT_EQ(lines(), c.after);
    ASSERT_EQ(shown.size(), c.asked);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].run, "macro four");
      EXPECT_EQ(shown[i].number, static_cast<long long>(i + 1));
      EXPECT_EQ(shown[i].line, static_cast<int>(i + 2));  // the header comment is line 1
      EXPECT_TRUE(shown[i].editable);
      EXPECT_NE(shown[i].source.find("'INSERT c'"), std::string_view::npos);
    }
    const std::string said = messages();
    EXPECT_NE(said.find(c.result == result::stopped ? "stopped where you asked" : "ran to its end"), std::string::npos)
        << said;
    EXPECT_EQ(command("UNDO"), 0);
    EXPECT_EQ(lines(), Lines{"home line"});
  }
  // A stop is the user's answer: the next command is not taken as stopped.
  EXPECT_EQ(command("REPEAT 2 INSERT z"), 0);
}

// Trusted, the interpreter runs in the editor's process; nobody trusted
// it, in a sandboxed child whose commands come back over a socket. Either
// way the editor asks before each command it is sent, the loop's too.
TEST_F(StepCommand, AnInterpretedMacroIsAskedAboutEachCommandItSendsSandboxedOrNot) {
  writeMacro("loop.tq", "/* loop */\ndo i = 1 to 3\n  'INSERT line' i\nend\n'INSERT after'\n");
  for (bool trusted : {true, false}) {
    SCOPED_TRACE(trusted ? "trusted" : "sandboxed");
    if (trusted) {
      trustTheMacros();
    } else {
      fs::remove("config/tarq/trusted");
      if (auto why = editor::sandbox::whyUnavailable(editor::sandbox::kernelFeatures())) {
        std::cout << "sandboxed case skipped: " << *why << "\n";
        continue;
      }
    }
    answers = {{}, {Kind::skip, {}}, edited("INSERT three"), {Kind::stop, {}}};
    shown.clear();
    EXPECT_EQ(command("STEP MACRO loop"), result::stopped) << messages();
    EXPECT_EQ(lines(), (Lines{"home line", "line 1", "three"}));
    EXPECT_EQ(whatWasShown(), (Lines{"INSERT line 1", "INSERT line 2", "INSERT line 3", "INSERT after"}));
    messages();
    EXPECT_EQ(command("UNDO"), 0);
    EXPECT_EQ(lines(), Lines{"home line"});

    // The interpreter tells the line of a command only when the macro traces.
    answers = {{}, {}, {}};
    shown.clear();
    writeMacro("traced.tq", "/* traced */\ntrace c\ndo i = 1 to 2\n  'INSERT line' i\nend\n'INSERT after'\n");
    EXPECT_EQ(command("STEP MACRO traced"), result::ok) << messages();
    std::vector<int> linesShown;
    for (const auto& point : shown) linesShown.push_back(point.line);
    EXPECT_EQ(linesShown, (std::vector<int>{4, 4, 6}));
    EXPECT_EQ(command("UNDO"), 0);
  }
}

TEST_F(StepCommand, AMacroAStepRunsIsOneStepAndItsOwnCommandsAreNotAsked) {
  writeMacro("inner.tq", "'INSERT x'\n'INSERT y'\n");
  writeMacro("outer.tq", "'MACRO inner'\n'INSERT after'\n");
  answers = {{}, {}};
  EXPECT_EQ(command("STEP MACRO outer"), result::ok) << messages();
  EXPECT_EQ(whatWasShown(), (Lines{"MACRO inner", "INSERT after"}));
  EXPECT_EQ(lines(), (Lines{"home line", "x", "y", "after"}));
}

TEST_F(StepCommand, WithNobodyToAskOrAMalformedLineStepRefusesAndRunsNothing) {
  writeMacro("one.tq", "'INSERT never'\n");
  const std::pair<const char*, int> malformed[] = {
      {"STEP", result::malformed},
      {"STEP MACRO", result::malformed},
      {"STEP PLAYBACK now", result::malformed},
      {"STEP one", result::malformed},
  };
  for (auto [line, code] : malformed) EXPECT_EQ(command(line), code) << line;
  editor.stepping().setAsker(nullptr);
  EXPECT_EQ(command("STEP MACRO one"), result::refused);
  EXPECT_EQ(command("STEP PLAYBACK"), result::refused);
  EXPECT_NE(messages().find("nobody is at a terminal to answer"), std::string::npos);
  EXPECT_EQ(lines(), Lines{"home line"});
}

TEST_F(StepCommand, APlaybackIsAskedAboutEachReplayedKeyInTheUsersWords) {
  // With nothing recorded nothing is asked, and the recorder's message is the last word.
  command("STEP PLAYBACK");
  EXPECT_TRUE(shown.empty());
  auto said = editor.takeMessages();
  ASSERT_FALSE(said.empty());
  EXPECT_FALSE(said.back().starts_with("STEP:")) << said.back();

  run("command RECORD /s");
  run("type ab");
  run("key Backspace");
  run("cmdline INSERT c");
  run("command RECORD /h");
  run("command GODOC DOCNUM 1");  // halting leaves the macro document current
  ASSERT_EQ(lines(), (Lines{"ahome line", "c"}));
  messages();

  answers = {{}, {Kind::skip, {}}, {}, {}};
  EXPECT_EQ(command("STEP PLAYBACK"), result::ok) << messages();
  EXPECT_EQ(whatWasShown(), (Lines{"the key a", "the key b", "Backspace", "the command line INSERT c"}));
  for (const auto& point : shown) EXPECT_FALSE(point.editable);
  // b skipped, so Backspace took the a back.
  EXPECT_EQ(lines(), (Lines{"ahome line", "c", "c"}));
  EXPECT_EQ(command("UNDO"), 0);
  EXPECT_EQ(lines(), (Lines{"ahome line", "c"}));

  // Stopped after the first key: the rest is not played, and the recording
  // is whole for the next playback.
  answers = {{}, {Kind::stop, {}}};
  shown.clear();
  EXPECT_EQ(command("STEP PLAYBACK"), result::stopped);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(lines(), (Lines{"ahome line", "ca"}));
  EXPECT_EQ(command("UNDO"), 0);
  EXPECT_EQ(command("RECORD /p"), 0) << messages();
  EXPECT_EQ(lines(), (Lines{"ahome line", "ca", "c"}));
}

TEST(ReplayedEvent, IsNamedAsTheUserKnowsIt) {
  Editor editor{standardCommands()};
  Frame& frame = editor.instance(1);
  const WindowHandle window = frame.windowHandle();
  const std::uint32_t entered = 0;  // no command line has this number
  const std::pair<IEvent, const char*> cases[] = {
      {IKeyboardEvent::make(window, 'a', 'a'), "the key a"},
      {IKeyboardEvent::make(window, ' ', ' '), "the key Space"},
      {IKeyboardEvent::make(window, keycode::longCharacter, utf8::pack("\u20AC")), "the key \u20AC"},
      {IKeyboardEvent::make(window, keycode::backspace), "Backspace"},
      {IKeyboardEvent::make(window, keycode::ctrlK), "C-K"},
      {IKeyboardEvent::make(window, keycode::commandLine, entered), "the command line (unknown)"},
      {IKeyboardEvent(window, event_id::key, keycode::click, EventParameter{3} << 32 | 5), "Click at line 3, column 5"},
      {ICommandEvent::make(window, MenuItems::commandId(2), ICommandEvent::menu), "the menu item Play back"},
      {IEvent(window, event_id::refused), ""},
  };
  for (const auto& [event, named] : cases) EXPECT_EQ(describeReplayedEvent(editor, event), named);
}

// Stepped at the scale a macro is made for: 10^5 commands, each asked
// about, a third skipped and a fifth edited; then the same stopped half
// way. After each, one UNDO and one REDO, the text and the changed flag
// are what a plain model of the answers says.
TEST_F(StepCommand, TenToTheFiveStepsAnsweredOneByOneAndStoppedHalfWayUndoAndRedoAsOneStep) {
  constexpr int kCommands = 100000;
  {
    std::ofstream macro(fs::path("macros") / "many.tq", std::ios::binary);
    macro << "/* many */\n";
    for (int i = 1; i <= kCommands; ++i) macro << "'INSERT " << i << "'\n";
  }
  auto answerFor = [](long long step) -> StepAnswer {
    if (step % 3 == 0) return {Kind::skip, {}};
    if (step % 5 == 0) return edited("INSERT edited " + std::to_string(step));
    return {};
  };
  for (long long stopAt : {0LL, kCommands / 2LL}) {
    SCOPED_TRACE(stopAt ? "stopped half way" : "every step answered");
    Lines model{"home line"};
    for (long long step = 1; step <= kCommands && step != stopAt; ++step) {
      StepAnswer answer = answerFor(step);
      if (answer.kind == Kind::skip) continue;
      model.push_back(answer.edited.empty() ? std::to_string(step) : "edited " + std::to_string(step));
    }
    long long asked = 0;
    editor.stepping().setAsker([&](Frame&, const StepPoint& point) {
      ++asked;
      EXPECT_EQ(point.line, static_cast<int>(point.number) + 1);
      return point.number == stopAt ? StepAnswer{Kind::stop, {}} : answerFor(point.number);
    });
    auto document = editor.currentDocument(*editor.current());
    const bool changedBefore = document->changed();
    EXPECT_EQ(command("STEP MACRO many"), stopAt ? result::stopped : result::ok);
    EXPECT_EQ(asked, stopAt ? stopAt : kCommands);
    EXPECT_EQ(lines(), model);
    EXPECT_TRUE(document->changed());
    EXPECT_EQ(command("UNDO"), 0);
    EXPECT_EQ(lines(), Lines{"home line"});
    EXPECT_EQ(document->changed(), changedBefore);
    EXPECT_EQ(command("REDO"), 0);
    EXPECT_EQ(lines(), model);
    EXPECT_EQ(command("UNDO"), 0);
    messages();
  }
}

}  // namespace
