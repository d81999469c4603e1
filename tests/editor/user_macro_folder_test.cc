// The user's own macro folder: where it is, that it is offered only when
// the user names no search path, and that it gets its profile once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "editor/core/user_macro_folder.hh"

namespace fs = std::filesystem;

namespace {

// Sets or unsets a variable for one test and puts the old value back.
class ScopedVariable {
public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserMacroFolder, IsFoundFromTheConfigurationFolder) {
  struct Case {
    const char* xdgConfigHome;
    const char* home;
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/tarq"},
      {"/cfg/", "/home/u", "/cfg/tarq"},
      {nullptr, "/home/u", "/home/u/.config/tarq"},
      {"", "/home/u", "/home/u/.config/tarq"},
      {"relative/cfg", "/home/u", "/home/u/.config/tarq"},  // a relative one is ignored
      {"/cfg", nullptr, "/cfg/tarq"},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
  };
  for (const Case& c : cases) {
    ScopedVariable xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
    ScopedVariable home("HOME", c.home);
    auto folder = UserMacroFolder::find();
    SCOPED_TRACE(std::string(c.xdgConfigHome ? c.xdgConfigHome : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(folder ? std::optional(folder->path()) : std::nullopt, c.folder);
  }
}

TEST(UserMacroFolder, IsTheSearchPathOnlyWhenTheUserSetsNone) {
  ScopedVariable xdg("XDG_CONFIG_HOME", "/cfg");
  auto folder = UserMacroFolder::find();
  ASSERT_TRUE(folder);
  {
    ScopedVariable path("TARQ_TEST_PATH", nullptr);
    folder->offerAsSearchPath("TARQ_TEST_PATH");
    EXPECT_STREQ(std::getenv("TARQ_TEST_PATH"), "/cfg/tarq");
  }
  for (const char* own : {"/mine:/theirs", ""}) {
    ScopedVariable path("TARQ_TEST_PATH", own);
    folder->offerAsSearchPath("TARQ_TEST_PATH");
    EXPECT_STREQ(std::getenv("TARQ_TEST_PATH"), own);
  }
}

TEST(UserMacroFolder, GetsAnEmptyProfileWhenItIsTheSearchPath) {
  fs::path config = fs::temp_directory_path() / "config";
  ScopedVariable xdg("XDG_CONFIG_HOME", config.c_str());
  auto folder = UserMacroFolder::find();
  ASSERT_TRUE(folder);
  fs::path profile = config / "tarq" / "profile.tq";

  EXPECT_EQ(folder->prepareFor("/somewhere/else"), "");
  EXPECT_FALSE(fs::exists(config)) << "another search path is the user's own: nothing is made";

  EXPECT_EQ(folder->prepareFor(folder->path()), "");
  ASSERT_TRUE(fs::is_regular_file(profile));
  EXPECT_EQ(fs::file_size(profile), 0u);

  std::ofstream(profile) << "\"SET INSERTING OFF\"\n";
  EXPECT_EQ(folder->prepareFor(folder->path()), "");
  EXPECT_EQ(fs::file_size(profile), 20u) << "an existing profile is the user's: kept";
  fs::remove_all(config);
}

TEST(UserMacroFolder, SaysWhenItCannotBeMade) {
  fs::path blocker = fs::temp_directory_path() / "not-a-folder";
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
