// The macro controller: the commands it sends, in order, and its failures.
// The documents and files these commands produce are checked against the
// real editor in the session cases.
#include "document/macro_controller.hh"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/message_ids.hh"
#include "tests/module/scripted_editor.hh"

namespace fs = std::filesystem;

namespace {

// Fixture for the controller's command sequences: the scripted editor logs what is sent and
// answers queries from its parameters. Each test starts without a profile; withProfile adds one,
// and it must be called before the controller is constructed, since the default directory is
// worked out there.
class Controller : public ::testing::Test {
protected:
  void SetUp() override {
    // TQPATH holds the name of an environment variable, not a path. The variable holds the list of
    // directories searched for the profile.
    editor.parameters["TQPATH"] = "TARQ_TEST_MACROS";
    editor.parameters["DOCNUM"] = "2";
    editor.parameters["WINDOWSHOW"] = "DEFAULT";
    ::unsetenv("TARQ_TEST_MACROS");
  }
  void TearDown() override {
    ::unsetenv("TARQ_TEST_MACROS");
    // The directory exists only if the test called withProfile.
    if (!profileDir.empty()) fs::remove_all(profileDir);
  }
  std::string withProfile() {
    // The process id keeps test processes running at the same time out of each other's directory.
    profileDir = (fs::temp_directory_path() / ("tarq-profile-" + std::to_string(::getpid()))).string();
    fs::create_directories(profileDir);
    std::ofstream(profileDir + "/profile.tq") << "/* profile */\n";
    ::setenv("TARQ_TEST_MACROS", ("/nowhere:" + profileDir).c_str(), 1);
    // The search list starts with a directory that has no profile, so the search has to go on to
    // the second entry to find this one.
    return profileDir;
  }
  // Queries are left out so that a test can compare the commands that act on the editor, in order,
  // without depending on how often the controller asks for a value.
  std::vector<std::string> sent() const {
    std::vector<std::string> found;
    for (const auto& entry : editor.log)
      if (entry.rfind("query", 0) != 0) found.push_back(entry);
    return found;
  }
  // Builds the log entry of a failure message, with the editor's answer behind the prefix in
  // parentheses: an answer of -3 gives "(", the prefix, "-3)" and then the text.
  std::string report(int code, std::uint32_t msgId) const {
    return "call MSG (" + messages.text(message::prefix) + std::to_string(code) + ") " + messages.text(msgId);
  }

  LoadedMessages messages;
  ScriptedEditor editor;
  std::string profileDir;
};

TEST_F(Controller, TheDefaultNameComesFromTheDirectoryOfTheProfile) {
  std::string directory = withProfile();
  TARQMacroController controller(&messages.library, "12", 0);
  EXPECT_EQ(controller.defaultDirectory, directory);
  // The two parts are joined with nothing between them, so the message text brings its own slash.
  // The number 12 and the extension are not part of the stored name yet; they are added at the
  // open.
  EXPECT_EQ(controller.fileName, directory + messages.text(message::defaultMacroName));
  EXPECT_EQ(controller.headerText, messages.text(message::macroHeaderLine));
  controller.openIt();
  EXPECT_EQ(editor.entries("call tq"), (std::vector<std::string>{"call tq " + directory + "/record12.tq /asis"}));
}

// Never a file at the root of the file system: without a profile the name
// is relative to the editor's folder, at the first open and after a close.
TEST_F(Controller, WithoutAProfileTheDefaultNameIsRelative) {
  ::setenv("TARQ_TEST_MACROS", "/nowhere", 1);
  TARQMacroController controller(&messages.library, "12", 0);
  EXPECT_EQ(controller.defaultDirectory, "");
  EXPECT_EQ(controller.fileName, "record");
  // Closing puts the default name back, so the second open starts from "record" again and arrives
  // at the same record12.tq.
  controller.openIt();
  controller.closeIt();
  EXPECT_EQ(controller.fileName, "record");
  controller.openIt();
  EXPECT_EQ(editor.entries("call tq"),
            (std::vector<std::string>{"call tq record12.tq /asis", "call tq record12.tq /asis"}));
}

// The text does not begin with the header, so a line is split off at the top and the header is set
// there. WINDOWSHOW is changed before the document is opened and put back last, to the value it
// had.
TEST_F(Controller, OpeningAForeignFileSendsTheHeaderCommandsInOrder) {
  editor.parameters["CONTENT"] = "some text";
  TARQMacroController controller(&messages.library, "12", 0);
  editor.log.clear();
  EXPECT_EQ(controller.openIt(), 0);
  EXPECT_EQ(sent(), (std::vector<std::string>{"command SET WINDOWSHOW USER", "call tq record12.tq /asis", "command TOP",
                                              "command SPLITJOIN", "settext " + messages.text(message::macroHeaderLine),
                                              "command GODOC NOACT DOCNUM 2", "command SET READONLY ON",
                                              "set WINDOWSHOW DEFAULT"}));
  EXPECT_EQ(controller.isOpen, 1);
  EXPECT_EQ(controller.macroDocnum.value(), "2");
}

// The header is already there, so instead of SPLITJOIN and settext the controller just moves to
// the bottom; otherwise each open would add another header. With RING off the window is also
// minimized, before WINDOWSHOW is put back.
TEST_F(Controller, AFileThatStartsWithTheHeaderIsLeftAsItIs) {
  editor.parameters["CONTENT"] = messages.text(message::macroHeaderLine);
  editor.parameters["RING"] = "OFF";
  TARQMacroController controller(&messages.library, "12", 0);
  editor.log.clear();
  controller.openIt();
  EXPECT_EQ(sent(),
            (std::vector<std::string>{"command SET WINDOWSHOW USER", "call tq record12.tq /asis", "command TOP",
                                      "command BOTTOM", "command GODOC NOACT DOCNUM 2", "command SET READONLY ON",
                                      "command SET WINDOW MIN", "set WINDOWSHOW DEFAULT"}));
}

// A name whose last part begins with "record" gets the document number and .tq appended, even if
// it has them already. The match is case-sensitive, so "Record" is opened as given. A bare
// "record" is also put into the default directory, but "notes.tq" is not.
TEST_F(Controller, NameRules) {
  struct Case {
    const char* fileName;
    const char* opened;
  };
  withProfile();
  const Case cases[] = {
      {"/m/record", "/m/record12.tq"}, {"/m/record12.tq", "/m/record12.tq12.tq"},  // applied at every open
      {"record", "DIR/record12.tq"},   {"Record", "Record"},
      {"notes.tq", "notes.tq"},
  };
  for (const Case& c : cases) {
    editor.log.clear();
    TARQMacroController controller(&messages.library, c.fileName, "12", 0);
    controller.openIt();
    std::string expected = c.opened;
    // The profile's directory is known only at run time, so the table writes DIR for it:
    // "DIR/record12.tq" loses three characters and gets the real directory in front.
    if (expected.rfind("DIR", 0) == 0) expected = profileDir + expected.substr(3);
    EXPECT_EQ(editor.entries("call tq"), (std::vector<std::string>{"call tq " + expected + " /asis"})) << c.fileName;
  }
}

// Each row makes one command fail and checks the message shown, the open state and, for renames,
// the name kept.
TEST_F(Controller, FailureTable) {
  struct Case {
    const char* name;
    std::string failing;  // prefix of the command that fails
    int answer;
    std::function<void(TARQMacroController&)> operation;
    std::uint32_t message;
    int isOpenAfter;
  };
  // The sign of the answer picks the message: for the go-to, -2 means it cannot be made current
  // and 1 that the document is gone; for SET NAME, 1 is a refusal and -4 a failure. A failed go-to
  // closes the controller, while a failed write or rename leaves it open.
  const Case cases[] = {
      {"tq refused", "tq ", -3, [](auto& c) { c.closeIt(), c.openIt(); }, message::cannotOpen, 0},
      {"go-to negative", "GODOC NOACT", -2, [](auto& c) { c.setReadonly(0); }, message::cannotMakeCurrent, 0},
      {"go-to gone", "GODOC NOACT", 1, [](auto& c) { c.writeIt("INSERT", "x"); }, message::documentClosed, 0},
      {"write refused", "INSERT", 3, [](auto& c) { c.writeIt("INSERT", "x"); }, message::writeFailed, 1},
      {"name refused", "SET NAME", 1, [](auto& c) { c.renameIt("/m/other.tq"); }, message::nameRefused, 1},
      {"name failed", "SET NAME", -4, [](auto& c) { c.renameIt("/m/other.tq"); }, message::renameFailed, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TARQMacroController controller(&messages.library, "/m/first.tq", "12", 0);
    controller.openIt();
    editor.log.clear();
    // Installed after the open, so only the operation under test can fail. The line comes without
    // the "command" or "call" that the log puts in front. "GODOC NOACT" does not match "GODOC
    // DOCNUM 12", so the way home to show the message still works.
    editor.result = [&](const std::string& line) { return line.rfind(c.failing, 0) == 0 ? c.answer : 0; };
    c.operation(controller);
    editor.result = nullptr;
    auto shown = editor.entries("call MSG");
    // Exactly one message is required, and the check has to stop the test here because shown[0] is
    // read next.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], report(c.answer, c.message));
    auto home = std::find(editor.log.begin(), editor.log.end(), "call GODOC DOCNUM 12");
    EXPECT_EQ(home + 1, std::find(editor.log.begin(), editor.log.end(), shown[0])) << "shown in the home document";
    EXPECT_EQ(controller.isOpen, c.isOpenAfter);
    // Closed state and document number go together: a controller that is not open holds "0".
    if (c.isOpenAfter == 0) {
      EXPECT_EQ(controller.macroDocnum.value(), "0");
    }
    // The name is replaced only after the editor accepted it, so both rename rows still have the
    // old one.
    if (std::string(c.name).rfind("name", 0) == 0) {
      EXPECT_EQ(controller.fileName, "/m/first.tq");
    }
  }
}

// The refusal is visible only in isOpen, as closeIt returns 0 either way. The name is reset only
// when the quit succeeds; resetting it earlier would leave an open document under the wrong name.
TEST_F(Controller, ARefusedQuitChangesNothingAndShowsNothing) {
  TARQMacroController controller(&messages.library, "/m/first.tq", "12", 0);
  controller.openIt();
  editor.result = [](const std::string& line) { return line == "QUIT" ? 2 : 0; };
  EXPECT_EQ(controller.closeIt(), 0);
  EXPECT_EQ(controller.isOpen, 1);
  EXPECT_EQ(controller.fileName, "/m/first.tq");
  EXPECT_TRUE(editor.entries("call MSG").empty());
  editor.result = nullptr;
  controller.closeIt();
  EXPECT_EQ(controller.isOpen, 0);
  EXPECT_EQ(controller.fileName, "record") << "back to the default name (no profile: relative)";
}

// The number must not be added twice for one given name: "/m/record" was opened as /m/record12.tq,
// and opening it again while it is still open must not ask for /m/record12.tq12.tq.
TEST_F(Controller, AfterARefusedQuitTheNextOpenReopensTheSameDocument) {
  TARQMacroController controller(&messages.library, "/m/record", "12", 0);
  controller.openIt();
  editor.result = [](const std::string& line) { return line == "QUIT" ? 2 : 0; };
  controller.closeIt();
  controller.openIt();
  EXPECT_EQ(editor.entries("call tq"),
            (std::vector<std::string>{"call tq /m/record12.tq /asis", "call tq /m/record12.tq /asis"}));
  editor.result = nullptr;
  controller.closeIt();
  controller.renameIt("/m/record");  // a given name gets the rule again
  EXPECT_EQ(editor.entries("call tq").back(), "call tq /m/record12.tq /asis");
}

// Every operation returns 0 when closed, so callers need not check the state first. getName falls
// back to the stored name.
TEST_F(Controller, OperationsOnAClosedControllerSendNothing) {
  TARQMacroController controller(&messages.library, "12", 0);
  editor.log.clear();
  EXPECT_EQ(controller.closeIt(), 0);
  EXPECT_EQ(controller.setReadonly(1), 0);
  EXPECT_EQ(controller.writeIt("INSERT", "x"), 0);
  EXPECT_EQ(controller.eraseIt(), 0);
  EXPECT_EQ(controller.getName(), "record");
  EXPECT_TRUE(sent().empty());
}

// READONLY has to go off before the deletion and come back on after the last change. The block is
// marked from the first element to the last, so the header is deleted too and must be inserted
// again.
TEST_F(Controller, EraseLeavesTheHeaderAndTheReadOnlyStateItFound) {
  TARQMacroController controller(&messages.library, "/m/first.tq", "12", 0);
  controller.openIt();
  editor.parameters["READONLY"] = "ON";
  editor.log.clear();
  controller.eraseIt();
  EXPECT_EQ(sent(),
            (std::vector<std::string>{
                "command GODOC NOACT DOCNUM 2", "command SET READONLY OFF", "command BLOCK UNMARK", "command TOP",
                "command BLOCK MARK ELEMENT", "command BOTTOM", "command BLOCK MARK ELEMENT", "command BLOCK DELETE",
                "call INSERT " + messages.text(message::macroHeaderLine), "command SET READONLY ON"}));
  editor.parameters["READONLY"] = "OFF";
  // With READONLY off at the start, neither the switch off nor the switch back may be sent. The
  // deletion fails here as well, and no message follows.
  editor.result = [](const std::string& line) { return line == "BLOCK DELETE" ? -1 : 0; };
  editor.log.clear();
  controller.eraseIt();
  EXPECT_EQ(editor.entries("command SET READONLY").size(), 0u) << "a writable document stays writable";
  EXPECT_TRUE(editor.entries("call MSG").empty()) << "a failing erase command is not noticed";
}

// While open, a rename sends SET NAME and keeps the document. While closed, it opens the new name
// instead, and the "record" rule then applies: /elsewhere/record becomes /elsewhere/record12.tq.
TEST_F(Controller, RenameJoinsBareNamesToTheDefaultDirectoryAndOpensWhenClosed) {
  std::string directory = withProfile();
  TARQMacroController controller(&messages.library, "12", 0);
  controller.openIt();
  controller.renameIt("mine.tq");
  EXPECT_EQ(editor.entries("command SET NAME"),
            (std::vector<std::string>{"command SET NAME " + directory + "/mine.tq"}));
  EXPECT_EQ(controller.fileName, directory + "/mine.tq");
  controller.renameIt("/elsewhere/x.tq");
  EXPECT_EQ(controller.fileName, "/elsewhere/x.tq");
  controller.closeIt();
  editor.log.clear();
  controller.renameIt("/elsewhere/record");
  EXPECT_EQ(editor.entries("call tq"), (std::vector<std::string>{"call tq /elsewhere/record12.tq /asis"}));
  EXPECT_EQ(controller.isOpen, 1);
}

// The stored name is used only until the document is open; after that the editor's NAME parameter
// wins, even where the two differ.
TEST_F(Controller, GetNameAsksTheEditorWhileOpen) {
  editor.parameters["NAME"] = "/m/as-the-editor-says.tq";
  TARQMacroController controller(&messages.library, "/m/first.tq", "12", 0);
  EXPECT_EQ(controller.getName(), "/m/first.tq");
  controller.openIt();
  EXPECT_EQ(controller.getName(), "/m/as-the-editor-says.tq");
}

// The rename prompt's text: a bare name where renameIt would put it back
// in the same place, the full name anywhere else.
TEST_F(Controller, TheShortNameIsBareOnlyInTheDefaultDirectory) {
  std::string directory = withProfile();
  TARQMacroController controller(&messages.library, "12", 0);
  // Names only: nothing here is made or looked at on disk.
  const std::string inside = (fs::path(directory) / "record12.tq").string();
  const std::string below = (fs::path(directory) / "sub" / "x.tq").string();
  // This directory's name begins with the default directory's name, so comparing plain string
  // prefixes would wrongly take the file for one inside it.
  const std::string elsewhere = (fs::path(directory + "-elsewhere") / "record12.tq").string();
  // A file in a subfolder keeps its full name, because the bare name would lead renameIt to the
  // parent folder. A path that ends in a slash has no file name to shorten to and stays whole.
  const std::pair<std::string, std::string> cases[] = {
      {inside, "record12.tq"},  {below, below}, {elsewhere, elsewhere}, {directory + "/", directory + "/"},
      {"plain.tq", "plain.tq"},
  };
  for (const auto& [full, shown] : cases) EXPECT_EQ(controller.shortName(full), shown) << full;
  TARQMacroController noFolder(&messages.library, "12", 0);
  // The profile is still found here, so the directory is emptied by hand. With no default
  // directory a full path is never shortened.
  noFolder.defaultDirectory = "";
  EXPECT_EQ(noFolder.shortName(inside), inside);
}

}  // namespace
