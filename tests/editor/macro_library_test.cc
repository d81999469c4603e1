// Where the macro library looks and where a binding is kept: the user's own
// folder when no path is set, the first profile along the path, and a
// profile rewritten without losing its other lines.
#include "editor/macros/macro_library.hh"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/core/user_macro_folder.hh"
#include "editor/macros/macro_runner.hh"
#include "host/rexx_strings.hh"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own under the system's temporary folder and removes it
// afterwards, so a test can lay out whole library paths below root_.
class MacroLibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test's name together keep tests that run at the same time in separate
    // processes out of each other's folders.
    root_ = fs::temp_directory_path() / ("tarq-library-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An interrupted run may have left a folder of the same name, and its files would show up in
    // the listings.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the library reads it.
    std::ofstream(file) << text;
  }
  // A file that cannot be opened reads as an empty string.
  static std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
};

TEST_F(MacroLibraryTest, UserFolderFollowsXdgConfigHomeAndIgnoresARelativeOne) {
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied because the setenv calls below may invalidate what getenv returned.
  std::string config = savedConfig ? savedConfig : "", home = savedHome ? savedHome : "";
  setenv("HOME", root_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root_ / "cfg").c_str(), 1);
  EXPECT_EQ(macro::userMacroFolder(), root_ / "cfg" / "tarq");
  setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
  EXPECT_EQ(macro::userMacroFolder(), root_ / ".config" / "tarq");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(macro::userMacroFolder(), root_ / ".config" / "tarq");
  // A relative HOME says nothing either: the user's folder is not found.
  setenv("HOME", ".", 1);
  EXPECT_FALSE(UserMacroFolder::find());
  // The environment belongs to the whole process, so later tests need it back. A variable that was
  // not set is removed again rather than left empty.
  savedConfig ? setenv("XDG_CONFIG_HOME", config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

TEST_F(MacroLibraryTest, BindingGoesToTheFirstProfileFoundElseIntoANewOneInTheFirstFolder) {
  fs::path first = root_ / "first", second = root_ / "second";
  macro::MacroLibrary library(first.string() + ":" + second.string());
  // No profile anywhere and no first folder yet: both are made.
  std::string error;
  ASSERT_TRUE(library.saveBinding(331, "SET action.331 MACRO a", error)) << error;
  EXPECT_EQ(read(first / "profile.tq"), "/* profile: run when tarq starts */\n'SET action.331 MACRO a'\n");

  // Without the first folder, the profile in the second is the only one along the path.
  fs::remove_all(first);
  // action.0331 names the same key as action.331, so its line is replaced where it stands. The
  // last line has no line end and gets one, and the quote in it's is doubled inside the quoted
  // command.
  write(second / "profile.tq", "/* mine */\n'SET RING OFF'\n'SET action.0331 MACRO old'\nsay 'done'");
  ASSERT_TRUE(library.saveBinding(331, "SET action.331 MACRO it's", error)) << error;
  EXPECT_FALSE(fs::exists(first / "profile.tq"));
  EXPECT_EQ(read(second / "profile.tq"), "/* mine */\n'SET RING OFF'\n'SET action.331 MACRO it''s'\nsay 'done'\n");
}

// What the recorder and the profile's bindings put in quotes reaches the
// editor as exactly itself when the interpreter runs it, between either quote.
TEST_F(MacroLibraryTest, AQuotedTextIsTheCommandTheInterpreterSends) {
  const std::vector<std::string> texts = {
      "MSG it's", "'", "''", "\"", "MSG \"\"x'\"", "a;b", "/* no comment */", "x\ty", "SET action.331 MACRO 'a' \"b\""};
  for (char quote : {'\'', '"'}) {
    std::string macro;
    // Each text stands on a line of its own as a quoted string, which REXX evaluates and sends as
    // a command. The quote used is doubled inside: a lone ' becomes '''' between single quotes but
    // "'" between double ones.
    for (const std::string& text : texts) macro += rexx::quoted(text, quote) + "\n";
    write(root_ / "quoted.tq", macro);
    std::vector<std::string> sent;
    // Keeps a copy of each command in the order sent and answers 0, so the comparison below also
    // finds a command that was lost, split or sent twice.
    auto sink = [&](std::string_view command) {
      sent.emplace_back(command);
      return 0;
    };
    editor::MacroOutcome outcome = editor::MacroRunner(false).runMacroFile((root_ / "quoted.tq").string(), sink);
    EXPECT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(sent, texts) << macro;
  }
}

TEST_F(MacroLibraryTest, AnEarlierFolderHidesTheSameNameAndTheProfileIsNoMacro) {
  write(root_ / "a" / "tidy.tq", "say 1 /* first */\n");
  write(root_ / "b" / "tidy.tq", "/* second */\n");
  // A comment that is never closed: the macro is still listed, with no summary and no first code,
  // and its two lines are counted.
  write(root_ / "b" / "zap.tq", "\n/*\n");
  write(root_ / "b" / "profile.tq", "/* profile */\n");
  write(root_ / "b" / "notes.txt", "/* no macro */\n");
  // The doubled colon leaves an empty entry in the path, which must not keep the search from
  // reaching b.
  macro::MacroLibrary library((root_ / "a").string() + "::" + (root_ / "b").string());
  auto macros = library.list();
  // The two are tidy from a and zap from b. The second tidy is hidden, and neither the profile nor
  // the text file counts as a macro.
  ASSERT_EQ(macros.size(), 2u);
  EXPECT_EQ(macros[0].name, "tidy");
  EXPECT_EQ(macros[0].folder, root_ / "a");
  // The summary is the text of the first comment, even when code stands before it on the line.
  EXPECT_EQ(macros[0].summary, "first");
  EXPECT_EQ(macros[1].name, "zap");
  EXPECT_EQ(macros[1].summary, "");
  // The first line of code (comments and blank lines are none) and the size.
  EXPECT_EQ(macros[0].firstCode, "say 1 /* first */");
  EXPECT_EQ(macros[0].lines, 1u);
  EXPECT_EQ(macros[1].firstCode, "");
  EXPECT_EQ(macros[1].lines, 2u);
  EXPECT_FALSE(library.find("profile"));
  EXPECT_EQ(library.find("tidy"), root_ / "a" / "tidy.tq");
}

TEST_F(MacroLibraryTest, TheFirstCodeComesAfterEveryOpeningComment) {
  write(root_ / "rec.tq", "/* Keystroke macro recorded by tarq */\n\n-- a note\n/* two\n lines */\n'TOP'\n'BOTTOM'\n");
  auto macros = macro::MacroLibrary(root_.string()).list();
  ASSERT_EQ(macros.size(), 1u);
  EXPECT_EQ(macros[0].summary, "Keystroke macro recorded by tarq");
  EXPECT_EQ(macros[0].firstCode, "'TOP'");
  EXPECT_EQ(macros[0].lines, 7u);
}

TEST_F(MacroLibraryTest, NamesThatLeaveTheFolderOrAreNoMacroAreRefused) {
  // Refused are an empty name, a path separator, a leading dot, a quote, a blank and an extension
  // other than .tq.
  for (const char* bad : {"", "../x", "a/b", ".hidden", "it's", "two words", "tidy.rexx", "notes.txt", "b.sh"})
    EXPECT_FALSE(macro::macroFileName(bad)) << bad;
  EXPECT_EQ(macro::macroFileName("tidy"), "tidy.tq");
  EXPECT_EQ(macro::macroFileName("tidy.tq"), "tidy.tq");
}

}  // namespace
