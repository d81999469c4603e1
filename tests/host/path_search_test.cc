// Path search along the directories an environment variable lists.
#include "host/path_search.hh"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Each test gets its own tree under a root named by process id. Three directories hold a
// profile.tq with the same name, so the path returned tells which directory won.
class PathSearch : public ::testing::Test {
protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("tarq-path-" + std::to_string(::getpid()));
    fs::create_directories(root / "empty");
    fs::create_directories(root / "first");
    fs::create_directories(root / "second");
    fs::create_directories(root / "locked");
    std::ofstream(root / "first" / "profile.tq") << "/* first */\n";
    std::ofstream(root / "second" / "profile.tq") << "/* second */\n";
    std::ofstream(root / "locked" / "profile.tq") << "/* locked */\n";
  }
  void TearDown() override {
    // Access has to come back first: without it remove_all could not list or empty the locked
    // directory.
    fs::permissions(root / "locked", fs::perms::owner_all);
    fs::remove_all(root);
    ::unsetenv("TARQ_TEST_PATH");
  }
  // Returns the full name found, or an empty string on failure; the return code stays in result
  // for tests that check it.
  std::string search(const std::string& list, const char* name = "profile.tq") {
    ::setenv("TARQ_TEST_PATH", list.c_str(), 1);
    char buffer[2500];
    result = DosSearchPath(search_flags::environment | search_flags::ignoreNetErrors, "TARQ_TEST_PATH", name, buffer,
                           sizeof buffer);
    return result == 0 ? buffer : "";
  }
  fs::path root;
  std::uint32_t result = 0;
};

TEST_F(PathSearch, GivesTheFirstMatchInListOrder) {
  // The second directory is listed before the first, so a search going by name order would give
  // the wrong one; the empty directory shows that a miss moves on.
  std::string list = (root / "empty").string() + ":" + (root / "second").string() + ":" + (root / "first").string();
  EXPECT_EQ(search(list), (root / "second" / "profile.tq").string());
}

TEST_F(PathSearch, FailsWhenNoDirectoryHoldsTheFile) {
  EXPECT_EQ(search((root / "empty").string() + ":/no/such/dir"), "");
  // Code 2 is the answer when the variable is set but none of its directories has the file.
  EXPECT_EQ(result, 2u);
}

TEST_F(PathSearch, SkipsDirectoriesItCannotRead) {
  // Removing the permission bits does not stop root, so the test would prove nothing there.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  fs::permissions(root / "locked", fs::perms::none);
  EXPECT_EQ(search((root / "locked").string() + ":" + (root / "first").string()),
            (root / "first" / "profile.tq").string());
}

TEST_F(PathSearch, SkipsDirectoriesThatCannotBeReached) {
  // A link to itself makes path resolution fail with a loop error rather than a plain "does not
  // exist". The next list entry is a path that was never created, and the search must get past
  // both.
  fs::create_directory_symlink(root / "loop", root / "loop");  // every lookup through it fails
  std::string list =
      (root / "loop").string() + ":" + (root / "empty" / "profile.tq").string() + ":" + (root / "first").string();
  EXPECT_EQ(search(list), (root / "first" / "profile.tq").string());
}

TEST_F(PathSearch, DoesNotLookInTheCurrentDirectoryFirst) {
  fs::path before = fs::current_path();
  // This directory holds a profile.tq that a search starting in the current directory would find.
  fs::current_path(root / "first");
  EXPECT_EQ(search((root / "second").string()), (root / "second" / "profile.tq").string());
  // Put back before TearDown deletes the tree. The check above is an EXPECT, so this line runs
  // even when it fails.
  fs::current_path(before);
}

TEST_F(PathSearch, ReportsAnUnsetVariableAndBadArguments) {
  // Too small on purpose: "/first/profile.tq" alone takes 17 characters, before the root is added.
  // The three calls expect separate codes: 3 for an unset variable, 87 for a null variable name
  // and 111 for a short buffer.
  char buffer[16];
  EXPECT_EQ(DosSearchPath(search_flags::environment, "TARQ_UNSET_VARIABLE_X", "profile.tq", buffer, sizeof buffer), 3u);
  EXPECT_EQ(DosSearchPath(search_flags::environment, nullptr, "profile.tq", buffer, sizeof buffer), 87u);
  std::string list = (root / "first").string();
  ::setenv("TARQ_TEST_PATH", list.c_str(), 1);
  EXPECT_EQ(DosSearchPath(search_flags::environment, "TARQ_TEST_PATH", "profile.tq", buffer, sizeof buffer), 111u)
      << "a full name longer than the buffer";
}
