#include "editor/core/confinement.hh"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of its own, the current one while the test runs.
class ConfinementFolders : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarq-confinement-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = fs::canonical(pattern);
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }
  static void touch(const fs::path& file) { std::ofstream(file) << "text\n"; }

  fs::path root_, previous_;
};

// Where a macro nobody trusted may read is the folder each open document's
// file is in once links are followed, whether the run resolves each name
// afresh or holds what it resolved (a batch run holds them for thousands
// of files in a few folders).
TEST_F(ConfinementFolders, ADocumentsFolderIsWhereItsFileIsOnceLinksAreFollowed) {
  fs::create_directories("real/deeper");
  fs::create_directories("other");
  touch("plain.txt");
  touch("real/inner.txt");
  touch("real/deeper/low.txt");
  touch("other/target.txt");
  fs::create_directory_symlink("real", "linked");
  fs::create_symlink("other/target.txt", "pointer.txt");
  fs::create_symlink("../linked/deeper/low.txt", "other/up.txt");
  struct Case {
    std::string name;
    fs::path folder;
  };
  const std::vector<Case> cases = {
      {"plain.txt", root_},
      {"./plain.txt", root_},
      {"linked/inner.txt", root_ / "real"},
      {"linked/deeper/low.txt", root_ / "real/deeper"},
      {"pointer.txt", root_ / "other"},
      {"other/up.txt", root_ / "real/deeper"},
      {"other/../linked/inner.txt", root_ / "real"},
      {(root_ / "linked/inner.txt").string(), root_ / "real"},
      {"not-there-yet.txt", root_},
      {"linked/new.txt", root_ / "real"},
  };
  Confinement::ResolvedNames held;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      Confinement confinement;
      Confinement::ResolvedNames fresh;
      Confinement::Scope scope(confinement, {{1, c.name}}, {}, pass == 0 ? &fresh : &held);
      EXPECT_EQ(confinement.readableFolders(), std::vector<std::string>{c.folder.string()})
          << c.name << (pass == 0 ? " resolved afresh" : " held");
      EXPECT_TRUE(confinement.mayRead(c.name)) << c.name;
    }
  }
}

}  // namespace
