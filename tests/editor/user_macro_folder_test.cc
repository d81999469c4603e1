// The user's own macro folder: where it is, that it is offered only when
// the user names no search path, and that it gets its profile once.
#include "editor/core/user_macro_folder.hh"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sets or unsets a variable for one test and puts the old value back.
class ScopedVariable {
public:
  // Keeps the bare name pointer, so the name must outlive the object; the tests pass string
  // literals. The old value is copied into a string because a later setenv or unsetenv may
  // invalidate what getenv returned.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value unsets the variable while "" sets it to nothing, two states the cases below
    // tell apart.
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // Restores the value saved at construction, so it also undoes whatever the code under test wrote
  // to the variable in between.
  ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
  const char* name_;
  std::optional<std::string> old_;
};

// Folders under the test's own temporary folder; only their names are used.
std::string under(const std::string& name) { return (fs::temp_directory_path() / name).string(); }

// Gives nullopt for an unset variable and an empty string for one set to nothing, so a comparison
// can tell them apart.
std::optional<std::string> valueOf(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(UserMacroFolder, IsFoundFromTheConfigurationFolder) {
  struct Case {
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
    std::optional<std::string> folder;
  };
  const std::string cfg = under("cfg"), home = under("home");
  // XDG_CONFIG_HOME wins when it is absolute; unset, empty or relative, it gives way to HOME plus
  // .config. A trailing slash must not double: cfg/ still yields cfg/tarq. With neither usable
  // there is no folder at all.
  const Case cases[] = {
      {cfg, home, cfg + "/tarq"},
      {cfg + "/", home, cfg + "/tarq"},
      {std::nullopt, home, home + "/.config/tarq"},
      {"", home, home + "/.config/tarq"},
      {"relative/cfg", home, home + "/.config/tarq"},  // a relative one is ignored
      {cfg, std::nullopt, cfg + "/tarq"},
      {std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, "", std::nullopt},
  };
  for (const Case& c : cases) {
    ScopedVariable xdg("XDG_CONFIG_HOME", c.xdgConfigHome ? c.xdgConfigHome->c_str() : nullptr);
    ScopedVariable variable("HOME", c.home ? c.home->c_str() : nullptr);
    auto folder = UserMacroFolder::find();
    SCOPED_TRACE(c.xdgConfigHome.value_or("(unset)") + " " + c.home.value_or("(unset)"));
    EXPECT_EQ(folder ? std::optional(folder->path()) : std::nullopt, c.folder);
  }
}

TEST(UserMacroFolder, IsTheSearchPathOnlyWhenTheUserSetsNone) {
  ScopedVariable xdg("XDG_CONFIG_HOME", under("cfg").c_str());
  auto folder = UserMacroFolder::find();
  ASSERT_TRUE(folder);
  {
    ScopedVariable path("TARQ_TEST_PATH", nullptr);
    folder->offerAsSearchPath("TARQ_TEST_PATH");
    EXPECT_EQ(valueOf("TARQ_TEST_PATH"), under("cfg") + "/tarq");
  }
  const std::string own = under("mine") + ":" + under("theirs");
  // An empty value counts as the user's own choice too, so the variable must stay empty and not
  // receive the folder.
  for (const std::string& set : {own, std::string()}) {
    ScopedVariable path("TARQ_TEST_PATH", set.c_str());
    folder->offerAsSearchPath("TARQ_TEST_PATH");
    EXPECT_EQ(valueOf("TARQ_TEST_PATH"), set);
  }
}

TEST(UserMacroFolder, GetsAnEmptyProfileWhenItIsTheSearchPath) {
  fs::path config = fs::temp_directory_path() / "config";
  ScopedVariable xdg("XDG_CONFIG_HOME", config.c_str());
  auto folder = UserMacroFolder::find();
  ASSERT_TRUE(folder);
  fs::path profile = config / "tarq" / "profile.tq";

  // An empty answer means no problem. The check after it needs the configuration folder to be
  // absent beforehand, hence the removal at the end of the test.
  EXPECT_EQ(folder->prepareFor(under("somewhere-else")), "");
  EXPECT_FALSE(fs::exists(config)) << "another search path is the user's own: nothing is made";

  EXPECT_EQ(folder->prepareFor(folder->path()), "");
  ASSERT_TRUE(fs::is_regular_file(profile));
  EXPECT_EQ(fs::file_size(profile), 0u);

  // The temporary stream closes at the end of the statement, so the size is final when read: 17
  // characters, two quotes and a newline make 20 bytes.
  std::ofstream(profile) << "\"SET INSERTING OFF\"\n";
  EXPECT_EQ(folder->prepareFor(folder->path()), "");
  EXPECT_EQ(fs::file_size(profile), 20u) << "an existing profile is the user's: kept";
  fs::remove_all(config);
}

TEST(UserMacroFolder, SaysWhenItCannotBeMade) {
  fs::path blocker = fs::temp_directory_path() / "not-a-folder";
  // A regular file in place of the configuration folder makes creating tarq beneath it fail.
  // find() still returns a folder, so the failure shows up in prepareFor's text.
  std::ofstream(blocker) << "a file where the configuration folder should be\n";
  ScopedVariable xdg("XDG_CONFIG_HOME", blocker.c_str());
  auto folder = UserMacroFolder::find();
  ASSERT_TRUE(folder);
  std::string problem = folder->prepareFor(folder->path());
  EXPECT_NE(problem.find("cannot make the macro folder " + folder->path()), std::string::npos) << problem;
  EXPECT_NE(problem.find("macros go to the current folder"), std::string::npos) << problem;
  fs::remove(blocker);
}

}  // namespace
