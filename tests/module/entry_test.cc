// The entry function: call types, option matching, the playback guard,
// creation failures and the unload call.
#include <gtest/gtest.h>

#include "host/message_ids.hh"
#include "host/recorder_module.hh"
#include "recorder/key_handler.hh"
#include "tests/module/scripted_editor.hh"

// Declared by hand with C linkage, so the linker compares the name only. A change to the
// definition's parameters must be repeated here, or the calls would pass wrong arguments
// unnoticed.
extern "C" std::int32_t LScompCall(std::uint32_t, std::uint16_t, std::int32_t, const char*, void**);

namespace {

constexpr std::uint32_t kInstance = 1;

// Drives the recorder through the entry function: load() puts a key handler into slot, run()
// passes a command line to it, and the scripted editor logs the calls and commands that result.
class Entry : public ::testing::Test {
protected:
  // Describes a document with one view. The values are only defaults; a test may replace them
  // before it loads a recorder.
  void SetUp() override {
    editor.parameters["DOCNUM"] = "12";
    editor.parameters["VIEWNUM"] = "1";
    editor.parameters["VIEWLIST"] = "1";
    editor.parameters["NAME"] = "/m/record12.tq";
  }
  void TearDown() override {
    // Unloading does not reset the slot, so a test that unloads the recorder itself must set slot
    // to null, or it would be unloaded a second time here.
    if (slot) LScompCall(kInstance, call_type::unload, 0, "", &slot);
  }
  int load() { return LScompCall(kInstance, call_type::load, 0, "", &slot); }
  int run(const char* parameters) { return LScompCall(kInstance, call_type::command, 0, parameters, &slot); }
  // Null until load() has succeeded; the cast from void* checks nothing.
  TARQKeyHandler* recorder() const { return static_cast<TARQKeyHandler*>(slot); }
  std::vector<std::string> messagesShown() const { return editor.entries("call MSG"); }

  LoadedMessages messages;
  ScriptedEditor editor;
  void* slot = nullptr;
};

TEST_F(Entry, OtherCallTypesDoNothingAndAnswerOne) {
  // "/s" would start a recording in a command call; here it must be ignored along with the type.
  for (std::uint16_t type : {0, 4, 65535}) EXPECT_EQ(LScompCall(kInstance, type, 0, "/s", &slot), 1) << type;
  EXPECT_EQ(slot, nullptr);
  EXPECT_TRUE(editor.log.empty());
}

TEST_F(Entry, OptionsMatchByTheirLengthWithCaseIgnored) {
  struct Case {
    const char* parameters;
    const char* before;  // what runs before the first start
    const char* after;   // and after it
  };
  // Only as many characters as the option has are compared: "/stop" starts a recording because it
  // begins with "/s", and "/inverse2" passes as "/inverse". "/inv" is too short for "/inverse" and
  // matches nothing, and a leading blank is not skipped.
  const Case cases[] = {
      {"/S", "start", "start"},
      {"/start", "start", "start"},
      {"/stop", "start", "start"},
      {"/INVERSE", "inverse", "inverse"},
      {"/inverse2", "inverse", "inverse"},
      {"/inv", "no recording", "unknown option"},
      {"/i", "no recording", "unknown option"},
      {" /s", "no recording", "unknown option"},
      {"", "no recording", "unknown option"},
      {nullptr, "no recording", "unknown option"},
      {"/x", "no recording", "unknown option"},
      {"/p", "no recording", "play"},
      {"/h", "no recording", "halt"},
      {"/c", "no recording", "continue"},
      {"/d", "no recording", "erase"},
      {"/r", "no recording", "rename"},
  };
  ASSERT_EQ(load(), 0);
  // Runs one command line and names its effect from the messages and commands logged. The first
  // test that matches decides, so the order of the branches matters.
  auto outcome = [&](const char* parameters) {
    editor.log.clear();
    int result = run(parameters);
    auto shown = messagesShown();
    std::string what;
    if (!shown.empty() && shown[0] == "call MSG " + messages.text(message::noRecording) &&
        editor.entries("command").empty())
      what = "no recording";
    else if (!shown.empty() && shown[0] == "call MSG " + messages.text(message::unknownOption))
      what = "unknown option";
    else if (!editor.entries("call tq").empty())
      what = "start";
    else if (!editor.entries("command LINEREAD").empty())
      what = "rename";
    else if (!editor.entries("command BLOCK DELETE").empty())
      what = "erase";
    else if (!editor.entries("command SET MENUACTIVE.TK_RECSTART ON").empty())
      what = "halt";
    else if (!editor.entries("command SET MENUACTIVE.TK_RECSTART OFF").empty())
      what = "continue";
    else if (!shown.empty() && shown[0].find(messages.text(message::nothingRecorded)) != std::string::npos)
      what = "play";
    return std::pair(what, result);
  };
  for (const Case& c : cases) {
    auto [what, result] = outcome(c.parameters);
    std::string expected = c.before;
    if (expected == "inverse") expected = "start";  // the inverse command starts a first recording
    EXPECT_EQ(what, expected) << "before the first start: " << (c.parameters ? c.parameters : "(null)");
    EXPECT_EQ(result, 0);
    // A case that started a recording would spoil the "before" column for the next one, so the
    // recorder is halted, unloaded and replaced by a fresh one.
    if (recorder()->started) {
      run("/h");
      void* fresh = nullptr;
      LScompCall(kInstance, call_type::unload, 0, "", &slot);
      LScompCall(kInstance, call_type::load, 0, "", &fresh);
      slot = fresh;
    }
  }
  // From here on a recording exists and is halted, the state the "after" column describes.
  run("/s");
  run("/h");
  for (const Case& c : cases) {
    if (recorder()->recording) run("/h");
    run("/p");  // leaves the recorder halted whatever ran before
    auto [what, result] = outcome(c.parameters);
    std::string expected = c.after;
    if (expected == "inverse") expected = "continue";  // halted after a recording: continue
    EXPECT_EQ(what, expected) << "after the first start: " << (c.parameters ? c.parameters : "(null)");
    EXPECT_EQ(result, 0);
  }
}

TEST_F(Entry, TheInverseCommandStartsThenHaltsAndContinues) {
  load();
  std::vector<int> recording;
  for (int i = 0; i < 5; ++i) {
    run("/inverse");
    recording.push_back(recorder()->recording);
  }
  // The third and fifth commands resume the halted recording and do not start another, hence the
  // single "call tq" below.
  EXPECT_EQ(recording, (std::vector<int>{1, 0, 1, 0, 1}));
  EXPECT_EQ(editor.entries("call tq").size(), 1u) << "only the first one starts";
}

TEST_F(Entry, CommandsDuringAPlaybackAreIgnoredSilently) {
  load();
  run("/s");
  std::vector<int> results;
  // The replayed key is delivered to this window, whose handler sends commands while "/p" is still
  // running. One queued key gives one pass over the five options.
  editor.client = IWindow::create([&](const IEvent&) {
    for (const char* option : {"/s", "/h", "/p", "/x", "/inverse"}) results.push_back(run(option));
    return true;
  });
  // The client window was just replaced, so the recorder has to be pointed at the new handle
  // before keys can reach it.
  recorder()->refreshClientWindow(editor.client->handle());
  recorder()->queue.addToQ(IKeyboardEvent::make(editor.client->handle(), 'a'));
  recorder()->queue.empty = 0;
  run("/h");
  editor.log.clear();
  EXPECT_EQ(run("/p"), 0);
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_TRUE(messagesShown().empty());
  EXPECT_EQ(recorder()->playingBack, 0);
}

TEST_F(Entry, AFailingReplayDoesNotLeaveTheRecorderDeaf) {
  load();
  run("/s");
  // The return type is spelled out because a body that only throws would be deduced as void.
  editor.client = IWindow::create([](const IEvent&) -> bool { throw std::runtime_error("editor failed"); });
  recorder()->refreshClientWindow(editor.client->handle());
  recorder()->queue.addToQ(IKeyboardEvent::make(editor.client->handle(), 'a'));
  EXPECT_THROW(run("/p"), std::runtime_error);
  // The flag must be cleared even when an exception leaves the playback; otherwise later commands
  // would be ignored as if it still ran.
  EXPECT_EQ(recorder()->playingBack, 0);
  editor.log.clear();
  // During a playback "/x" is ignored silently, so the message it brings here shows that commands
  // are heard again.
  run("/x");
  EXPECT_EQ(messagesShown(), (std::vector<std::string>{"call MSG " + messages.text(message::unknownOption)}));
}

TEST_F(Entry, TheUnloadCallHaltsClosesAndKeepsTheSlot) {
  load();
  run("/s");
  void* kept = slot;
  editor.log.clear();
  EXPECT_EQ(LScompCall(kInstance, call_type::unload, 0, "", &slot), 0);
  EXPECT_EQ(slot, kept);
  // Reads the recorder after the unload call, which is expected to halt it and leave the object in
  // place.
  EXPECT_EQ(static_cast<TARQKeyHandler*>(kept)->recording, 0);
  EXPECT_FALSE(editor.entries("command SET MENUACTIVE.TK_RECSTART ON").empty()) << "halted through the halt command";
  EXPECT_FALSE(editor.entries("command QUIT").empty());
  // Keeps TearDown from unloading the same recorder again.
  slot = nullptr;
}

TEST_F(Entry, WithoutARecorderCommandsAnswerOneAndUnloadStillUnloads) {
  // Nothing was loaded, so the slot is still null; the next lines pass no slot at all.
  EXPECT_EQ(run("/s"), 1);
  EXPECT_EQ(LScompCall(kInstance, call_type::command, 0, "/s", nullptr), 1);
  EXPECT_EQ(LScompCall(kInstance, call_type::load, 0, "", nullptr), 1) << "no slot to keep a recorder in";
  EXPECT_EQ(LScompCall(kInstance, call_type::unload, 0, "", nullptr), 0);
}

TEST_F(Entry, CreationFailures) {
  struct Case {
    const char* rule;
    int result;
    bool stored;
    bool withController;
  };
  // A handler that cannot be made fails the load with 1. A controller that cannot be allocated is
  // tolerated: the load answers 0 and the recorder works without one.
  const Case cases[] = {
      {"point 1 throw construct TARQMacroController", 1, false, false},
      {"point 1 throw construct TARQKeyHandler", 1, false, false},
      {"point 1 fail new TARQKeyHandler", 1, false, false},
      {"point 1 fail new TARQMacroController", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    host::faults().clear();
    // A rule that is not accepted would let the case run without its fault, so the test stops
    // there.
    ASSERT_TRUE(host::faults().addRule(c.rule));
    // A marker that is never dereferenced; it tells a slot left alone from one set to null.
    void* before = reinterpret_cast<void*>(0x1);
    void* creationSlot = before;
    editor.log.clear();
    EXPECT_EQ(LScompCall(kInstance, call_type::load, 0, "", &creationSlot), c.result);
    host::faults().clear();
    if (c.result == 1) {
      EXPECT_EQ(messagesShown(), (std::vector<std::string>{"call MSG " + messages.text(message::outOfMemory)}));
      EXPECT_EQ(editor.entries("call GODOC"), (std::vector<std::string>{"call GODOC DOCNUM 12"}));
    }
    if (c.stored) {
      auto* made = static_cast<TARQKeyHandler*>(creationSlot);
      EXPECT_EQ(made->controller, nullptr);
      // Records and plays back without a macro document.
      LScompCall(kInstance, call_type::command, 0, "/s", &creationSlot);
      // Sends a key to the editor's window while recording; it must end up as the one element in
      // the queue.
      editor.client->deliver(IKeyboardEvent::make(editor.client->handle(), 'a'));
      LScompCall(kInstance, call_type::command, 0, "/h", &creationSlot);
      EXPECT_EQ(made->queue.numberOfElements(), 1u);
      EXPECT_TRUE(editor.entries("call tq").empty());
    } else if (std::string(c.rule).find("throw") != std::string::npos) {
      EXPECT_EQ(creationSlot, before) << "a raised failure leaves the slot as it was";
    } else {
      // An allocation that fails without throwing does write the slot, with null.
      EXPECT_EQ(creationSlot, nullptr);
    }
    // The marker must not reach the unload call as if it were a recorder, so null is passed unless
    // one was stored.
    void* unloadSlot = c.stored ? creationSlot : nullptr;
    LScompCall(kInstance, call_type::unload, 0, "", &unloadSlot);
  }
}

}  // namespace

namespace {

TEST_F(Entry, AnEmptyViewListSetsNoMenuItemAndReturnsToTheView) {
  // A list of blanks must be treated like an empty one.
  for (const char* views : {"", "   "}) {
    editor.parameters["VIEWLIST"] = views;
    editor.parameters["VIEWNUM"] = "4";
    // A slot of its own leaves the fixture's slot null, so TearDown has nothing to unload.
    void* fresh = nullptr;
    LScompCall(kInstance, call_type::load, 0, "", &fresh);
    editor.log.clear();
    LScompCall(kInstance, call_type::command, 0, "/s", &fresh);
    EXPECT_TRUE(editor.entries("command SET MENUACTIVE").empty()) << '"' << views << '"';
    EXPECT_EQ(editor.entries("command GOVIEW NOACT"), (std::vector<std::string>{"command GOVIEW NOACT VIEWNUM 4"}));
    LScompCall(kInstance, call_type::unload, 0, "", &fresh);
  }
}

}  // namespace
