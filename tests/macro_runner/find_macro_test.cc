#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "editor/macros/macro_runner.hh"
#include "tests/macro_runner/scratch_folder.hh"

namespace {

namespace fs = std::filesystem;
using editor::MacroRunner;

class FindMacroTest : public testing::Test {
protected:
  void SetUp() override {
    for (const char* file : {"a/one.tq", "b/one.tq", "b/two.tq", "b/three.mac", "b/noext"})
      scratch.write(file, "/* macro */\n");
    fs::create_directories(root / "b/four.tq");
  }
  std::string in(const std::string& relative) const { return (root / relative).string(); }

  test_scratch::ScratchFolder scratch{"tarq-find"};
  const fs::path& root = scratch.path();
};

TEST_F(FindMacroTest, LooksAlongTheListAddingTheExtensionOnlyWhenMissing) {
  const std::string list = in("a") + ":" + in("b");
  struct Case {
    std::string name;
    std::string directories;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"one", list, in("a/one.tq")},           // the first directory wins
      {"two", list, in("b/two.tq")},           // later directories are searched
      {"one.tq", list, in("a/one.tq")},        // an extension is kept as given
      {"three.mac", list, in("b/three.mac")},  // whatever the extension is
      {"three", list, std::nullopt},           // ".tq" is added, so three.mac is not it
      {"noext", list, std::nullopt},           // nor is a file without extension
      {"four", list, std::nullopt},            // a directory is no macro
      // empty entries and a trailing '/'
      {"two", std::string(":").append(in("a")).append("::").append(in("b/")).append(":"), in("b/two.tq")},
      {"two", "", std::nullopt},
      {"", list, std::nullopt},
      {"missing", list, std::nullopt},
      {in("b/two.tq"), "", in("b/two.tq")},  // a name with '/' is used as it is...
      {in("b/two"), list, std::nullopt},     // ...without an extension added
      {in("b/four.tq"), list, std::nullopt},
  };
  for (const auto& c : cases) {
    auto found = MacroRunner::findMacro(c.name, c.directories);
    EXPECT_EQ(found, c.expected) << "name '" << c.name << "' in '" << c.directories << "'";
  }
}

TEST_F(FindMacroTest, RelativeDirectoriesGiveAFullPath) {
  auto previous = fs::current_path();
  fs::current_path(root);
  auto found = MacroRunner::findMacro("two", "a:b");
  fs::current_path(previous);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(fs::path(*found), root / "b/two.tq");
}

}  // namespace
