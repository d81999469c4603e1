// The key-table walk: every key of the default key table, recorded on the
// same document, played back and run as the saved macro in a fresh editor,
// must leave the three documents the same (text, line, column). Each key
// runs after typing (so the document has unsaved changes, which QUIT keeps)
// and after a block was marked and copied, so block and clipboard keys have
// something to work on; typing after it shows where the cursor went.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "editor/keys/key.hh"
#include "tests/roundtrip/replay_exceptions.hh"

namespace fs = std::filesystem;

// Found by argument lookup (Key is in the global namespace): test names show key names.
void PrintTo(const Key& key, std::ostream* out) { *out << key.name(); }

namespace {

const std::set<std::string>& kExceptions = kKeysThatReplayDifferently;

std::string quoted(const fs::path& path) { return std::string("'").append(path.string()).append("'"); }

// One generated round-trip case in a folder of its own.
class RoundTrip : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "key-walk-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Writes the case and runs the round trip; its exit status.
  int roundTrip(const std::string& keyLines) {
    fs::path dir = folder_ / "case";
    fs::create_directories(dir);
    std::ofstream(dir / "start") << "first line\n  name, value\nthird line here\nlast\n";
    std::ofstream(dir / "session") << "key Down\nkey Right 4\ntype ab\nkey S-Right 5\nkey C-C\n"
                                   << keyLines << "type x\n";
    std::ofstream(dir / "any-result");
    for (const char* name : {"home", "config", "state", "data", "tmp"}) fs::create_directories(folder_ / name);
    std::string command = "cd " + quoted(folder_) + " && HOME=" + quoted(folder_ / "home") +
                          " XDG_CONFIG_HOME=" + quoted(folder_ / "config") +
                          " XDG_STATE_HOME=" + quoted(folder_ / "state") +
                          " XDG_DATA_HOME=" + quoted(folder_ / "data") + " TMPDIR=" + quoted(folder_ / "tmp") + " sh " +
                          quoted(TARQ_ROUNDTRIP_SCRIPT) + " " + quoted(TARQ_PROGRAM) + " " + quoted(dir) + " >" +
                          quoted(folder_ / "out") + " 2>&1";
    int status = std::system(command.c_str());
    std::ifstream out(folder_ / "out");
    output_.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path folder_;
  std::string output_;
};

class KeyWalk : public RoundTrip, public testing::WithParamInterface<Key> {};

TEST_P(KeyWalk, PlaybackAndMacroDoWhatTheKeyDid) {
  Key key = GetParam();
  if (kExceptions.count(key.name())) GTEST_SKIP() << key.name() << " is a listed exception";
  EXPECT_EQ(roundTrip("key " + key.name() + "\n"), 0) << output_;
}

std::vector<Key> walkedKeys() {
  std::vector<Key> keys = Key::specialKeys();
  for (const char* character : {"a", "Space", "é", "😀"}) keys.push_back(*Key::fromName(character));
  return keys;
}

std::string testName(const testing::TestParamInfo<Key>& info) { return "code" + std::to_string(info.param.code()); }

INSTANTIATE_TEST_SUITE_P(DefaultKeyTable, KeyWalk, testing::ValuesIn(walkedKeys()), testName);

// The exceptions are exceptions: a click replays in the playback only.
TEST_F(RoundTrip, AClickReplaysInThePlaybackButNotInTheMacro) {
  EXPECT_NE(roundTrip("click 3 6\n"), 0);
  EXPECT_NE(output_.find("the macro did not make the live document"), std::string::npos) << output_;
  EXPECT_EQ(output_.find("the playback did not make the live document"), std::string::npos) << output_;
}

}  // namespace
