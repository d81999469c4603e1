// Saving keeps what the file was (mode, owner, links, symlinks), never
// writes through a name someone planted, never overwrites a file changed
// on disk or another file unasked, leaves one whole text under every name
// whatever fails or arrives during it, and opening refuses what is not a
// file. One file past 500 lines: every case shares the fixture's folder
// and the three kinds of file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "editor/files/save_group.hh"
#include "editor/model/document.hh"
#include "editor/signals/held_signals.hh"
#include "host/instrumentation.hh"
#include "host/result_codes.hh"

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

  // Names (besides `kept`) in the folder: what a save left behind.
  std::vector<std::string> leftOver(const std::vector<std::string>& kept) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      std::string name = entry.path().filename().string();
      if (std::find(kept.begin(), kept.end(), name) == kept.end()) names.push_back(name);
    }
    return names;
  }

  fs::path folder_;
};

// The three ways a name can lead to a file; `names` all show its text, the
// first is the one opened.
struct FileKind {
  const char* label;
  std::vector<std::string> names;
};
const FileKind kFileKinds[] = {
    {"plain", {"file"}}, {"symlinked", {"link", "file"}}, {"hard-linked", {"file", "other"}}};

void makeFile(const FileKind& kind, const fs::path& folder, const std::string& text) {
  std::ofstream(folder / "file", std::ios::binary | std::ios::trunc) << text;
  if (kind.names.size() < 2) return;
  if (std::string(kind.label) == "symlinked")
    fs::create_symlink("file", folder / kind.names[0]);
  else
    fs::create_hard_link(folder / "file", folder / kind.names[1]);
}

// A small file system of its own, full when a test fills it; unmounted when it goes.
class SmallDisk {
public:
  explicit SmallDisk(fs::path at, const char* size = "size=64k") : at_(std::move(at)) {
    fs::create_directory(at_);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, size) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount(at_.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  // Fills what is free, then gives back `free` bytes.
  void fillLeaving(off_t free) const {
    int fd = ::open((at_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    std::string block(4096, 'f');
    off_t size = 0;
    while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) size += 4096;
    ASSERT_EQ(::ftruncate(fd, std::max<off_t>(0, size - free)), 0);
    ::close(fd);
  }

private:
  fs::path at_;
  bool mounted_ = false;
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
    // And so again for the bytes that save wrote.
    const std::string saved = read("file");
    fs::remove(path("file"));
    write("file", saved);
    document->insertText("again ");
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
  for (const Case& refused : {Case{path("fifo"), "named pipe"}, Case{"/dev/zero", "device"}, Case{socketPath, "socket"},
                              Case{path("huge"), "too large"}}) {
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
  editor.prompts().setConflictAsker(
      [](Frame&, const Document&, FileStore::Write) { return Prompts::DiskConflict::reload; });
  EXPECT_EQ(editor.runCommand(frame, "SAVE"), result::ok);
  EXPECT_EQ(editor.currentDocument(frame)->lines(), std::vector<std::string>{"theirs again"});
}

}  // namespace

namespace {

// Grows a file past what a full disk holds: the save fails, every name
// keeps the old text and nothing is left behind. The space for the backup
// copy is there, so a hard-linked file meets the full disk when its space
// is reserved, before the old text is touched.
TEST_F(FileSafety, AFullDiskLeavesEveryNameWithTheOldText) {
  for (const FileKind& kind : kFileKinds) {
    SCOPED_TRACE(kind.label);
    SmallDisk disk(folder_ / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "a small tmpfs cannot be mounted here (needs root): " << std::strerror(errno);
    const std::string old(20000, 'o');
    makeFile(kind, folder_ / "disk", old);
    disk.fillLeaving(24576);
    std::string error;
    auto document = Document::open(1, (folder_ / "disk" / kind.names[0]).string(), error);
    ASSERT_TRUE(document) << error;
    document->insertText(std::string(20000, 'n'));
    EXPECT_EQ(document->save(error), Document::SaveResult::failed);
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    for (const std::string& name : kind.names) EXPECT_EQ(read("disk/" + name), old) << name;
    std::vector<std::string> kept = kind.names;
    kept.push_back("filler");
    for (const auto& entry : fs::directory_iterator(folder_ / "disk"))
      EXPECT_NE(std::find(kept.begin(), kept.end(), entry.path().filename().string()), kept.end())
          << "left behind: " << entry.path();
  }
}

// A real full disk at every amount of free space from none to more than
// enough, a page at a time: the save fails with the old text under every
// name, or succeeds with the new one; nothing is left behind either way.
TEST_F(FileSafety, EveryAmountOfFreeSpaceLeavesOneWholeText) {
  const std::string old(20000, 'o');
  for (const FileKind& kind : kFileKinds) {
    SCOPED_TRACE(kind.label);
    bool failed = false, saved = false;
    for (off_t free = 0; free <= 16 * 4096; free += 4096) {
      SCOPED_TRACE(std::to_string(free) + " bytes free");
      SmallDisk disk(folder_ / "disk", "size=128k");
      if (!disk.mounted())
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (needs root): " << std::strerror(errno);
      makeFile(kind, folder_ / "disk", old);
      disk.fillLeaving(free);
      std::string error;
      auto document = Document::open(1, (folder_ / "disk" / kind.names[0]).string(), error);
      ASSERT_TRUE(document) << error;
      document->insertText(std::string(20000, 'n'));
      const bool ok = document->save(error) == Document::SaveResult::ok;
      (ok ? saved : failed) = true;
      if (!ok) {
        EXPECT_NE(error.find("No space left"), std::string::npos) << error;
      }
      for (const std::string& name : kind.names)
        EXPECT_EQ(read("disk/" + name), ok ? std::string(20000, 'n') + old : old) << name;
      for (const auto& entry : fs::directory_iterator(folder_ / "disk")) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "filler" || std::find(kind.names.begin(), kind.names.end(), name) != kind.names.end())
            << "left behind: " << name;
      }
    }
    EXPECT_TRUE(failed && saved) << "the sweep should reach both a full disk and enough room";
  }
}

// Every step of a save that can fail is made to fail in turn, as a full
// disk would: each time every name holds the old text or the new one in
// full, the old one when the save says it failed, and no temporary or
// backup file is left.
TEST_F(FileSafety, AFailureAtAnyStepOfASaveLeavesOneWholeText) {
  for (const FileKind& kind : kFileKinds) {
    SCOPED_TRACE(kind.label);
    bool finished = false;
    for (int step = 1; step <= 40 && !finished; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      for (const auto& entry : fs::directory_iterator(folder_)) fs::remove(entry.path());
      makeFile(kind, folder_, "old text\nsecond line\n");
      ASSERT_TRUE(host::faults().addRule("point " + std::to_string(step) + " fail save step"));
      std::string error;
      Document::SaveResult saved = editAndSave(kind.names[0], error);
      host::faults().clear();
      finished = saved == Document::SaveResult::ok;
      const std::string expected = finished ? "new old text\nsecond line\n" : "old text\nsecond line\n";
      for (const std::string& name : kind.names) EXPECT_EQ(read(name), expected) << name << ": " << error;
      EXPECT_EQ(leftOver(kind.names), std::vector<std::string>{}) << error;
    }
    EXPECT_TRUE(finished) << "the save never got past its failure points";
  }
}

// A signal that ends the process, arriving at any step of a save, waits
// for the save: the process ends by that signal with the new text whole
// under every name and nothing left behind. Each signal whose default
// action ends the process (SIGUSR1 once left a hard-linked file holding
// neither text), in a child the signal ends; a fault the kernel sends for
// an instruction is not held (last case).
TEST_F(FileSafety, ASignalAtAnyStepOfASaveEndsTheProcessAfterIt) {
  for (int signal : HeldSignals::endingSignals()) {
    SCOPED_TRACE(std::string("signal ") + std::to_string(signal) + " (" + strsignal(signal) + ")");
    for (const FileKind& kind : kFileKinds) {
      SCOPED_TRACE(kind.label);
      bool reached = true;
      for (int step = 1; step <= 40 && reached; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (const auto& entry : fs::directory_iterator(folder_)) fs::remove(entry.path());
        makeFile(kind, folder_, "old text\nsecond line\n");
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          // As a process that never touched it has it (the test runner may catch some).
          std::signal(signal, SIG_DFL);
          host::faults().addRule("point " + std::to_string(step) + " signal-" + std::to_string(signal) + " save step");
          std::string error;
          _exit(editAndSave(kind.names[0], error) == Document::SaveResult::ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        reached = WIFSIGNALED(status);
        if (reached)
          EXPECT_EQ(WTERMSIG(status), signal);
        else
          EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        for (const std::string& name : kind.names) EXPECT_EQ(read(name), "new old text\nsecond line\n") << name;
        EXPECT_EQ(leftOver(kind.names), std::vector<std::string>{});
      }
      EXPECT_FALSE(reached) << "the save has more steps than the sweep tries";
    }
  }
}

// A real fault during a save (a write to a page nobody may touch) still
// ends the process at once, rather than run the faulting instruction for ever.
TEST_F(FileSafety, AFaultDuringASaveIsNotHeld) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGSEGV, SIG_DFL);
    HeldSignals held;
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
}

// While a save group lives, a save of an existing file only writes its
// temporary file: every name keeps its old text until the commit, which
// renames each into place (a symlink's target, in another folder too) and
// leaves nothing behind. A new file and a hard-linked one are written at
// once, as without a group; the group commits what is left when it goes.
TEST_F(FileSafety, SavesInAGroupWaitForItsCommit) {
  fs::create_directory(folder_ / "a");
  fs::create_directory(folder_ / "b");

  for (const char* name : {"a/1", "a/2", "b/1", "a/linked"}) write(name, "text\n");
  fs::create_symlink("../a/2", folder_ / "b/link");
  fs::create_hard_link(folder_ / "a/linked", folder_ / "b/linked");
  std::string error;
  {
    SaveGroup group;
    ASSERT_EQ(SaveGroup::active(), &group);
    for (const char* name : {"a/1", "b/1", "b/link"})
      ASSERT_EQ(editAndSave(name, error), Document::SaveResult::ok) << error;
    EXPECT_FALSE(group.empty());
    for (const char* name : {"a/1", "a/2", "b/1"}) EXPECT_EQ(read(name), "text\n") << name;
    auto fresh = Document::open(1, path("a/new"), error);
    ASSERT_TRUE(fresh);
    fresh->insertText("made");
    ASSERT_EQ(fresh->save(error), Document::SaveResult::ok) << error;
    EXPECT_EQ(read("a/new"), "made\n");
    ASSERT_EQ(editAndSave("a/linked", error), Document::SaveResult::ok) << error;
    EXPECT_EQ(read("b/linked"), "new text\n");
    group.commit();
    EXPECT_TRUE(group.empty());
    EXPECT_TRUE(group.takeFailures().empty());
    for (const char* name : {"a/1", "a/2", "b/1"}) EXPECT_EQ(read(name), "new text\n") << name;
    ASSERT_EQ(editAndSave("a/1", error), Document::SaveResult::ok) << error;
  }
  EXPECT_EQ(SaveGroup::active(), nullptr);
  EXPECT_EQ(read("a/1"), "new new text\n");
  EXPECT_TRUE(fs::is_symlink(folder_ / "b/link"));
  for (const char* sub : {"a", "b"})
    for (const auto& entry : fs::directory_iterator(folder_ / sub))
      EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

// A document of many lines is saved from the runs of bytes its lines
// already are while there are few, and joined past that: after each batch
// of random edits (typed, split, joined, deleted, duplicated, reordered
// lines), with and without a final line break, the file holds exactly the
// document's text, and reading it back gives the same text.
TEST_F(FileSafety, AManyLinedDocumentIsSavedByteForByteWhateverItsEdits) {
  for (bool finalBreak : {true, false}) {
    std::string text;
    for (int n = 0; n < 50000; ++n) text += "line " + std::to_string(n) + " of many\n";
    if (!finalBreak) text.pop_back();
    write("big", text);
    std::string error;
    auto document = Document::open(1, path("big"), error);
    ASSERT_TRUE(document) << error;
    std::uint32_t seed = 7;
    auto next = [&seed](std::size_t bound) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<std::size_t>(seed >> 8) % bound;
    };
    for (int round = 0; round < 12; ++round) {
      for (int edit = 0; edit < 12; ++edit) {
        document->goLine(1 + next(document->lineCount()));
        switch (next(6)) {
          case 0:
            document->insertText("typed ");
            break;
          case 1:
            document->newline();
            break;
          case 2:
            document->joinLines();
            break;
          case 3:
            document->deleteLine();
            break;
          case 4:
            document->duplicateLine();
            break;
          default: {
            std::size_t first = 1 + next(document->lineCount() - 3);
            document->reorderLines(first, 3, {2, 0, 1});
          }
        }
      }
      const std::string expected = document->fileText();
      ASSERT_EQ(document->save(error), Document::SaveResult::ok) << error;
      ASSERT_EQ(read("big"), expected) << "round " << round;
      auto again = Document::open(2, path("big"), error);
      ASSERT_TRUE(again) << error;
      ASSERT_EQ(again->fileText(), expected) << "round " << round;
    }
  }
}

// A file whose save waits is made what was saved before it is read or
// written again: a second open sees the new text, and its second save is
// neither refused as changed on disk nor overtaken by the first.
TEST_F(FileSafety, AWaitingSaveIsCommittedBeforeItsFileIsUsedAgain) {
  write("file", "text\n");
  write("other", "text\n");
  SaveGroup group;
  std::string error;
  ASSERT_EQ(editAndSave("other", error), Document::SaveResult::ok) << error;
  auto document = Document::open(1, path("file"), error);
  ASSERT_TRUE(document) << error;
  document->insertText("first ");
  ASSERT_EQ(document->save(error), Document::SaveResult::ok) << error;
  EXPECT_EQ(read("file"), "text\n");
  document->insertText("second ");
  ASSERT_EQ(document->save(error), Document::SaveResult::ok) << error;
  EXPECT_EQ(read("file"), "first text\n");
  EXPECT_EQ(read("other"), "new text\n");
  auto again = Document::open(2, path("file"), error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->fileText(), "first second text\n");
  EXPECT_TRUE(group.empty());
}

// A save that cannot be renamed into place at the commit (its name became a
// folder) fails alone, with its tag and why; its temporary file goes, and
// the others of the group are made.
TEST_F(FileSafety, ASaveTheCommitCannotMakeFailsAloneAndLeavesNothing) {
  write("a", "text\n");
  write("b", "text\n");
  SaveGroup group;
  std::string error;
  group.tag(7);
  ASSERT_EQ(editAndSave("a", error), Document::SaveResult::ok) << error;
  group.tag(8);
  ASSERT_EQ(editAndSave("b", error), Document::SaveResult::ok) << error;
  fs::remove(folder_ / "b");
  fs::create_directory(folder_ / "b");
  fs::create_directory(folder_ / "b/inside");
  group.commit();
  auto failures = group.takeFailures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].tag, 8u);
  EXPECT_EQ(failures[0].target, path("b"));
  EXPECT_NE(failures[0].reason.find("cannot be written"), std::string::npos) << failures[0].reason;
  EXPECT_EQ(read("a"), "new text\n");
  EXPECT_EQ(leftOver({"a", "b"}), std::vector<std::string>{});
}

// The temporary file beside the longest names a folder allows still fits.
TEST_F(FileSafety, TheLongestNamesCanBeSaved) {
  for (std::size_t length : {200u, 243u, 250u, 255u}) {
    for (const char* fill : {"a", "\xC3\xA9"}) {  // a cut name stays whole characters
      std::string name;
      while (name.size() + std::strlen(fill) <= length) name += fill;
      SCOPED_TRACE(std::to_string(name.size()) + " bytes");
      write(name, "text\n");
      std::string error;
      EXPECT_EQ(editAndSave(name, error), Document::SaveResult::ok) << error;
      EXPECT_EQ(read(name), "new text\n");
      EXPECT_EQ(leftOver({name}), std::vector<std::string>{});
      fs::remove(path(name));
    }
  }
}

// A document given the name of another existing file does not replace it
// unasked (SET NAME, which the recorder's rename uses too); its own file
// under another name it does. What is not a file is never replaced.
TEST_F(FileSafety, ANewNameDoesNotReplaceAnotherFileUnasked) {
  write("mine", "mine\n");
  write("theirs", "theirs\n");
  fs::create_hard_link(path("mine"), path("mine-too"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  Editor editor{standardCommands()};
  Frame& frame = editor.instance(1);
  editor.select(1);
  ASSERT_EQ(editor.runCommand(frame, "tq " + path("mine")), 0);
  ASSERT_EQ(editor.runCommand(frame, "INSERT edited "), 0);

  ASSERT_EQ(editor.runCommand(frame, "SET NAME " + path("theirs")), 0);
  editor.takeMessages();
  EXPECT_EQ(editor.runCommand(frame, "SAVE"), result::changedOnDisk);
  auto messages = editor.takeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("already exists"), std::string::npos) << messages[0];
  EXPECT_EQ(read("theirs"), "theirs\n");
  // Asked, the user's answer decides; "read it again" is no answer for another file.
  Prompts::DiskConflict answer = Prompts::DiskConflict::reload;
  editor.prompts().setConflictAsker([&](Frame&, const Document&, FileStore::Write why) {
    EXPECT_EQ(why, FileStore::Write::nameTaken);
    return answer;
  });
  EXPECT_EQ(editor.runCommand(frame, "SAVE"), result::changedOnDisk);
  EXPECT_EQ(read("theirs"), "theirs\n");
  answer = Prompts::DiskConflict::overwrite;
  EXPECT_EQ(editor.runCommand(frame, "SAVE"), result::ok);
  EXPECT_EQ(read("theirs"), "mine\nedited \n");
  editor.prompts().setConflictAsker(nullptr);

  // Its own file, by another name, is saved without asking.
  ASSERT_EQ(editor.runCommand(frame, "tq " + path("mine")), 0);
  ASSERT_EQ(editor.runCommand(frame, "INSERT again "), 0);
  ASSERT_EQ(editor.runCommand(frame, "SET NAME " + path("mine-too")), 0);
  EXPECT_EQ(editor.runCommand(frame, "SAVE"), result::ok);
  EXPECT_EQ(read("mine"), "mine\nagain \n");

  for (const char* force : {"SAVE", "SAVE /force"}) {
    ASSERT_EQ(editor.runCommand(frame, "SET NAME " + path("fifo")), 0);
    editor.takeMessages();
    EXPECT_EQ(editor.runCommand(frame, force), result::cannotSave) << force;
    messages = editor.takeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("named pipe"), std::string::npos) << messages.back();
    EXPECT_TRUE(S_ISFIFO(statOf(path("fifo")).st_mode));
  }
}

}  // namespace

namespace {

// A backup an in-place rewrite left (the editor was killed during it) is
// named when the file is opened again: it may hold the only whole old text.
TEST_F(FileSafety, ABackupLeftBesideAFileIsNamedWhenItIsOpened) {
  write("file", "mixed text\n");
  fs::create_hard_link(path("file"), path("link"));
  write(".file.tarq-backup-a1B2c3", "old text\n");
  write(".file.tarq-backup-short", "not one of ours\n");
  write(".other.tarq-backup-a1B2c3", "another file's\n");
  Editor editor{standardCommands()};
  Frame& frame = editor.instance(1);
  editor.select(1);
  editor.takeMessages();
  ASSERT_EQ(editor.runCommand(frame, "tq " + path("file")), 0);
  auto messages = editor.takeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("its old text may be kept in " + path(".file.tarq-backup-a1B2c3")), std::string::npos)
      << messages[0];
}

}  // namespace
