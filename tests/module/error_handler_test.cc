// The return-code policy and formatted messages.
#include <gtest/gtest.h>

#include "document/error_handler.hh"
#include "tests/module/scripted_editor.hh"

TEST(ErrorHandler, PropagatesOnlyWhenAskedAndShowsTheMessageEitherWay) {
  LoadedMessages messages;
  ScriptedEditor editor;
  TARQErrorHandler quiet(&messages.library, 0);
  TARQErrorHandler loud(&messages.library, 1);
  EXPECT_EQ(quiet.returnCode(-3), 0);
  EXPECT_EQ(loud.returnCode(-3), -3);
  EXPECT_EQ(quiet.returnCode(-3, 4629), 0);
  EXPECT_EQ(loud.returnCode(1, 4625), 1);
  EXPECT_EQ(quiet.returnCode(0, 4631), 0);
  const std::string prefix = messages.text(4624);
  EXPECT_EQ(editor.entries("call MSG"),
            (std::vector<std::string>{"call MSG (" + prefix + "-3) " + messages.text(4629),
                                      "call MSG (" + prefix + "1) " + messages.text(4625),
                                      "call MSG (" + prefix + "0) " + messages.text(4631)}));
}

TEST(ErrorHandler, LoadsTheLibraryBeforeReadingThePrefix) {
  ScriptedEditor editor;
  IDynamicLinkLibrary library(kMessageModuleName);
  TARQErrorHandler handler(&library, 0);
  EXPECT_TRUE(library.isModuleLoaded());
  EXPECT_EQ(handler.messagePrefix, library.messageText(4624));
  library.unloadModule();
}

TEST(ErrorHandler, WithoutALibraryTheCodeFollowsTheBracketAlone) {
  ScriptedEditor editor;
  TARQErrorHandler bare(1);
  EXPECT_EQ(bare.library, nullptr);
  EXPECT_EQ(bare.returnCode(-7, 4631), -7);
  EXPECT_EQ(editor.entries("call MSG"), (std::vector<std::string>{"call MSG (-7) "}));
}
