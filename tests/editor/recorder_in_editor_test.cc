// The recorder module in the real editor, driven as a user drives it: what
// the macro document holds, which document the user's commands act on, and
// what the module sees while its instance closes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "editor/session/session_script.hh"
#include "tests/editor/workspace.hh"

namespace fs = std::filesystem;

namespace {

using test_workspace::Workspace;

// A line of a recorded macro is a comment or one command between double
// quotes (inner double quotes doubled); a character line also closes the
// single-quoted text it types.
bool wellFormed(std::string_view line) {
  if (line.starts_with("/*")) return line.size() >= 4 && line.ends_with("*/");
  if (line.size() < 2 || line.front() != '"' || line.back() != '"') return false;
  const std::string_view inner = line.substr(1, line.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i)
    if (inner[i] == '"' && (i + 1 == inner.size() || inner[++i] != '"')) return false;
  for (const char* opening : {"PRIMITIVE  INSERTCHAR '", "PRIMITIVE  REPLACECHAR '"})
    if (inner.starts_with(opening)) return inner.size() > std::string(opening).size() && inner.back() == '\'';
  return true;
}

constexpr const char* kMacro = "macros/record1.tq";

class RecorderInEditor : public ::testing::Test {
protected:
  void SetUp() override {
    editor.instance(1);
    editor.select(1);
    run("set TQPATH TARQ_RECORDER_MACROS");
    run("open home.txt");
  }

  void run(std::string_view line) { script.runLine(line); }
  std::shared_ptr<Document> macro() const { return editor.documentNamed(kMacro); }
  std::vector<std::string> lines(const char* name) const { return editor.documentNamed(name)->lines().strings(); }
  static std::vector<std::string> fileLines(const char* name) {
    std::ifstream in(name);
    std::vector<std::string> read;
    for (std::string line; std::getline(in, line);) read.push_back(line);
    return read;
  }
  std::string messages() {
    std::string all;
    for (const auto& text : editor.takeMessages()) all += text + "\n";
    return all;
  }
  // The macro document's lines that are not well formed, skipping the
  // character line a running recording keeps open.
  std::vector<std::string> malformedLines(bool recording) const {
    std::vector<std::string> bad;
    auto document = macro();
    if (!document) return bad;
    for (std::size_t i = 0; i < document->lines().size(); ++i) {
      if (recording && i + 1 == document->line()) continue;
      if (!wellFormed(document->lines()[i])) bad.emplace_back(document->lines()[i]);
    }
    return bad;
  }

  // Saves the macro document and runs it in a scratch document, which is
  // closed again; the home document is current afterwards.
  void expectSavedMacroRuns() {
    run("command GODOC DOCNUM " + std::to_string(macro()->number()));
    run("command SAVE");
    run("open scratch.txt");
    messages();
    EXPECT_EQ(editor.runCommand(*editor.current(), std::string("MACRO ") + kMacro), 0) << messages();
    run("command QQUIT");
    run("command GODOC DOCNUM 1");
  }

  Workspace workspace;
  Editor editor{standardCommands()};
  std::ostringstream output;
  SessionScript script{editor, output};
};

TEST(RecordedLine, TheWellFormedTestTellsCompleteLinesFromBrokenOnes) {
  const std::pair<const char*, bool> cases[] = {
      {"/* Keystroke macro recorded by tarq */", true},
      {"\"PRIMITIVE  INSERTCHAR 'ab'\"", true},
      {"\"PRIMITIVE  REPLACECHAR 'say \"\"hi\"\"'\"", true},
      {"\"primitive cursorleft\"", true},
      {"\"PRIMITIVE  INSERTCHAR 'ab", false},
      {"\"PRIMITIVE  INSERTCHAR 'ab\"", false},
      {"\"tqi MSG \"x\"", false},
      {"/* open", false},
  };
  for (auto [line, expected] : cases) EXPECT_EQ(wellFormed(line), expected) << line;
}

// A start while a character line was open reopened the same document (its
// QUIT refused) and forgot the line, so the saved macro stopped with a
// syntax error. Whatever order start, continue, erase, halt, saves and
// refused QUITs come in, every line is complete and the macro runs.
TEST_F(RecorderInEditor, NoInterleavingOfRecorderCommandsLeavesALineOpen) {
  const std::vector<std::string> first = {"type ab", "command RECORD /s", "type cd", "command RECORD /h"};
  const std::vector<std::string> steps = {
      "type x",
      "type  ",
      "key Left",
      "key Enter",
      "command RECORD /s",
      "command RECORD /c",
      "command RECORD /h",
      "command RECORD /d",
      "save macro",
      "command RECORD /inverse",
  };
  // A start over the lines of an earlier recording erases them.
  run("set RECORDOLDER ERASE");
  for (unsigned seed = 0; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    run("command RECORD /s");
    bool recording = true;
    std::vector<std::string> done;
    std::mt19937 random(seed);
    std::vector<std::string> sequence = seed == 0 ? first : std::vector<std::string>{};
    while (seed != 0 && sequence.size() < 60) sequence.push_back(steps[random() % steps.size()]);
    for (const std::string& step : sequence) {
      done.push_back(step);
      if (step == "save macro") {
        run(std::string("command GODOC DOCNUM ") + std::to_string(macro()->number()));
        run("command SAVE");
        run("command GODOC DOCNUM 1");
      } else {
        run(step);
      }
      if (step == "command RECORD /s" || step == "command RECORD /c") recording = true;
      if (step == "command RECORD /h") recording = false;
      if (step == "command RECORD /inverse") recording = !recording;
      ASSERT_EQ(malformedLines(recording), std::vector<std::string>{}) << "after: " << testing::PrintToString(done);
    }
    if (recording) run("command RECORD /h");
    ASSERT_EQ(malformedLines(false), std::vector<std::string>{}) << "after: " << testing::PrintToString(done);

    // The saved macro runs to its end in a document of its own.
    expectSavedMacroRuns();
  }
}

// The erase marked the whole document as a block, but marking extends a
// block the user had marked, so part of the recording stayed and a second
// header followed it.
TEST_F(RecorderInEditor, EraseLeavesOnlyTheHeaderWhateverBlockTheUserMarked) {
  run("command RECORD /s");
  run("type ab");
  run("key Enter");
  run("type cd");
  run("key Enter");
  run("command RECORD /h");
  const std::string header(macro()->lines().front());
  ASSERT_EQ(macro()->lines().size(), 5u);
  const std::string goMacro = "command GODOC DOCNUM " + std::to_string(macro()->number());
  for (int markedLine : {1, 3, 5}) {
    SCOPED_TRACE("block marked at line " + std::to_string(markedLine));
    run(goMacro);
    run("command TOP");
    for (int i = 1; i < markedLine; ++i) run("command PRIMITIVE CURSORDOWN");
    run("command BLOCK MARK");
    run("command GODOC DOCNUM 1");
    run("command RECORD /d");
    EXPECT_EQ(macro()->lines(), std::vector<std::string>{header});
    EXPECT_FALSE(macro()->hasBlock());
    run("command RECORD /c");
    run("type ef");
    run("key Enter");
    run("type gh");
    run("command RECORD /h");
    ASSERT_EQ(macro()->lines().size(), 4u);
  }
}

}  // namespace

// A long playback happens inside the module's one call; the editor counts
// the replayed events as they come back and reports them, with no total,
// once the playback has lasted half a second. The clock moves 50 ms each
// time it is read, however fast the machine is.
TEST_F(RecorderInEditor, ALongPlaybackReportsTheKeysReplayedSoFar) {
  std::ofstream("macros/wait.tq") << "/* a step of the playback */\nnop\n";
  run("command RECORD /s");
  for (int i = 0; i < 250; ++i) run("cmdline MACRO wait");
  ASSERT_EQ(messages(), "");
  run("command RECORD /h");
  std::vector<std::string> reports;
  std::chrono::steady_clock::time_point now{};
  editor.progress().setReporter([&](const std::string& text) { reports.push_back(text); },
                                [&now] { return now += std::chrono::milliseconds(50); });
  run("command RECORD /p");
  // A replayed macro whose interpreter is slow in real time (a loaded
  // machine, a sanitizer build) reports its own wait too: only the
  // playback's reports are this test's.
  std::erase_if(reports, [](const std::string& report) { return report.starts_with("macro wait: "); });
  ASSERT_FALSE(reports.empty()) << messages();
  for (const std::string& report : reports) {
    EXPECT_TRUE(report.starts_with("playback: key ")) << report;
    EXPECT_EQ(report.find(" of "), std::string::npos) << report;
  }
  EXPECT_NE(reports.front(), reports.back());
}

namespace {

// Random recordings of typing, moves, blocks, searches that fail and
// command lines, each saved and run in turn without and with the
// interpreter on copies of one document: the documents, cursors, results
// and messages must be the same.
TEST_F(RecorderInEditor, ARecordedMacroDoesTheSameWithoutTheInterpreter) {
  std::ofstream("start.txt") << "alpha beta\ngamma, delta\n\"quoted\" it's\nlast line\n";
  const std::vector<std::string> steps = {
      "type ab",
      "type say \"hi\"; /* x */",
      "type 'q''",
      "type  ",
      "key Enter",
      "key Left",
      "key Right",
      "key Home",
      "key End",
      "key Backspace",
      "key Up",
      "key Down",
      "key Delete",
      "key Insert",
      "key F8",
      "cmdline LOCATE /delta/",
      "cmdline LOCATE /absent/",
      "cmdline BLOCK MARK",
      "cmdline BLOCK COPY",
      "cmdline BLOCK PASTE",
  };
  int changedText = 0, failed = 0;  // so that the comparison is not of nothing
  const unsigned seeds = 40;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    run("command RECORD /s");
    std::vector<std::string> done;
    for (int i = 0; i < 24; ++i) {
      done.push_back(steps[random() % steps.size()]);
      run(done.back());
    }
    run("command RECORD /h");
    run(std::string("command GODOC DOCNUM ") + std::to_string(macro()->number()));
    run("command SAVE");
    messages();

    struct Outcome {
      std::vector<std::string> lines;
      std::size_t line, column;
      int result;
      std::string messages;
      std::vector<std::string> linesAfterUndo;  // the macro's run is one undo step either way
    };
    const Clipboard clipboard = editor.clipboard();  // both runs paste what the recording left
    auto runMacro = [&](const char* name, const char* fast) {
      editor.clipboard() = clipboard;
      fs::copy_file("start.txt", name, fs::copy_options::overwrite_existing);
      run(std::string("open ") + name);
      run(std::string("command SET MACROFAST ") + fast);
      int result = editor.runCommand(*editor.current(), std::string("MACRO ") + kMacro);
      auto document = editor.documentNamed(name);
      Outcome outcome{document->lines().strings(), document->line(), document->column(), result, messages(), {}};
      run("command UNDO");
      outcome.linesAfterUndo = document->lines().strings();
      messages();
      run("command QQUIT");
      return outcome;
    };
    Outcome direct = runMacro("direct.txt", "ON");
    Outcome interpreted = runMacro("interpreted.txt", "OFF");
    EXPECT_EQ(direct.lines, interpreted.lines) << testing::PrintToString(done);
    EXPECT_EQ(direct.line, interpreted.line);
    EXPECT_EQ(direct.column, interpreted.column);
    EXPECT_EQ(direct.result, interpreted.result);
    EXPECT_EQ(direct.messages, interpreted.messages);
    EXPECT_EQ(direct.linesAfterUndo, interpreted.linesAfterUndo);
    changedText += direct.lines.size() != 4 || direct.lines[0] != "alpha beta";
    failed += direct.result != 0;
    run("command GODOC DOCNUM 1");
    run("command RECORD /d");  // the next recording starts afresh
  }
  EXPECT_GT(changedText, seeds / 2);
  EXPECT_GT(failed, 0);
  EXPECT_LT(failed, seeds);
}

}  // namespace

// The macro document's cursor is the document's: the user (or another
// instance) may move it during a recording. The writer appended where it
// believed the cursor was, which broke the header line and left a
// character line open.
TEST_F(RecorderInEditor, MovingTheMacroDocumentsCursorDoesNotChangeWhatIsWritten) {
  struct Case {
    const char* name;
    std::vector<std::string> moveCursor;
    const char* thenDo;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"Up in the macro document, then typing",
       {"command GODOC DOCNUM 2", "key Up", "command GODOC DOCNUM 1"},
       "type c",
       {"\"PRIMITIVE  INSERTCHAR 'ab'\"", "\"primitive cursorup\"", "\"PRIMITIVE  INSERTCHAR 'c'\""}},
      {"TOP from a second instance, then a command line",
       {"instance 2", "command GODOC DOCNUM 2", "command TOP", "instance 1"},
       "cmdline INSERT z",
       {"\"PRIMITIVE  INSERTCHAR 'ab'\"", "\"tqi COMMANDLINE INSERT z\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run("command RECORD /s");
    const std::string header(macro()->lines().front());
    run("type ab");
    for (const std::string& line : c.moveCursor) run(line);
    run(c.thenDo);
    run("command RECORD /h");
    std::vector<std::string> expected{header};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(macro()->lines(), expected);

    expectSavedMacroRuns();
    fs::remove(kMacro);
  }
}

// Keys the editor refused changed nothing, so they are not in the macro: a
// run of it on a document that is not read-only would do what they did not.
TEST_F(RecorderInEditor, KeysTheEditorRefusedAreNotRecorded) {
  run("command RECORD /s");
  run("command SET READONLY ON");
  run("type q");
  run("key Delete");
  run("key C-K");
  run("command SET READONLY OFF");
  run("type r");
  run("command RECORD /h");
  EXPECT_EQ(lines("home.txt"), std::vector<std::string>{"rhome line"});
  ASSERT_EQ(macro()->lines().size(), 2u);
  EXPECT_EQ(macro()->lines()[1], "\"PRIMITIVE  INSERTCHAR 'r'\"");
}

// A start over an earlier recording the macro document holds (a file saved
// yesterday, or unsaved lines of the last start): with nobody to ask the
// new recording follows it, as it always did; the setting or the person
// asked adds to it, erases it, keeps it under a free name or cancels the
// start, which answers 1 and leaves the macro as it was.
TEST_F(RecorderInEditor, AStartOverAnEarlierRecordingAddsErasesKeepsOrCancelsAsTheUserSays) {
  const std::string header = "/* Keystroke macro recorded by tarq */";
  const std::string yesterday = "\"PRIMITIVE  INSERTCHAR 'old'\"";
  const std::string today = "\"PRIMITIVE  INSERTCHAR 'new'\"";
  struct Case {
    const char* name;
    std::vector<std::string> choose;  // session lines before the start
    int result;
    std::vector<std::string> macro;
    std::vector<std::string> kept;  // what macros/record1-1.tq holds afterwards; empty: no such file
  };
  const Case cases[] = {
      {"nobody to ask", {}, 0, {header, yesterday, today}, {}},
      {"append by the setting", {"set RECORDOLDER APPEND"}, 0, {header, yesterday, today}, {}},
      {"erase by the setting", {"set RECORDOLDER ERASE"}, 0, {header, today}, {}},
      {"keep by the setting", {"set RECORDOLDER KEEP"}, 0, {header, today}, {header, yesterday}},
      {"cancel by the setting", {"set RECORDOLDER CANCEL"}, 1, {header, yesterday}, {}},
      {"A to the question", {"set RECORDOLDER ASK", "answer a"}, 0, {header, yesterday, today}, {}},
      {"E to the question", {"set RECORDOLDER ASK", "answer E"}, 0, {header, today}, {}},
      {"K to the question", {"set RECORDOLDER ASK", "answer K"}, 0, {header, today}, {header, yesterday}},
      {"Escape to the question", {"set RECORDOLDER ASK", "answer E ESC"}, 1, {header, yesterday}, {}},
      {"nobody answers the question", {"set RECORDOLDER ASK"}, 0, {header, yesterday, today}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(kMacro) << header << "\n" << yesterday << "\n";
    for (const std::string& line : c.choose) run(line);
    run("command RECORD /s");
    output.str("");
    run("show result");
    EXPECT_EQ(output.str(), "result " + std::to_string(c.result) + "\n");
    messages();
    run("type new");
    run("command RECORD /h");
    // A cancelled start closes the macro document it opened.
    EXPECT_EQ(macro() ? macro()->lines().strings() : fileLines(kMacro), c.macro);
    if (c.kept.empty()) {
      EXPECT_FALSE(fs::exists("macros/record1-1.tq"));
    } else {
      EXPECT_EQ(fileLines("macros/record1-1.tq"), c.kept);
    }
    if (macro()) {
      run("command GODOC DOCNUM " + std::to_string(macro()->number()));
      run("command QQUIT");
      run("command GODOC DOCNUM 1");
    }
    fs::remove("macros/record1-1.tq");
  }
}
