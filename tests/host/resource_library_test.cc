// The message module, loaded for real, and the loader's error for a missing one.
#include "host/resource_library.hh"

#include <gtest/gtest.h>

#include "host/iexception.hh"
#include "host/message_ids.hh"
#include "host/message_module.hh"

TEST(ResourceLibrary, ReadsTheMessageTextsOfTheRealModule) {
  IDynamicLinkLibrary library(kMessageModuleName);
  EXPECT_FALSE(library.isModuleLoaded());
  library.loadModule();
  EXPECT_TRUE(library.isModuleLoaded());
  IString header = library.messageText(message::macroHeaderLine);
  EXPECT_EQ(header.leftChars(3), "/* ");
  EXPECT_EQ(header.subString(header.length() - 1), "*/");
  // The recorder's default macro name is a message text (a name prefix the
  // recorder puts after a folder); nothing is opened by that name here.
  EXPECT_TRUE(library.messageText(message::defaultMacroName).includes("/record"));
  EXPECT_EQ(library.messageText(message::defaultMacroName).charAt(1), '/');
  for (std::uint32_t number :
       {4608u, 4609u, 4624u, 4625u, 4627u, 4628u, 4629u, 4630u, 4631u, 4632u, 4640u, 4641u, 4642u, 4643u})
    EXPECT_FALSE(library.messageText(number).includes("not found")) << number;
  EXPECT_TRUE(library.messageText(4700).includes("not found")) << "an unknown number says so";
}

TEST(ResourceLibrary, TextsStayReadableUntilTheLastUnload) {
  IDynamicLinkLibrary library(kMessageModuleName);
  library.loadModule();  // one instance
  library.loadModule();  // another
  IString text = library.messageText(message::noRecording);
  library.unloadModule();
  EXPECT_TRUE(library.isModuleLoaded());
  EXPECT_EQ(library.messageText(message::noRecording), text);
  library.unloadModule();
  EXPECT_FALSE(library.isModuleLoaded());
  EXPECT_TRUE(library.messageText(message::noRecording).includes("not loaded"));
  library.unloadModule();  // an extra unload is harmless
  EXPECT_EQ(library.loadCount(), 0);
}

TEST(ResourceLibrary, AMissingModuleRaisesAnErrorNamingItAndWhereItWasLooked) {
  IDynamicLinkLibrary library("NOSUCHMODULE");
  try {
    library.loadModule();
    FAIL() << "loading a missing module succeeded";
  } catch (const IException& error) {
    std::string text = error.text();
    EXPECT_NE(text.find("NOSUCHMODULE"), std::string::npos) << text;
    EXPECT_NE(text.find("NOSUCHMODULE.so"), std::string::npos) << text;
    EXPECT_NE(text.find("system library path"), std::string::npos) << text;
  }
  EXPECT_FALSE(library.isModuleLoaded());
}
