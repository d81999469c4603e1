// The macro writer: record notices in, editor commands out. Each case is a
// table of notices with the editor's answers and the writes expected.
#include <gtest/gtest.h>

#include "host/message_ids.hh"
#include "recorder/key_handler.hh"
#include "tests/module/scripted_editor.hh"

namespace {

// A marker for feed, not a notice: it stands for the point where recording is halted.
constexpr std::pair<int, int> kHalt{-1, -1};
// A character line is started with an opening double quote and single quote. These two commands
// type the matching single quote and then the double quote, which completes the line. The
// semicolon after MULT separates the commands.
const std::string kClose = "call MULT ;primitive insertchar ';primitive insertchar \"";

struct WriterCase {
  const char* name;
  // What the scripted editor answers: key.NNN gives the text of a key, action.N the command behind
  // an action.
  std::map<std::string, std::string> parameters;
  // The second number picks the path. 0 means an action, written as a tqi line. The same number as
  // the code means the key itself. Another number means a primitive reached through a different
  // key. So {310, 5} writes "primitive NOVALUE", while {310, 310} writes a comment with the key's
  // text.
  std::vector<std::pair<int, int>> notices;
  std::vector<std::string> writes;
  // 0 while a character line still lacks its closing quotes, 1 otherwise.
  int lineClosed;
};

class MacroWriter : public ::testing::Test {
protected:
  void SetUp() override {
    editor.parameters["DOCNUM"] = "2";
    controller.openIt();
    editor.log.clear();
  }
  // The character command is shared between recorders and outlives them, so a test that leaves it
  // in replace mode would affect the next one.
  void TearDown() override { resetCharacterCommand(); }

  // What haltRecording does with the writer: close an open line.
  void feed(const std::vector<std::pair<int, int>>& notices, TARQKeyHandler& handler) {
    for (auto [code, second] : notices) {
      if (std::pair(code, second) == kHalt) {
        // An address of 0 with second argument 1 asks only for the closing quotes. It is sent just
        // when a line is open, as a halt after a finished line must write nothing.
        if (handler.lineClosed == 0) handler.writeValue(0, 1);
        continue;
      }
      RecordNotice notice{code, second};
      // The notice is passed as an address in a number and lives only for this round of the loop,
      // so the writer has to finish with it during the call.
      handler.writeValue(reinterpret_cast<unsigned long>(&notice), 0);
    }
  }
  std::vector<std::string> writes() const { return editor.writes(); }
  // INSERTING has to be set before the toggle notice, since the writer reads the mode when it
  // handles code 318. The notice also leaves a line in the log, so compare the writes before
  // calling this.
  void resetCharacterCommand() {
    editor.parameters["INSERTING"] = "ON";
    RecordNotice toggle{318, 318};
    recorder.writeValue(reinterpret_cast<unsigned long>(&toggle), 0);
  }

  LoadedMessages messages;
  ScriptedEditor editor;
  TARQMacroController controller{&messages.library, "1", 0};
  TARQKeyHandler recorder{&messages.library, editor.client->handle(), "1", &controller, 0};
};

TEST_F(MacroWriter, WritesEachCaseCommandForCommand) {
  const std::string comment = messages.text(message::notRecordable);
  const WriterCase cases[] = {
      {"typing, a blank, a primitive, then halt",
       {{"key.097", "a"}, {"key.098", "b"}},
       {{97, 97}, {98, 98}, {32, 32}, {314, 314}, kHalt},
       {"call MULT ;insert \"PRIMITIVE  INSERTCHAR 'a ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT",
        "call PRIMITIVE INSERTCHAR b", "call PRIMITIVE INSERTCHAR ' '", kClose, "call INSERT \"primitive cursorleft\""},
       1},
      {"actions, RECORD actions left out, a line closed by the halt",
       {{"action.500", "SAVE"}, {"action.501", "record /h"}, {"key.120", "x"}},
       {{500, 0}, {501, 0}, {120, 120}, kHalt},
       {"call INSERT \"tqi SAVE\"", "call MULT ;insert \"PRIMITIVE  INSERTCHAR 'x ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT",
        kClose},
       1},
      {"replace mode, then a key without recordable function",
       {{"INSERTING", "OFF"}, {"key.097", "a"}, {"key.310", "PageUp"}},
       {{318, 318}, {97, 97}, {310, 310}},
       {"call INSERT \"primitive toggleinsert\"",
        "call MULT ;insert \"PRIMITIVE  REPLACECHAR 'a ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT", kClose,
        "call INSERT /* " + comment + "PageUp */"},
       1},
      {"the RECORD test takes exactly seven characters, case ignored",
       {{"action.1", "Record /s"}, {"action.2", "RECORD"}, {"action.3", "RECORDS"}, {"action.4", ""}},
       {{1, 0}, {2, 0}, {3, 0}, {4, 0}},
       {"call INSERT \"tqi RECORD\"", "call INSERT \"tqi RECORDS\"", "call INSERT \"tqi \""},
       1},
      {"a blank starts a line ending in a quote and a blank",
       {},
       {{32, 32}},
       {"call MULT ;insert \"PRIMITIVE  INSERTCHAR '  ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT"},
       0},
      {"NOVALUE as a primitive line and as a comment line",
       {{"key.310", "PageUp"}},
       {{310, 5}, {310, 310}},
       {"call INSERT \"primitive NOVALUE\"", "call INSERT /* " + comment + "PageUp */"},
       1},
      {"toggleinsert through another key, unknown codes, keys without binding",
       {},
       {{318, 5}, {400, 7}, {400, 0}},
       {"call INSERT \"tqi \""},
       1},
      {"both newline keys",
       {},
       {{307, 307}, {309, 309}},
       {"call INSERT \"primitive newline\"", "call INSERT \"primitive newline\""},
       1},
      {"a whole line after typing costs two writes, after a line one",
       {{"key.097", "a"}},
       {{97, 97}, {313, 313}, {312, 312}},
       {"call MULT ;insert \"PRIMITIVE  INSERTCHAR 'a ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT", kClose,
        "call INSERT \"primitive beginline\"", "call INSERT \"primitive endline\""},
       1},
      {"two-byte characters; malformed and control bytes are not recorded",
       {},
       {{0xA9C3, 0xA9C3}, {0xBCC3, 0xBCC3}, {0x4141, 0x4141}, {0x0A0D, 0x0A0D}, {0xC3A9, 0xC3A9}, {0x80C1, 0x80C1}},
       {"call MULT ;insert \"PRIMITIVE  INSERTCHAR '\xC3\xA9 ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT",
        "call PRIMITIVE INSERTCHAR '\xC3\xBC'"},
       0},
      {"double quotes are doubled in a line start, an operand and an action",
       {{"key.034", "\""}, {"action.9", "MSG say \"hi\""}},
       {{34, 34}, {34, 34}, {9, 0}},
       {"call MULT ;insert \"PRIMITIVE  INSERTCHAR '\"\" ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT",
        "call PRIMITIVE INSERTCHAR \"\"", kClose, "call INSERT \"tqi MSG say \"\"hi\"\"\""},
       1},
      {"a ; never reaches the MULT command",
       {{"key.059", ";"}},
       {{59, 59}, {59, 59}},
       {"call INSERT \"PRIMITIVE  INSERTCHAR ';", "call PRIMITIVE ENDLINE", "call PRIMITIVE INSERTCHAR ;"},
       0},
      {"comment delimiters in a binding text are broken up",
       {{"key.311", "a*/b/*c"}},
       {{311, 311}},
       {"call INSERT /* " + comment + "a* /b/ *c */"},
       1},
      {"key codes are padded to three digits",
       {{"key.005", "five"}, {"key.045", "-"}, {"key.200", "\xC8"}},
       {{5, 5}, {45, 45}, {200, 200}},
       {"call MULT ;insert \"PRIMITIVE  INSERTCHAR 'five ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT",
        "call PRIMITIVE INSERTCHAR -", "call PRIMITIVE INSERTCHAR \xC8"},
       0},
      {"a character text that reads as a quoted operand is quoted",
       {{"key.001", "'x'"}},
       {{1, 1}, {1, 1}},
       {"call MULT ;insert \"PRIMITIVE  INSERTCHAR ''x' ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT",
        "call PRIMITIVE INSERTCHAR ''x''"},
       0},
      {"a notice at address 0 writes nothing", {}, {{0, 0}}, {}, 1},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.name);
    editor.log.clear();
    for (const auto& [name, value] : c.parameters) editor.parameters[name] = value;
    if (std::string(c.name) == "a notice at address 0 writes nothing") {
      recorder.writeValue(0, 0);
    } else {
      feed(c.notices, recorder);
    }
    EXPECT_EQ(writes(), c.writes);
    EXPECT_EQ(recorder.lineClosed, c.lineClosed);
    if (recorder.lineClosed == 0) recorder.writeValue(0, 1);
    resetCharacterCommand();
    for (const auto& [name, value] : c.parameters) editor.parameters.erase(name);
  }
}

TEST_F(MacroWriter, TheBlankAndTheKeyCodesQueryExactlyTheirParameters) {
  feed({{32, 32}, {5, 5}, {45, 45}, {200, 200}}, recorder);
  // Four notices but three queries: the blank is known without asking the editor.
  EXPECT_EQ(editor.entries("query key."),
            (std::vector<std::string>{"query key.005", "query key.045", "query key.200"}));
}

TEST_F(MacroWriter, AFailedWriteIsReportedAndTheWriterGoesOn) {
  editor.parameters["key.097"] = "a";
  feed({{97, 97}}, recorder);
  // Installed after the line was started, so the first MULT to fail is the closing one, sent when
  // 314 needs a line of its own.
  editor.result = [](const std::string& line) { return line.rfind("MULT", 0) == 0 ? -5 : 0; };
  feed({{314, 314}}, recorder);
  EXPECT_EQ(writes().back(), "call INSERT \"primitive cursorleft\"") << "the insert still goes out";
  EXPECT_EQ(recorder.lineClosed, 1);
  // The controller was built with 0, so its returnCode shows -5 in a message but hands 0 to the
  // writer. The writer therefore counts the line as closed and goes on.
  EXPECT_EQ(recorder.rc, 0) << "rc holds the last send's code through returnCode";
  EXPECT_EQ(editor.entries("call MSG").size(), 1u);
  EXPECT_EQ(editor.entries("call MSG")[0],
            "call MSG (" + messages.text(message::prefix) + "-5) " + messages.text(message::writeFailed));
}

TEST_F(MacroWriter, AFailedClosingCommandAtTheHaltKeepsTheLineOpen) {
  editor.parameters["key.097"] = "a";
  feed({{97, 97}}, recorder);
  // With propagate set the writer sees the failure.
  TARQMacroController strict(&messages.library, "1", 1);
  strict.openIt();
  // Both controller and recorder get 1, so the -5 travels through both of them and the writer can
  // react to it.
  TARQKeyHandler strictRecorder(&messages.library, editor.client->handle(), "1", &strict, 1);
  feed({{97, 97}}, strictRecorder);
  editor.result = [](const std::string& line) { return line.rfind("MULT", 0) == 0 ? -5 : 0; };
  strictRecorder.writeValue(0, 1);
  // The line stays marked as open, so a later halt can send the closing quotes again, as the
  // second call does once the editor accepts them.
  EXPECT_EQ(strictRecorder.lineClosed, 0);
  editor.result = nullptr;
  strictRecorder.writeValue(0, 1);
  EXPECT_EQ(strictRecorder.lineClosed, 1);
  // The fixture's recorder still has the line open that it started at the top of this test.
  recorder.writeValue(0, 1);
}

TEST_F(MacroWriter, TheCharacterCommandIsSharedByEveryRecorderAndFollowsTheInsertMode) {
  TARQMacroController otherController(&messages.library, "3", 0);
  otherController.openIt();
  TARQKeyHandler other(&messages.library, editor.client->handle(), "3", &otherController, 0);
  editor.parameters["key.097"] = "a";
  editor.parameters["INSERTING"] = "OFF";
  // One recorder gets the toggle and the other one types. The typed line must still start with
  // REPLACECHAR.
  feed({{318, 318}}, recorder);
  editor.log.clear();
  feed({{97, 97}}, other);
  EXPECT_EQ(writes()[0], "call MULT ;insert \"PRIMITIVE  REPLACECHAR 'a ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT");
  editor.parameters["INSERTING"] = "ON";
  // The other recorder's line is still open here. The toggle closes it first, and the next
  // character starts a new one in insert mode.
  feed({{318, 318}, {97, 97}}, other);
  EXPECT_EQ(writes().back(), "call MULT ;insert \"PRIMITIVE  INSERTCHAR 'a ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT");
  other.writeValue(0, 1);
}

TEST_F(MacroWriter, LongTypingIsSplitIntoLinesTheInterpreterReadsWhole) {
  editor.parameters["key.097"] = "a";
  std::vector<std::pair<int, int>> typing(10'000, {97, 97});
  feed(typing, recorder);
  auto all = writes();
  auto starts =
      std::count_if(all.begin(), all.end(), [](const std::string& w) { return w.rfind("call MULT ;insert", 0) == 0; });
  EXPECT_EQ(starts, 3) << "a line holds about 4000 characters";
  EXPECT_EQ(std::count(all.begin(), all.end(), kClose), 2);
  EXPECT_EQ(all.size(), 10'000u + 2u);
  recorder.writeValue(0, 1);
}

TEST_F(MacroWriter, ALongActionIsBuiltOverLinesTheInterpreterReadsWhole) {
  // Double quotes double when quoted; the "é"s must not be cut in two.
  std::string action = "INSERT " + std::string(50'000, '"') + std::string(40'000, 'a');
  for (int i = 0; i < 5'000; ++i) action += "\xC3\xA9";
  editor.parameters["action.7"] = action;
  feed({{7, 0}}, recorder);
  auto all = writes();
  ASSERT_EQ(all.size(), 4u);
  std::string built;
  for (std::size_t i = 0; i + 1 < all.size(); ++i) {
    const std::string& line = all[i];
    EXPECT_LT(line.size(), 100'000u);
    std::string head = i == 0 ? "call INSERT tqiAction = \"" : "call INSERT tqiAction = tqiAction || \"";
    ASSERT_EQ(line.rfind(head, 0), 0u) << line.substr(0, 60);
    std::string piece = line.substr(head.size(), line.size() - head.size() - 1);
    EXPECT_NE(static_cast<unsigned char>(piece.front()) & 0xC0, 0x80) << "line " << i;
    for (std::size_t at = 0; at < piece.size(); ++at) {
      built += piece[at];
      if (piece[at] == '"') ++at;  // a doubled quote stands for one
    }
  }
  EXPECT_EQ(built, action);
  EXPECT_EQ(all.back(), "call INSERT \"tqi \"tqiAction");
}

TEST_F(MacroWriter, RecordNotificationsAreConsumedWithOrWithoutAMacroDocument) {
  RecordNotice notice{314, 314};
  IEvent event(editor.client->handle(), event_id::record, reinterpret_cast<EventParameter>(&notice));
  // The answer must be true in all three situations, since false would let the notification travel
  // on to the editor. Only the first, with an open macro document, writes anything.
  EXPECT_TRUE(recorder.record(event));
  EXPECT_EQ(writes().size(), 1u);
  TARQKeyHandler noController(&messages.library, editor.client->handle(), "1", 0);
  EXPECT_TRUE(noController.record(event));
  controller.closeIt();
  editor.log.clear();
  EXPECT_TRUE(recorder.record(event));
  EXPECT_TRUE(writes().empty());
}

// The writer sent every write through its controller unchecked.
TEST_F(MacroWriter, WithoutAControllerNothingIsWrittenAndNothingFails) {
  TARQKeyHandler noController(&messages.library, editor.client->handle(), "1", 0);
  feed({{97, 97}, {314, 314}, {98, 98}, kHalt}, noController);
  RecordNotice typed{120, 120};
  // Set by hand, so the next two calls take the paths for an open line, appending a character and
  // closing, without a controller to write through.
  noController.lineClosed = 0;
  noController.writeValue(reinterpret_cast<unsigned long>(&typed), 0);
  noController.writeValue(0, 1);
  EXPECT_TRUE(writes().empty());
  EXPECT_EQ(noController.rc, 0);
}

// No Insert key is recorded when the mode was set before the recording or
// by SET INSERTING on a command line: each character line follows the mode
// the editor is in when it starts.
TEST_F(MacroWriter, ACharacterLineFollowsTheInsertModeItIsTypedIn) {
  editor.parameters["key.097"] = "a";
  editor.parameters["action.1000"] = "COMMANDLINE SET INSERTING ON";
  editor.parameters["INSERTING"] = "OFF";
  feed({{97, 97}}, recorder);
  editor.parameters["INSERTING"] = "ON";
  feed({{1000, 0}, {97, 97}, kHalt}, recorder);
  EXPECT_EQ(writes(),
            (std::vector<std::string>{
                "call MULT ;insert \"PRIMITIVE  REPLACECHAR 'a ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT", kClose,
                "call INSERT \"tqi COMMANDLINE SET INSERTING ON\"",
                "call MULT ;insert \"PRIMITIVE  INSERTCHAR 'a ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT", kClose}));
}

}  // namespace
