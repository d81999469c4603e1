// What the repeat keys repeat: the last command line the user entered, and
// the outermost run the user started, as it was given (runs nested in it
// are part of it; commands that are not runs leave it).
#include <gtest/gtest.h>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"

namespace {

class UserRunsTest : public ::testing::Test {
protected:
  void SetUp() override {
    frame_ = &editor_.instance(1);
    editor_.select(1);
    editor_.newDocument(*frame_);
    ASSERT_EQ(editor_.runCommand(*frame_, "INSERT a"), 0);
  }
  Editor editor_{standardCommands()};
  Frame* frame_ = nullptr;
};

TEST_F(UserRunsTest, TheLastRunIsTheOutermostOneAsGiven) {
  struct Case {
    const char* line;
    const char* last;
  };
  const Case kCases[] = {
      {"REPEAT 2 REPEAT 2 PRIMITIVE INSERTCHAR 'x'", "REPEAT 2 REPEAT 2 PRIMITIVE INSERTCHAR 'x'"},
      {"INSERT b", "REPEAT 2 REPEAT 2 PRIMITIVE INSERTCHAR 'x'"},  // not a run
      {"MULT ;ALL /a/ INSERT c;INSERT d", "ALL /a/ INSERT c"},     // the run inside is the user's
      {"REPEAT BLOCK INSERT e", "REPEAT BLOCK INSERT e"},          // kept even when it fails
      {"COUNTER RESET", "REPEAT BLOCK INSERT e"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    editor_.runCommand(*frame_, c.line);
    EXPECT_EQ(editor_.runs().last(), c.last);
  }
}

TEST_F(UserRunsTest, TheLastCommandLineIsTheLastEnteredNotTheLastRun) {
  EXPECT_EQ(editor_.lastCommandLine(), "");
  editor_.enterCommand(*frame_, "INSERT first");
  editor_.enterCommand(*frame_, "INSERT second");
  editor_.enterCommand(*frame_, "   ");  // runs nothing, so it is nothing to repeat
  editor_.runCommand(*frame_, "INSERT third");
  EXPECT_EQ(editor_.lastCommandLine(), "INSERT second");
  editor_.enterCommand(*frame_, "INSERT first");
  EXPECT_EQ(editor_.lastCommandLine(), "INSERT first");
}

}  // namespace
