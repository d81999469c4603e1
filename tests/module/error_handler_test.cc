// The return-code policy and formatted messages.
#include "document/error_handler.hh"

#include <gtest/gtest.h>

#include "host/message_ids.hh"
#include "tests/module/scripted_editor.hh"

// The expected log has three entries for five calls, because returnCode without a message id shows
// nothing. The second constructor argument decides only what comes back: -3 turns into 0 under
// quiet and stays -3 under loud. A code of 0 given with a message id is still shown.
TEST(ErrorHandler, PropagatesOnlyWhenAskedAndShowsTheMessageEitherWay) {
  LoadedMessages messages;
  ScriptedEditor editor;
  TARQErrorHandler quiet(&messages.library, 0);
  TARQErrorHandler loud(&messages.library, 1);
  EXPECT_EQ(quiet.returnCode(-3), 0);
  EXPECT_EQ(loud.returnCode(-3), -3);
  EXPECT_EQ(quiet.returnCode(-3, message::cannotOpen), 0);
  EXPECT_EQ(loud.returnCode(1, message::nameRefused), 1);
  EXPECT_EQ(quiet.returnCode(0, message::nothingRecorded), 0);
  const std::string prefix = messages.text(message::prefix);
  EXPECT_EQ(editor.entries("call MSG"),
            (std::vector<std::string>{"call MSG (" + prefix + "-3) " + messages.text(message::cannotOpen),
                                      "call MSG (" + prefix + "1) " + messages.text(message::nameRefused),
                                      "call MSG (" + prefix + "0) " + messages.text(message::nothingRecorded)}));
}

TEST(ErrorHandler, LoadsTheLibraryBeforeReadingThePrefix) {
  ScriptedEditor editor;
  // Made directly and not through LoadedMessages, so the test unloads the module itself, after
  // both reads of the prefix text.
  IDynamicLinkLibrary library(kMessageModuleName);
  TARQErrorHandler handler(&library, 0);
  EXPECT_TRUE(library.isModuleLoaded());
  EXPECT_EQ(handler.messagePrefix, library.messageText(message::prefix));
  library.unloadModule();
}

TEST(ErrorHandler, WithoutALibraryTheCodeFollowsTheBracketAlone) {
  ScriptedEditor editor;
  TARQErrorHandler bare(1);
  EXPECT_EQ(bare.library, nullptr);
  EXPECT_EQ(bare.returnCode(-7, message::nothingRecorded), -7);
  // With no library there is neither prefix nor text, so the line ends in the blank that follows
  // the bracket.
  EXPECT_EQ(editor.entries("call MSG"), (std::vector<std::string>{"call MSG (-7) "}));
}
