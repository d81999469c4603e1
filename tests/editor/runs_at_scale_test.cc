// Long runs at the scale they are made for (10^5 lines or commands): a
// playback, a counted playback past the end, a macro's loop, REPEAT n
// MACRO, ALL and REPEAT BLOCK with commands that delete, join, add and
// copy lines, CHANGE ... ALL, and a macro stopped by Ctrl-C. After each
// run, after one UNDO and after one REDO, the text, the cursor, the block
// and the changed flag are what a plain model of the run says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "editor/core/stop_request.hh"
#include "editor/session/session_script.hh"
#include "host/result_codes.hh"
#include "tests/editor/workspace.hh"

namespace {

using test_workspace::Workspace;
using Lines = std::vector<std::string>;

constexpr std::size_t kLines = 100000;

struct Block {
  std::size_t first = 0;
  std::size_t last = 0;
  friend bool operator==(const Block&, const Block&) = default;
};

struct State {
  Lines lines;
  std::size_t line = 0;
  std::size_t column = 0;
  Block block;
  bool changed = false;
};

// What the run should leave, from the state it started from (and, for a
// run the stop ends, how far it got); a cursor of line 0 is not modelled
// (only its round trip is checked).
using Model = std::function<State(const State& start, const State& after)>;

struct RunCase {
  const char* name;
  std::vector<std::string> setup;  // session lines, after the file is open
  std::string run;
  Model model;
  bool stopped = false;  // Ctrl-C stops it, at the 1000th report of its progress
};

std::string numbered(std::size_t i) { return "line " + std::to_string(i); }

Lines fileLines() {
  Lines lines;
  for (std::size_t i = 1; i <= kLines; ++i) lines.push_back(numbered(i));
  return lines;
}

Lines eachWith(const Lines& lines, std::size_t from, const std::string& tail) {
  Lines out = lines;
  for (std::size_t i = from; i < out.size(); ++i) out[i] += tail;
  return out;
}

// Each odd line with the line after it joined to it.
Lines pairsJoined(const Lines& lines) {
  Lines out;
  for (std::size_t i = 0; i < lines.size(); i += 2)
    out.push_back(i + 1 < lines.size() ? lines[i] + " " + lines[i + 1] : lines[i]);
  return out;
}

Lines insertedAfter(const Lines& lines, std::size_t after, const std::vector<std::string>& added) {
  Lines out(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(after));
  out.insert(out.end(), added.begin(), added.end());
  out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(after), lines.end());
  return out;
}

std::vector<std::string> counted(const std::string& text, std::size_t count) {
  std::vector<std::string> out;
  for (std::size_t i = 1; i <= count; ++i) out.push_back(text + std::to_string(i));
  return out;
}

const std::vector<std::string> kRecordAppendAndGoDown = {"command RECORD /s", "key End", "type x", "key Down",
                                                         "command RECORD /h"};
// The UNDO recorded (as Ctrl-Z records it) takes back the y typed after the x, and only that, on every line.
const std::vector<std::string> kRecordAppendUndoAndGoDown = {"command RECORD /s", "key End",  "type x",
                                                             "key Home",          "key End",  "type y",
                                                             "cmdline UNDO",      "key Down", "command RECORD /h"};

class RunsAtScale : public ::testing::TestWithParam<RunCase> {
protected:
  void SetUp() override {
    {
      std::ofstream file("big.txt");
      for (const std::string& line : fileLines()) file << line << '\n';
    }
    std::ofstream("macros/loop.tq") << "do i = 1 to " << kLines << "\n  \"INSERT added\" i\nend\n";
    std::ofstream("macros/one.tq") << "\"INSERT one\"\n";
    std::ofstream("macros/endless.tq") << "do i = 1\n  \"INSERT added\" i\nend\n";
    // An UNDO inside the run takes back the run's last command only, however long it has run.
    std::ofstream("macros/undoing.tq") << "do i = 1 to " << kLines << "\n  \"INSERT added\" i\n  \"INSERT extra\"\n"
                                       << "  \"UNDO\"\nend\n";
    std::ofstream("macros/undolast.tq") << "do i = 1 to " << kLines << "\n  \"INSERT added\" i\nend\n\"UNDO\"\n";
    editor.instance(1);
    editor.select(1);
    run("set TQPATH TARQ_RECORDER_MACROS");
    run("open big.txt");
  }
  void TearDown() override { stop_request::clear(); }

  void run(std::string_view line) { script.runLine(line); }
  int command(const std::string& line) { return editor.runCommand(*editor.current(), line); }
  State state() const {
    auto document = editor.documentNamed("big.txt");
    return {document->lines().strings(),
            document->line(),
            document->column(),
            {document->hasBlock() ? document->blockFirst() : 0, document->hasBlock() ? document->blockLast() : 0},
            document->changed()};
  }
  static void expectState(const State& actual, const State& expected, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(actual.lines.size(), expected.lines.size());
    for (std::size_t i = 0; i < actual.lines.size(); ++i)
      ASSERT_EQ(actual.lines[i], expected.lines[i]) << "line " << i + 1;
    if (expected.line != 0) {
      EXPECT_EQ(actual.line, expected.line);
      EXPECT_EQ(actual.column, expected.column);
    }
    EXPECT_EQ(actual.block, expected.block);
    // Changed exactly when the text is not the file's.
    EXPECT_EQ(actual.changed, actual.lines != fileLines());
  }

  Workspace workspace;
  Editor editor{standardCommands()};
  std::ostringstream output;
  SessionScript script{editor, output};
};

TEST_P(RunsAtScale, OneUndoTakesTheRunBackAndOneRedoDoesItAgain) {
  const RunCase& run = GetParam();
  for (const std::string& line : run.setup) this->run(line);
  editor.takeMessages();
  const State start = state();
  int reports = 0;
  editor.progress().setReporter(
      [&reports, &run](const std::string&) {
        if (++reports == 1000 && run.stopped) stop_request::request();
      },
      [tick = std::chrono::steady_clock::time_point()]() mutable { return tick += std::chrono::seconds(1); });
  const int code = command(run.run);
  editor.progress().setReporter({});
  stop_request::clear();
  const State after = state();
  State expected = run.model(start, after);
  const std::vector<std::string> messages = editor.takeMessages();
  const std::string said = messages.empty() ? "" : messages.back();
  if (run.stopped)
    EXPECT_NE(said.find("Ctrl-C"), std::string::npos) << said;
  else
    EXPECT_EQ(code, result::ok) << said;
  expectState(after, expected, "after the run");
  ASSERT_EQ(command("UNDO"), 0);
  expectState(state(), start, "after one UNDO");
  ASSERT_EQ(command("REDO"), 0);
  expected.line = after.line;
  expected.column = after.column;
  expectState(state(), expected, "after one REDO");
}

State withLines(Lines lines, std::size_t line = 0, std::size_t column = 0, Block block = {}) {
  return {std::move(lines), line, column, block, false};
}

// The lines the endless macro had put in when the stop came: "added 1" up.
std::size_t addedBeforeTheStop(const Lines& lines) {
  std::size_t count = 0;
  while (count + 1 < lines.size() && lines[count + 1] == "added " + std::to_string(count + 1)) ++count;
  return count;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunsAtScale,
    ::testing::Values(
        RunCase{"PlaybackToTheEnd", kRecordAppendAndGoDown, "REPEAT * RECORD /p",
                [](const State& start, const State&) {
                  return withLines(eachWith(start.lines, 1, "x"), kLines, numbered(kLines).size() + 2);
                }},
        RunCase{"CountedPlaybackPastTheEnd", kRecordAppendAndGoDown, "RECORD /p " + std::to_string(kLines + 5),
                [](const State& start, const State&) {
                  return withLines(eachWith(start.lines, 1, "x"), kLines, numbered(kLines).size() + 2);
                }},
        // The block below moves down with its lines.
        RunCase{"MacroLoop",
                {"command GOTO 99999", "command BLOCK MARK", "command BOTTOM", "command BLOCK MARK", "command TOP"},
                "MACRO loop",
                [](const State& start, const State&) {
                  return withLines(insertedAfter(start.lines, 1, counted("added ", kLines)), kLines + 1,
                                   ("added " + std::to_string(kLines)).size() + 1,
                                   {kLines - 1 + kLines, kLines + kLines});
                }},
        RunCase{"RepeatMacro",
                {},
                "REPEAT " + std::to_string(kLines) + " MACRO one",
                [](const State& start, const State&) {
                  return withLines(insertedAfter(start.lines, 1, Lines(kLines, "one")), kLines + 1, 4);
                }},
        RunCase{"AllDeleteLine",
                {},
                "ALL /[05]$/ DELETELINE",
                [](const State& start, const State&) {
                  Lines kept;
                  for (const std::string& line : start.lines)
                    if (line.back() != '0' && line.back() != '5') kept.push_back(line);
                  return withLines(kept);
                }},
        RunCase{"AllJoin",
                {},
                "ALL /./ JOIN",
                [](const State& start, const State&) { return withLines(pairsJoined(start.lines)); }},
        RunCase{"AllInsert",
                {},
                "ALL /./ INSERT new",
                [](const State& start, const State&) {
                  Lines out;
                  for (const std::string& line : start.lines) {
                    out.push_back(line);
                    out.push_back("new");
                  }
                  return withLines(out);
                }},
        RunCase{"AllMacro",
                {},
                "ALL /[05]$/ MACRO one",
                [](const State& start, const State&) {
                  Lines out;
                  for (const std::string& line : start.lines) {
                    out.push_back(line);
                    if (line.back() == '0' || line.back() == '5') out.push_back("one");
                  }
                  return withLines(out);
                }},
        // Every 1 of the lines that hold one, the lines between them as they were.
        RunCase{"ChangeAll",
                {},
                "CHANGE /1/one/ * ALL",
                [](const State& start, const State&) {
                  Lines out = start.lines;
                  for (std::string& line : out)
                    for (std::size_t at = line.find('1'); at != std::string::npos; at = line.find('1', at + 3))
                      line.replace(at, 1, "one");
                  return withLines(out);
                }},
        // The block grows with the copies, but for the last one, after its last line.
        RunCase{"RepeatBlockDuplicate",
                {"command BLOCK MARK", "command BOTTOM", "command BLOCK MARK"},
                "REPEAT BLOCK DUPLICATE",
                [](const State& start, const State&) {
                  Lines out;
                  for (const std::string& line : start.lines) out.insert(out.end(), 2, line);
                  return withLines(out, 2 * kLines, 1, {1, 2 * kLines - 1});
                }},
        RunCase{"RepeatBlockJoin",
                {"command BLOCK MARK", "command BOTTOM", "command BLOCK MARK"},
                "REPEAT BLOCK JOIN",
                [](const State& start, const State&) {
                  return withLines(pairsJoined(start.lines), 0, 0, {1, kLines / 2});
                }},
        RunCase{"PlaybackWithCtrlZ", kRecordAppendUndoAndGoDown, "REPEAT * RECORD /p",
                [](const State& start, const State&) {
                  return withLines(eachWith(start.lines, 1, "x"), kLines, numbered(kLines).size() + 2);
                }},
        RunCase{"MacroUndoingEachLastCommand",
                {},
                "MACRO undoing",
                [](const State& start, const State&) {
                  return withLines(insertedAfter(start.lines, 1, counted("added ", kLines)), kLines + 1,
                                   ("added " + std::to_string(kLines)).size() + 1);
                }},
        RunCase{"MacroUndoAfterItsLongLoop",
                {},
                "MACRO undolast",
                [](const State& start, const State&) {
                  return withLines(insertedAfter(start.lines, 1, counted("added ", kLines - 1)), kLines,
                                   ("added " + std::to_string(kLines - 1)).size() + 1);
                }},
        RunCase{"StoppedMacro",
                {},
                "MACRO endless",
                [](const State& start, const State& after) {
                  // The stop comes after thousands of commands; what they did stays, and no more.
                  const std::size_t added = addedBeforeTheStop(after.lines);
                  EXPECT_GT(added, 10000u);
                  return withLines(insertedAfter(start.lines, 1, counted("added ", added)), added + 1,
                                   ("added " + std::to_string(added)).size() + 1);
                },
                true}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

}  // namespace
