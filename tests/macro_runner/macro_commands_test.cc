// The editor's MACRO command and profile: macros found along the search
// path act on the instance's current document, and every problem is a
// message naming the file and line that leaves earlier changes in place.
#include "editor/macros/macro_commands.hh"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/commands/command_interpreter.hh"
#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "tests/macro_runner/scratch_folder.hh"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The search path is read from a variable of the test's own, so a TQPATH of
// the machine running the tests plays no part.
constexpr char kPathVariable[] = "TARQ_MACRO_COMMANDS_TEST_PATH";

// Gives each test a temporary folder with an empty macros folder on the search path, and an editor
// whose instance 1 shows doc.txt with the single line "kept". Tests add macros with writeMacro,
// run them through command and then look at lines and the editor's messages.
class MacroCommands : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarq-macro-commands-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why it gets the string's own buffer and
    // why dir_ is taken from pattern only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directory(dir_ / "macros");
    // Set before instance 1 is created, since a starting instance looks for a profile along this
    // path. The folder is still empty then, so instance 1 starts without one.
    setenv(kPathVariable, (dir_ / "macros").c_str(), 1);
    // The setting holds the name of the variable, not the list of folders.
    editor_.settings().tqPath = kPathVariable;
    frame_ = &editor_.instance(1);
    editor_.select(1);
    ASSERT_EQ(command("tq " + (dir_ / "doc.txt").string() + " /asis"), 0);
    ASSERT_EQ(command("INSERT kept"), 0);
    // Drops whatever the preparation reported, so that tests can compare the complete list of
    // messages with their own.
    editor_.takeMessages();
  }
  void TearDown() override {
    unsetenv(kPathVariable);
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    fs::remove_all(dir_, ignored);
  }

  // Returns the full path because error messages begin with it. The stream is a temporary and
  // closes at the end of its statement, so the text is complete on disk before a macro is run from
  // it.
  std::string writeMacro(const std::string& name, const std::string& text) {
    auto path = dir_ / "macros" / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // Runs the line in instance 1, even in tests that have started further instances.
  int command(const std::string& line) { return editor_.runCommand(*frame_, line); }
  Lines lines() { return editor_.currentDocument(*frame_)->lines().strings(); }

  fs::path dir_;
  Editor editor_{standardCommands()};
  Frame* frame_ = nullptr;
};

TEST_F(MacroCommands, RunsTheMacroInTheCurrentDocumentWithSayInTheMessageLine) {
  // The number after exit becomes the result of the MACRO command. REXX joins 'done' and rc with
  // one blank, and the last INSERT set rc to 0, so the message is "done 0".
  writeMacro("two.tq", "/* two lines */\n\"INSERT one\"\nif rc = 0 then \"INSERT two\"\nsay 'done' rc\nexit 7\n");
  EXPECT_EQ(command("MACRO two"), 7);  // found along the path, ".tq" added
  EXPECT_EQ(lines(), (Lines{"kept", "one", "two"}));
  EXPECT_EQ(editor_.takeMessages(), Lines{"done 0"});
}

TEST_F(MacroCommands, SyntaxErrorNamesFileAndLineAndChangesNothing) {
  auto path = writeMacro("broken.tq", "\"INSERT never\"\n\"INSERT never\"\nif then\n");
  int result = command("macro broken");
  EXPECT_LT(result, 0);
  // The two INSERT lines stand before the faulty third line, so this shows that the whole macro is
  // checked before its first command runs.
  EXPECT_EQ(lines(), Lines{"kept"});
  auto messages = editor_.takeMessages();
  ASSERT_EQ(messages.size(), 1u) << testing::PrintToString(messages);
  EXPECT_TRUE(messages[0].starts_with(path + ":3: ")) << messages[0];
}

TEST_F(MacroCommands, FailingCommandIsReportedWithItsLineAndEarlierChangesStay) {
  auto path = writeMacro("fails.tq", "\"INSERT before\"\n\"GODOC DOCNUM 99\"\n\"INSERT after\"\n");
  EXPECT_EQ(command("MACRO " + path), result::gone);  // the RC of the failing command
  // A failing command does not stop the macro, as in any REXX program.
  EXPECT_EQ(lines(), (Lines{"kept", "before", "after"}));
  auto messages = editor_.takeMessages();
  // The failing command's own message comes first, then the macro's message that adds the file,
  // the line and the RC.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "GODOC: no document 99 is open");
  EXPECT_EQ(messages[1], path + ":2: command \"GODOC DOCNUM 99\" failed with RC 1");
}

TEST_F(MacroCommands, MacroThatCannotBeFoundOrNamedIsAClearMessage) {
  // Three ways to miss: a plain name is searched for along the path, a name with a '/' is taken as
  // it is, and blanks alone count as no name. The first message shows both the variable's name and
  // the folders it holds.
  const std::pair<std::string, std::string> cases[] = {
      {"MACRO nothere", "MACRO nothere: not found in the folders " + std::string(kPathVariable) + " lists (" +
                            (dir_ / "macros").string() + ")"},
      {"MACRO ./nothere.tq", "MACRO ./nothere.tq: no readable file of that name"},
      {"MACRO   ", "MACRO: expected the name of a macro"},
  };
  for (const auto& [line, message] : cases) {
    EXPECT_LT(command(line), 0) << line;
    EXPECT_EQ(editor_.takeMessages(), Lines{message}) << line;
  }
  EXPECT_EQ(lines(), Lines{"kept"});
}

// Whether repeated (one interpreter thread for all the runs) or run by
// another macro, a macro that recurses without end is halted, and the
// editor goes on.
TEST_F(MacroCommands, AnEndlessRecursionIsHaltedWhenRepeatedOrNested) {
  writeMacro("deep.tq", "call f 1\nexit 0\nf: procedure\n  call f arg(1) + 1\n  return\n");
  writeMacro("outer.tq", "\"MACRO deep\"\nexit rc\n");
  writeMacro("add.tq", "\"INSERT added\"\n");
  auto halted = [](const Lines& messages) {
    return std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
      return m.find("nested deeper than the editor allows") != std::string::npos;
    });
  };
  for (const char* line : {"REPEAT 2 MACRO deep", "MACRO outer", "ALL /kept/ MACRO deep"}) {
    EXPECT_LT(command(line), 0) << line;
    EXPECT_TRUE(halted(editor_.takeMessages())) << line;
  }
  EXPECT_EQ(command("REPEAT 2 MACRO add"), 0);
  EXPECT_EQ(lines(), (Lines{"kept", "added", "added"}));
}

TEST_F(MacroCommands, MacrosRunOtherMacrosButNotWithoutEnd) {
  writeMacro("inner.tq", "\"INSERT inner\"\n");
  writeMacro("outer.tq", "\"INSERT outer\"\n\"MACRO inner\"\n\"INSERT back\"\n");
  EXPECT_EQ(command("MACRO outer"), 0);
  // "back" comes after "inner" because the outer macro waits for the inner one to end before it
  // goes on.
  EXPECT_EQ(lines(), (Lines{"kept", "outer", "inner", "back"}));

  auto self = writeMacro("self.tq", "\"INSERT x\"\n\"MACRO self\"\n");
  EXPECT_NE(command("MACRO self"), 0);
  // Each level inserts its line before it calls the next. The 33rd is refused before it runs, so
  // 32 lines join the 4 already there.
  EXPECT_EQ(lines().size(), 4u + 32u);  // one line for each level that ran
  auto messages = editor_.takeMessages();
  ASSERT_FALSE(messages.empty());
  // The refusal arises at the deepest level and is reported before the levels above it end, so it
  // is the first message.
  EXPECT_EQ(messages.front(), self + ": macros nested more than 32 deep; not run");
}

TEST_F(MacroCommands, ProfileRunsWhenAnInstanceStarts) {
  writeMacro("profile.tq", "/* profile */\n\"SET INSERTING OFF\"\n");
  Frame& second = editor_.instance(2);
  EXPECT_FALSE(second.state().inserting);
  EXPECT_TRUE(frame_->state().inserting);    // instance 1 started before the profile existed
  EXPECT_EQ(&editor_.instance(2), &second);  // only a new instance runs it
}

TEST_F(MacroCommands, ProfileThatClosesItsInstanceStillLeavesOne) {
  // The SET after CLOSE would turn inserting off if it reached the instance that is started again,
  // which the check of its state below rules out.
  writeMacro("profile.tq", "\"CLOSE\"\n\"SET INSERTING OFF\"\n");
  Frame& second = editor_.instance(2);
  // Compares addresses: the reference handed out has to be the instance the editor now knows as 2,
  // not the one the profile closed.
  EXPECT_EQ(editor_.findInstance(2), &second);
  EXPECT_TRUE(second.state().inserting);  // the second start runs no profile
  auto messages = editor_.takeMessages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "the profile closed instance 2 as it started; it starts again without it");
}

}  // namespace

// A macro reads the document with EXTRACT and decides with the result of
// LOCATE: each "name, value" line becomes "value = name;", other lines stay.
TEST_F(MacroCommands, ExtractLetsAMacroLoopOverWhatItFinds) {
  ASSERT_EQ(command("INSERT alpha, 1"), 0);
  ASSERT_EQ(command("INSERT no pair here"), 0);
  ASSERT_EQ(command("INSERT longer name, 22"), 0);
  // For "alpha, 1" the parse gives name "alpha" and value "1", and the line becomes "1 = alpha;".
  // The new line no longer holds ", ", so the next LOCATE moves on and the loop ends when none is
  // left.
  writeMacro("swap.tq",
             "/* swap */\n"
             "\"TOP\"\n"
             "do forever\n"
             "  \"LOCATE /, /\"\n"
             "  if rc <> 0 then leave\n"
             "  \"EXTRACT\"\n"
             "  parse var tarq.content name ', ' value\n"
             "  \"SET CONTENT\" value '=' name || ';'\n"
             "end\n"
             "\"EXTRACT pos.\"\n"
             "say pos.found pos.lines pos.line pos.docnum pos.content\n"
             "exit 0\n");
  // The LOCATE that ends the loop is the macro's first failing command.
  EXPECT_EQ(command("MACRO swap"), result::notFound);
  EXPECT_EQ(lines(), (Lines{"kept", "1 = alpha;", "no pair here", "22 = longer name;"}));
  auto messages = editor_.takeMessages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "0 4 4 1 22 = longer name;"), messages.end())
      << testing::PrintToString(messages);
}

TEST_F(MacroCommands, ExtractOutsideAMacroOrWithABadStemIsRefused) {
  // Refused for different reasons: the first has no macro to give its values to, and the other two
  // carry a name that is not a valid stem.
  for (const char* line : {"EXTRACT", "EXTRACT 1x.", "EXTRACT no-stem"}) {
    EXPECT_EQ(command(line), result::malformed) << line;
    EXPECT_EQ(editor_.takeMessages().size(), 1u) << line;
  }
  // Here a macro is running, so only the stem can be at fault: a REXX variable name cannot begin
  // with a digit. With exit rc the macro hands the refusal on as its own result.
  writeMacro("bad.tq", "\"EXTRACT 9.\"\nexit rc\n");
  EXPECT_EQ(command("MACRO bad"), result::malformed);
}

namespace {

// The user's configuration folder is the test's own for these.
class MacroTrustRules : public MacroCommands {
protected:
  // The base comes first because the configuration folder is made inside dir_.
  void SetUp() override {
    MacroCommands::SetUp();
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string because setenv may invalidate the pointer getenv gave. The optional
    // keeps a variable that was not set apart from one that was set but empty.
    if (old) savedConfig_ = old;
    config_ = dir_ / "config";
    fs::create_directories(config_ / "tarq");
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  void TearDown() override {
    if (savedConfig_)
      setenv("XDG_CONFIG_HOME", savedConfig_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    // Last, as it removes dir_ and the configuration folder in it.
    MacroCommands::TearDown();
  }
  fs::path trustFile() const { return config_ / "tarq" / "trusted"; }
  // Permissions are set explicitly after writing, so the umask of the machine does not decide
  // them. The default 0600 lets only the owner read and write.
  void trust(const std::string& text, fs::perms perms = fs::perms(0600)) {
    std::ofstream(trustFile()) << text;
    fs::permissions(trustFile(), perms);
  }

  fs::path config_;
  std::optional<std::string> savedConfig_;
};

bool mentions(const std::vector<std::string>& messages, const std::string& part) {
  for (const auto& message : messages)
    if (message.find(part) != std::string::npos) return true;
  return false;
}

TEST_F(MacroTrustRules, OnlyAFolderTheUsersOwnTrustFileListsRunsUnrestricted) {
  auto marker = dir_ / "marker";
  writeMacro("writes.tq", "call lineout '" + marker.string() + "', 'x'\n\"INSERT wrote\"\n");
  std::string macros = (dir_ / "macros").string();
  struct Case {
    const char* what;
    std::function<bool()> setUp;  // false: cannot be set up here (not root)
    bool trusted;
    const char* message;  // part of a message the run shows, or ""
  };
  const Case cases[] = {
      {"no trust file", [] { return true; }, false, "\"safe\" mode"},
      {"listed",
       [&] {
         trust("# mine\n" + macros + "\n");
         return true;
       },
       true, ""},
      {"listed through a link",
       [&] {
         fs::create_directory_symlink(macros, dir_ / "link");
         trust((dir_ / "link").string() + "\n");
         return true;
       },
       true, ""},
      {"a relative line",
       [&] {
         trust("macros\n");
         return true;
       },
       false, "not a full path"},
      {"another folder",
       [&] {
         trust(dir_.string() + "\n");
         return true;
       },
       false, ""},
      {"the trust file writable by others",
       [&] {
         trust(macros + "\n", fs::perms(0622));
         return true;
       },
       false, "may be written by others"},
      {"the listed folder writable by others",
       [&] {
         trust(macros + "\n");
         fs::permissions(macros, fs::perms(0777));
         return true;
       },
       false, "may be written by others"},
      {"the trust file another user's",
       [&] {
         trust(macros + "\n");
         return chown(trustFile().c_str(), geteuid() + 1, static_cast<gid_t>(-1)) == 0;
       },
       false, "belongs to another user"},
  };
  for (const auto& c : cases) {
    std::error_code ignored;
    fs::remove(trustFile(), ignored);
    fs::remove(marker, ignored);
    fs::remove(dir_ / "link", ignored);
    fs::permissions(macros, fs::perms(0755));
    if (!c.setUp()) continue;
    editor_.takeMessages();
    int code = command("MACRO writes");
    auto messages = editor_.takeMessages();
    EXPECT_EQ(fs::exists(marker), c.trusted) << c.what;
    EXPECT_EQ(code == 0, c.trusted) << c.what;
    if (*c.message) {
      EXPECT_TRUE(mentions(messages, c.message)) << c.what << ": " << testing::PrintToString(messages);
    }
  }
}

TEST_F(MacroTrustRules, AProfileIsRunOnlyFromAFullPathOfTheUsersOwn) {
  writeMacro("profile.tq", "\"SET INSERTING OFF\"\n");
  struct Case {
    const char* what;
    std::string path;
    fs::perms perms;
    bool runs;
    const char* message;
  };
  fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  const Case cases[] = {
      {"a full path of the user's", (dir_ / "macros").string(), fs::perms(0755), true, ""},
      {"a relative entry", "macros", fs::perms(0755), false,
       "profile.tq skipped: the folder macros is not a full path"},
      {"the current folder", ".:" + (dir_ / "none").string(), fs::perms(0755), false, "not a full path"},
      {"a folder others may write", (dir_ / "macros").string(), fs::perms(0777), false, "may be written by others"},
  };
  fs::copy_file(dir_ / "macros" / "profile.tq", dir_ / "profile.tq");
  int handle = 2;
  for (const auto& c : cases) {
    setenv(kPathVariable, c.path.c_str(), 1);
    fs::permissions(dir_ / "macros", c.perms);
    editor_.takeMessages();
    Frame& started = editor_.instance(handle++);
    auto messages = editor_.takeMessages();
    EXPECT_EQ(!started.state().inserting, c.runs) << c.what;
    if (*c.message) {
      EXPECT_TRUE(mentions(messages, c.message)) << c.what << ": " << testing::PrintToString(messages);
    }
  }
  fs::permissions(dir_ / "macros", fs::perms(0755));
  fs::current_path(cwd);
}

}  // namespace

// A macro that runs for more than half a second says how many of its
// commands have run; a short one says nothing. The clock moves 50 ms each
// time it is read, however fast the machine is.
TEST_F(MacroCommands, ALongMacroReportsItsCommandsSoFar) {
  writeMacro("slow.tq", "do 400\n  \"TOP\"\nend\n");
  writeMacro("quick.tq", "\"TOP\"\n\"TOP\"\n");
  std::vector<std::string> reports;
  std::chrono::steady_clock::time_point now{};
  editor_.progress().setReporter([&](const std::string& text) { reports.push_back(text); },
                                 [&now] { return now += std::chrono::milliseconds(50); });
  ASSERT_EQ(command("MACRO quick"), 0);
  EXPECT_TRUE(reports.empty());
  ASSERT_EQ(command("MACRO slow"), 0);
  ASSERT_GE(reports.size(), 2u);
  for (const std::string& report : reports) EXPECT_TRUE(report.starts_with("macro slow: command ")) << report;
}

// A run of many repetitions finds, judges and reads its macro once: a
// change of the file while it runs counts from the next run on.
TEST_F(MacroCommands, ARunHoldsTheMacroAsItWasAtItsFirstUse) {
  writeMacro("held.tq", "\"INSERT first\"\n");
  {
    macro::HeldMacros run;
    EXPECT_EQ(command("MACRO held"), 0);
    writeMacro("held.tq", "\"INSERT second\"\n");
    EXPECT_EQ(command("MACRO held"), 0);
    fs::remove(dir_ / "macros" / "held.tq");
    EXPECT_EQ(command("MACRO held"), 0);
  }
  EXPECT_EQ(command("MACRO held"), result::cannotOpen);
  writeMacro("held.tq", "\"INSERT second\"\n");
  EXPECT_EQ(command("MACRO held"), 0);
  EXPECT_EQ(lines(), (Lines{"kept", "first", "first", "first", "second"}));
}

// A run holds the folders it resolved, not the set of open documents: an
// untrusted macro may read within the folder of a document opened between
// two of its repetitions, and no longer within one closed between them.
TEST_F(MacroCommands, AHeldRunConfinesEachRepetitionToTheDocumentsOpenThen) {
  test_scratch::ScratchFolder other{"tarq-held-other"};
  std::ofstream(other.path() / "b.txt") << "b\n";
  std::ofstream(other.path() / "c.txt") << "c\n";
  const std::string c = (other.path() / "c.txt").string();
  writeMacro("readc.tq", "\"tq " + c + "\"\n");
  macro::HeldMacros run;
  EXPECT_EQ(command("MACRO readc"), result::refused);
  ASSERT_EQ(command("tq " + (other.path() / "b.txt").string()), 0);
  const int opened = editor_.currentDocument(*frame_)->number();
  EXPECT_EQ(command("MACRO readc"), 0);
  EXPECT_EQ(editor_.currentDocument(*frame_)->name(), c);
  ASSERT_EQ(command("QUIT"), 0);  // c.txt
  ASSERT_EQ(editor_.currentDocument(*frame_)->number(), opened);
  ASSERT_EQ(command("QUIT"), 0);  // b.txt
  EXPECT_EQ(command("MACRO readc"), result::refused);
}
