// Saving keeps what the file was (mode, owner, links, symlinks), never
// writes through a name someone planted, never overwrites a file changed
// on disk unasked, and opening refuses what is not a file.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "editor/core/result.hh"
#include "editor/text/document.hh"

namespace fs = std::filesystem;

namespace {

StepTag actionTag(std::uint64_t number) {
  StepTag tag;
  tag.group = number;
  tag.action = number;
  return tag;
}

class FileSafety : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "file-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary | std::ios::trunc) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static struct stat statOf(const std::string& name) {
    struct stat result {};
    EXPECT_EQ(::lstat(name.c_str(), &result), 0) << name;
    return result;
  }
  // Opens the file, types a line at the top and saves.
  Document::SaveResult editAndSave(const std::string& name, std::string& error, bool force = false) {
    auto document = Document::open(1, path(name), error);
    EXPECT_TRUE(document) << error;
    if (!document) return Document::SaveResult::failed;
    document->insertText("new ");
    return document->save(error, force);
  }

  fs::path folder_;
};

TEST_F(FileSafety, SaveKeepsTheModeOfTheFile) {
  for (mode_t mode : {0600, 0755, 0640, 0444}) {
    write("file", "text\n");
    ASSERT_EQ(::chmod(path("file").c_str(), mode), 0);
    std::string error;
    ASSERT_EQ(editAndSave("file", error), Document::SaveResult::ok) << error;
    EXPECT_EQ(statOf(path("file")).st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(read("file"), "new text\n");
  }
}

TEST_F(FileSafety, SaveKeepsTheOwnerWhereAllowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  write("file", "text\n");
  ASSERT_EQ(::chown(path("file").c_str(), 4321, 4322), 0);
  std::string error;
  ASSERT_EQ(editAndSave("file", error), Document::SaveResult::ok) << error;
  EXPECT_EQ(statOf(path("file")).st_uid, 4321u);
  EXPECT_EQ(statOf(path("file")).st_gid, 4322u);
}

TEST_F(FileSafety, SaveThroughASymlinkWritesItsTarget) {
  write("target", "text\n");
  fs::create_symlink("target", path("link"));
  std::string error;
  ASSERT_EQ(editAndSave("link", error), Document::SaveResult::ok) << error;
  EXPECT_TRUE(S_ISLNK(statOf(path("link")).st_mode));
  EXPECT_EQ(read("target"), "new text\n");
}

TEST_F(FileSafety, SaveOfAHardLinkedFileKeepsTheLinksOneFile) {
  write("one", "text\n");
  fs::create_hard_link(path("one"), path("two"));
  ino_t inode = statOf(path("one")).st_ino;
  std::string error;
  ASSERT_EQ(editAndSave("one", error), Document::SaveResult::ok) << error;
  EXPECT_EQ(statOf(path("one")).st_ino, inode);
  EXPECT_EQ(read("two"), "new text\n");
  // The backup copy goes once the new text is written.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_F(FileSafety, SaveNeverWritesThroughAPlantedName) {
  write("file", "text\n");
  write("victim", "untouched\n");
  fs::create_symlink(path("victim"), path("file.tarq-save"));
  std::string error;
  ASSERT_EQ(editAndSave("file", error), Document::SaveResult::ok) << error;
  EXPECT_EQ(read("victim"), "untouched\n");
  EXPECT_EQ(read("file"), "new text\n");
}

TEST_F(FileSafety, AFileChangedOnDiskIsNotOverwrittenUnlessForced) {
  write("file", "text\n");
  std::string error;
  auto document = Document::open(1, path("file"), error);
  ASSERT_TRUE(document) << error;
  document->insertText("mine ");
  write("file", "theirs, written meanwhile\n");
  EXPECT_EQ(document->save(error), Document::SaveResult::changedOnDisk);
  EXPECT_NE(error.find("changed on disk"), std::string::npos) << error;
  EXPECT_EQ(read("file"), "theirs, written meanwhile\n");
  EXPECT_TRUE(document->changed());
  ASSERT_EQ(document->save(error, true), Document::SaveResult::ok) << error;
  EXPECT_EQ(read("file"), "mine text\n");
  // What this save wrote is now what the next save compares with.
  document->insertText("again ");
  EXPECT_EQ(document->save(error), Document::SaveResult::ok) << error;
}

TEST_F(FileSafety, AFileTouchedButUnchangedIsSavedWithoutAsking) {
  // A short file, and one read in several blocks that ends off a word.
  std::string big;
  for (int i = 0; big.size() < (std::size_t{3} << 20) + 5; ++i) big += "line " + std::to_string(i) + "\n";
  for (const std::string& text : {std::string("text\n"), big}) {
    write("file", text);
    std::string error;
    auto document = Document::open(1, path("file"), error);
    ASSERT_TRUE(document) << error;
    document->insertText("mine ");
    // Rewritten with the same bytes: a new inode and time, nothing to lose.
    fs::remove(path("file"));
    write("file", text);
    EXPECT_EQ(document->save(error), Document::SaveResult::ok) << text.size() << ": " << error;
  }
  // One byte changed deep inside a big file is a change.
  write("file", big);
  std::string error;
  auto document = Document::open(1, path("file"), error);
  ASSERT_TRUE(document) << error;
  document->insertText("mine ");
  std::string changed = big;
  changed[(std::size_t{2} << 20) + 3] ^= 1;
  fs::remove(path("file"));
  write("file", changed);
  EXPECT_EQ(document->save(error), Document::SaveResult::changedOnDisk);
}

TEST_F(FileSafety, ANewFileSomeoneElseCreatedIsNotOverwritten) {
  std::string error;
  auto document = Document::open(1, path("new"), error);
  ASSERT_TRUE(document) << error;
  document->insertLineAfter("mine");
  write("new", "theirs\n");
  EXPECT_EQ(document->save(error), Document::SaveResult::changedOnDisk);
  EXPECT_EQ(read("new"), "theirs\n");
}

TEST_F(FileSafety, ReloadTakesTheDiskTextAsOneUndoableEdit) {
  write("file", "text\n");
  std::string error;
  auto document = Document::open(1, path("file"), error);
  ASSERT_TRUE(document) << error;
  document->insertText("mine ");
  document->closeStep(actionTag(1));
  write("file", "theirs\n");
  ASSERT_TRUE(document->reload(error)) << error;
  document->closeStep(actionTag(2));
  EXPECT_EQ(document->lines(), std::vector<std::string>{"theirs"});
  EXPECT_FALSE(document->changed());
  ASSERT_TRUE(document->undo());
  EXPECT_EQ(document->lines(), std::vector<std::string>{"mine text"});
  EXPECT_EQ(document->save(error), Document::SaveResult::ok) << error;
}

TEST_F(FileSafety, AFileNobodyMayWriteOpensReadOnly) {
  // By its mode, so that this holds for root too, who may write anything.
  write("file", "text\n");
  ASSERT_EQ(::chmod(path("file").c_str(), 0444), 0);
  std::string error;
  auto document = Document::open(1, path("file"), error);
  ASSERT_TRUE(document) << error;
  EXPECT_TRUE(document->readOnly());
  ASSERT_EQ(::chmod(path("file").c_str(), 0644), 0);
  EXPECT_FALSE(Document::open(1, path("file"), error)->readOnly());
}

TEST_F(FileSafety, WhatIsNotAFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = path("socket");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Sparse: far larger than memory, yet it takes no room.
  { std::ofstream(path("huge")); }
  fs::resize_file(path("huge"), FileStore::sizeLimit() + 1);
  struct Case {
    std::string name;
    std::string says;
  };
  for (const Case& refused : {Case{path("fifo"), "named pipe"}, Case{"/dev/zero", "device"},
                              Case{socketPath, "socket"}, Case{path("huge"), "too large"}}) {
    std::string error;
    EXPECT_FALSE(Document::open(1, refused.name, error)) << refused.name;
    EXPECT_NE(error.find(refused.says), std::string::npos) << error;
  }
  ::close(listener);
}

TEST_F(FileSafety, SaveCommandRefusesWithItsOwnResultAndForces) {
  write("file", "text\n");
  Editor editor{standardCommands()};
  Frame& frame = editor.instance(1);
  editor.select(1);
  ASSERT_EQ(editor.runCommand(frame, "tq " + path("file")), 0);
  ASSERT_EQ(editor.runCommand(frame, "INSERT mine"), 0);
  write("file", "theirs\n");
  editor.takeMessages();
  EXPECT_EQ(editor.runCommand(frame, "SAVE"), result::changedOnDisk);
  auto messages = editor.takeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("SAVE /force"), std::string::npos) << messages[0];
  EXPECT_EQ(editor.runCommand(frame, "SAVE /sideways"), result::malformed);
  EXPECT_EQ(read("file"), "theirs\n");
  EXPECT_EQ(editor.runCommand(frame, "SAVE /force"), result::ok);
  EXPECT_EQ(read("file"), "text\nmine\n");

  // Where the user is asked (the terminal), the answer decides.
  write("file", "theirs again\n");
  editor.setConflictAsker([](Frame&, const Document&, FileStore::Write) { return Editor::DiskConflict::reload; });
  EXPECT_EQ(editor.runCommand(frame, "SAVE"), result::ok);
  EXPECT_EQ(editor.currentDocument(frame)->lines(), std::vector<std::string>{"theirs again"});
}

}  // namespace
