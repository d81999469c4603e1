// Bad input at the recorder module's entry, in the real editor with the
// real module: parameter strings that are no option, a null slot, call
// types the editor never makes, a record notification without a notice.
// Each gets a clear answer and leaves the user's document as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "editor/session/session_script.hh"
#include "host/message_ids.hh"
#include "host/module_loader.hh"
#include "host/recorder_module.hh"
#include "host/window_services.hh"

namespace fs = std::filesystem;

namespace {

// Gives each test a live editor with instance 1 on home.txt, plus two ways into the recorder
// module: run() goes through the editor's own command handling, call() straight to the exported
// entry function with arguments the editor would not pass. Both reach the same recorder because
// call() hands over the frame's own slot.
class BadInput : public ::testing::Test {
protected:
  void SetUp() override {
    previous = fs::current_path();
    folder = fs::temp_directory_path() / ("tarq-bad-input-" + std::to_string(::getpid()));
    fs::create_directories(folder / "macros");
    std::ofstream(folder / "macros" / "profile.tq") << "/* profile */\n";
    std::ofstream(folder / "home.txt") << "home line\n";
    fs::current_path(folder);
    // TQPATH is given the name of this variable, not a path. Its value is relative, so it resolves
    // only while the test folder is the current one.
    setenv("TARQ_BAD_INPUT_MACROS", "macros", 1);
    editor.instance(1);
    editor.select(1);
    run("set TQPATH TARQ_BAD_INPUT_MACROS");
    run("open home.txt");
  }
  void TearDown() override {
    // Steps out of the folder before deleting it, so the next test does not start in a removed
    // directory.
    fs::current_path(previous);
    fs::remove_all(folder);
  }

  void run(std::string_view line) { script.runLine(line); }
  Frame& frame() { return *editor.findInstance(1); }
  std::vector<std::string> home() const { return editor.documentNamed("home.txt")->lines().strings(); }
  // Collects the pending messages, one per line; tests also call it and ignore the result to drop
  // what earlier steps left.
  std::string messages() {
    std::string all;
    for (const auto& text : editor.takeMessages()) all += text + "\n";
    return all;
  }
  std::string messageText(std::uint32_t number) {
    auto function = reinterpret_cast<const char* (*)(std::uint32_t)>(messagesModule.symbol("tarqMessageText"));
    return function ? function(number) : "";
  }
  std::int32_t call(std::uint16_t type, const char* parameters, bool nullSlot = false) {
    auto entry = reinterpret_cast<LScompCallFunction>(module.symbol(kEntrySymbol));
    return entry(frame().handle(), type, 0, parameters, nullSlot ? nullptr : frame().moduleSlot());
  }

  fs::path previous;
  fs::path folder;
  Editor editor{standardCommands()};
  std::ostringstream output;
  // Built from the editor and the output stream, so both must be declared before it.
  SessionScript script{editor, output};
  host::ModuleHandle module = host::ModuleHandle::load(kRecorderModuleName);
  host::ModuleHandle messagesModule = host::ModuleHandle::load("ZEZIRIRI");
};

TEST_F(BadInput, ParameterStringsThatAreNoOptionGetTheOptionMessage) {
  run("command RECORD /h");  // the load call; the recorder has not started
  const std::string longText(64 * 1024, 'x');
  // The /s comes after three stray bytes, so it must not be taken as the start option.
  const std::string nonUtf8 = "\xff\xfe\x80/s";
  struct Case {
    const char* name;
    const char* parameters;
  };
  const Case cases[] = {{"null", nullptr}, {"empty", ""}, {"64 KiB", longText.c_str()}, {"not UTF-8", nonUtf8.c_str()}};
  // The order matters: the second pass starts the recorder, and the same four strings then draw
  // unknownOption where they drew noRecording.
  for (bool started : {false, true}) {
    if (started) run("command RECORD /s");
    messages();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (started ? " after the start" : " before the first start"));
      // The answer is 0 even for a bad option; the message carries the complaint, unlike the 1
      // given for a null slot or an odd call type.
      EXPECT_EQ(call(call_type::command, c.parameters), 0);
      EXPECT_NE(messages().find(messageText(started ? message::unknownOption : message::noRecording)),
                std::string::npos);
    }
  }
  run("command RECORD /h");
  EXPECT_EQ(home(), std::vector<std::string>{"home line"});
}

TEST_F(BadInput, AnOptionFollowedBy64KiBStillCountsAsTheOption) {
  run("command RECORD /h");
  // 65,538 characters in all; that the a typed next is recorded shows the start took effect.
  const std::string start = "/s" + std::string(64 * 1024, 'y');
  EXPECT_EQ(call(call_type::command, start.c_str()), 0);
  run("type a");
  EXPECT_EQ(call(call_type::command, "/h"), 0);
  auto macro = editor.documentNamed("macros/record1.tq");
  ASSERT_TRUE(macro);
  EXPECT_EQ(macro->lines().size(), 2u) << "the header and the typed line";
}

TEST_F(BadInput, ANullSlotHasNowhereToKeepARecorder) {
  EXPECT_EQ(call(call_type::load, "", true), 1);
  EXPECT_EQ(call(call_type::command, "/s", true), 1);
  // Unload answers 0 where load and command answer 1: without a slot there is no recorder to
  // release.
  EXPECT_EQ(call(call_type::unload, "", true), 0);
  run("type z");
  EXPECT_EQ(home(), std::vector<std::string>{"zhome line"});
  EXPECT_FALSE(editor.documentNamed("macros/record1.tq")) << "nothing was started";
}

TEST_F(BadInput, CallTypesTheEditorNeverMakesAnswerOneAndDoNothing) {
  run("command RECORD /s");
  messages();
  for (std::uint16_t type : {std::uint16_t{0}, std::uint16_t{4}, std::uint16_t{65535}}) {
    SCOPED_TRACE(type);
    // /h would halt the running recording if the call were read as a command, so the q recorded
    // afterwards shows it was not.
    EXPECT_EQ(call(type, "/h"), 1);
  }
  EXPECT_EQ(messages(), "");
  run("type q");
  run("command RECORD /h");
  EXPECT_EQ(home(), std::vector<std::string>{"qhome line"});
  auto macro = editor.documentNamed("macros/record1.tq");
  ASSERT_TRUE(macro);
  EXPECT_EQ(macro->lines().size(), 2u) << "still recording after the odd calls";
}

TEST_F(BadInput, ARecordNotificationWithoutANoticeIsConsumedAndWritesNothing) {
  run("command RECORD /s");
  auto macro = editor.documentNamed("macros/record1.tq");
  ASSERT_TRUE(macro);
  const auto before = macro->lines().strings();
  IWindow* window = IWindow::findWindow(frame().windowHandle());
  ASSERT_TRUE(window);
  // The last argument is where the address of a RecordNotice normally travels; 0 stands for none.
  window->deliver(IEvent(frame().windowHandle(), event_id::record, 0));
  EXPECT_EQ(macro->lines(), before);
  run("type k");
  EXPECT_EQ(macro->lines().size(), before.size() + 1) << "the recorder goes on";
}

}  // namespace
