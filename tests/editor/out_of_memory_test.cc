// Running out of memory in the middle of a user action takes back what the
// action had changed, says so, and leaves the editor working.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "host/instrumentation.hh"
#include "host/result_codes.hh"

namespace {

struct Case {
  const char* name;
  std::function<int(Editor&, Frame&, std::string_view)> act;
};

const Case kCases[] = {
    {"a command run", [](Editor& e, Frame& f, std::string_view line) { return e.runCommand(f, line); }},
    {"a command line entered", [](Editor& e, Frame& f, std::string_view line) { return e.enterCommand(f, line); }},
};

bool saysUndone(const std::vector<std::string>& messages) {
  for (const std::string& text : messages)
    if (text.starts_with("out of memory: the command MULT") && text.ends_with("was undone")) return true;
  return false;
}

}  // namespace

TEST(OutOfMemory, AnActionThatRunsOutIsUndoneAndTheEditorGoesOn) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Editor editor(standardCommands());
    Frame& frame = editor.instance(1);
    editor.newDocument(frame);
    ASSERT_EQ(editor.runCommand(frame, "INSERT kept"), result::ok);
    auto document = editor.currentDocument(frame);
    const std::vector<std::string> before = document->lines().strings();
    editor.takeMessages();

    // The third command line of the action (MULT, INSERT a, INSERT b) fails
    // to allocate, after the first INSERT changed the document.
    ASSERT_TRUE(host::faults().addRule("point 3 throw allocate in command"));
    int code = c.act(editor, frame, "MULT ;INSERT a;INSERT b");
    host::faults().clear();

    EXPECT_EQ(code, result::outOfMemory);
    EXPECT_EQ(document->lines(), before) << "the half-done action is taken back";
    EXPECT_TRUE(saysUndone(editor.takeMessages()));
    // Only that action: the earlier one stays, and the editor goes on.
    EXPECT_EQ(editor.runCommand(frame, "INSERT after"), result::ok);
    EXPECT_EQ(editor.runCommand(frame, "UNDO"), result::ok);
    EXPECT_EQ(document->lines(), before);
  }
}
