// The recovery journal keeps every changed document's exact bytes in a
// private folder, not more often than once a second, and forgets them once
// saved, closed or dropped; records of editors that ended are offered.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "editor/core/editor.hh"
#include "editor/commands/standard_commands.hh"
#include "editor/session/command_line_recovery.hh"
#include "editor/text/document.hh"
#include "editor/text/recovery_journal.hh"
#include "tests/editor/recovery_fixture.hh"

namespace fs = std::filesystem;

namespace {

class Recovery : public RecoveryFixture {
protected:
  static mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
  }
};

TEST_F(Recovery, keepsTheExactBytesPrivatelyAtMostOnceASecond) {
  RecoveryJournal journal{RecoveryFolder(folder_)};
  auto doc = document(1, "a.txt", "one\r\ntwo\0three");  // no final newline; CR and NUL kept
  RecoveryJournal::Documents docs{doc};
  auto start = RecoveryJournal::Clock::now();
  EXPECT_EQ(journal.update(docs, start), "");
  EXPECT_FALSE(fs::exists(folder_ / RecoveryFolder::nameFor(1))) << "an unchanged document has no record";

  doc->goLine(2);
  doc->insertText("X");
  EXPECT_EQ(journal.update(docs, start), "");
  journal.wait();
  auto kept = record(1);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->text, "one\r\nXtwo");
  EXPECT_EQ(kept->file, (root_ / "a.txt").string());
  EXPECT_EQ(kept->line, 2u);
  EXPECT_EQ(kept->column, 2u);
  EXPECT_EQ(modeOf(folder_), 0700u);
  EXPECT_EQ(modeOf(folder_.parent_path()), 0700u);
  EXPECT_EQ(modeOf(folder_ / RecoveryFolder::nameFor(1)), 0600u);

  // Another key within the second: not written yet; after it, written.
  doc->insertText("Y");
  journal.update(docs, start + std::chrono::milliseconds(500));
  journal.wait();
  EXPECT_EQ(record(1)->text, "one\r\nXtwo");
  journal.update(docs, start + std::chrono::milliseconds(1100));
  journal.wait();
  EXPECT_EQ(record(1)->text, "one\r\nXYtwo");
}

TEST_F(Recovery, recordsGoWhenSavedClosedOrDropped) {
  RecoveryJournal journal{RecoveryFolder(folder_)};
  auto saved = document(1, "saved.txt", "s\n");
  auto closed = document(2, "closed.txt", "c\n");
  auto dropped = document(3, "dropped.txt", "d\n");
  auto unnamed = std::make_shared<Document>(4, "");
  RecoveryJournal::Documents docs{saved, closed, dropped, unnamed};
  for (auto& doc : docs) doc->insertText("new ");
  journal.update(docs, std::nullopt);
  for (int number : {1, 2, 3, 4}) ASSERT_TRUE(record(number)) << number;
  EXPECT_EQ(record(4)->file, "");
  EXPECT_EQ(record(4)->label(), "unnamed 4");
  EXPECT_EQ(record(4)->text, "new \n");

  std::string error;
  ASSERT_EQ(saved->save(error), Document::SaveResult::ok) << error;
  docs.erase(docs.begin() + 1);  // closed
  journal.update(docs, std::nullopt);
  EXPECT_FALSE(record(1));
  EXPECT_FALSE(record(2));
  EXPECT_TRUE(record(3));
  journal.clear();
  EXPECT_FALSE(record(3));
  EXPECT_FALSE(record(4));
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(Recovery, aPlantedLinkIsRefusedNotWrittenThrough) {
  fs::create_directories(root_ / "state" / "tarq");
  fs::create_directories(root_ / "elsewhere");
  fs::create_directory_symlink(root_ / "elsewhere", folder_);
  RecoveryJournal journal{RecoveryFolder(folder_)};
  auto doc = document(1, "a.txt", "a\n");
  doc->insertText("b");
  std::string failure = journal.update({doc}, std::nullopt);
  EXPECT_NE(failure.find("not a folder of this user's"), std::string::npos) << failure;
  EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
  // Said once, not at every update.
  doc->insertText("c");
  EXPECT_EQ(journal.update({doc}, std::nullopt), "");
}

TEST_F(Recovery, offersRecordsOfEndedEditorsNewestFirstAndKeepsDamagedOnes) {
  // Records as an editor that has ended left them: written by a child process.
  std::vector<pid_t> children;
  auto leave = [&](int number, const std::string& file, const std::string& text) {
    pid_t child = ::fork();
    if (child == 0) {
      std::vector<std::string> lines{text};
      RecoveryRecord header;
      header.file = file;
      header.number = number;
      header.line = 1;
      header.column = 3;
      std::string error;
      ::_exit(RecoveryFolder(folder_).write("left-" + std::to_string(number) + ".tqr", header, LineStore(lines), false, error)
                  ? 0
                  : 1);
    }
    // Ended, not yet reaped: a zombie's process entry is still there.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    ASSERT_EQ(info.si_status, 0);
    children.push_back(child);
  };
  std::string file = (root_ / "a.txt").string();
  leave(1, file, "older");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  leave(2, file, "newer");
  leave(3, "", "nameless");
  std::ofstream(folder_ / "damaged.tqr") << "tarq recovery 1\nprocess 1 2\nnumber 1\n";
  std::ofstream(folder_ / "cut.tqr") << "tarq recovery 1\nprocess 1 2\nnumber 4\ncursor 1 1\nfile "
                                     << file.size() << "\n" << file << "\ntext 12\nnewest b";

  RecoveryFolder folder(folder_);
  std::vector<RecoveryRecord> left = folder.left();
  for (pid_t child : children) ::waitpid(child, nullptr, 0);
  // Damaged records are kept and shown as such, with what can be read of them.
  ASSERT_EQ(left.size(), 5u);
  std::map<std::string, const RecoveryRecord*> damaged;
  for (const RecoveryRecord& record : left)
    if (record.damaged) damaged[record.path.filename().string()] = &record;
  ASSERT_EQ(damaged.size(), 2u);
  EXPECT_EQ(damaged["cut.tqr"]->file, file);
  EXPECT_EQ(damaged["cut.tqr"]->text, "newest b");
  EXPECT_EQ(damaged["cut.tqr"]->size, 12u);
  EXPECT_EQ(damaged["damaged.tqr"]->file, "");
  // Only a whole record is put back into a file.
  auto found = folder.leftFor((root_ / "sub" / ".." / "a.txt").string());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->text, "newer");

  // This process's own records are its work in progress, not left.
  RecoveryJournal journal{RecoveryFolder(folder_)};
  auto doc = document(5, "b.txt", "b\n");
  doc->insertText("x");
  journal.update({doc}, std::nullopt);
  EXPECT_TRUE(record(5));
  EXPECT_FALSE(folder.leftFor(doc->name()));
}

TEST_F(Recovery, recoveredTextIsOneUndoableChange) {
  auto doc = document(1, "a.txt", "on disk\n");
  doc->markStepStart();
  doc->recover("first\nsecond", 2, 4);
  EXPECT_TRUE(doc->changed());
  EXPECT_EQ(doc->lines(), (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(doc->endsWithNewline());
  EXPECT_EQ(doc->line(), 2u);
  EXPECT_EQ(doc->column(), 4u);
  StepTag tag;
  tag.group = tag.action = 1;
  ASSERT_TRUE(doc->closeStep(tag));
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(doc->lines(), (std::vector<std::string>{"on disk"}));
  EXPECT_FALSE(doc->changed());
}

}  // namespace

namespace {

// A record cut short is never put back into a file as if whole: --recover
// FILE says it is damaged and keeps it; --as puts what can be read into a
// new file (never over an existing one) and keeps the record still.
TEST_F(Recovery, aDamagedRecordIsReportedAndKept) {
  auto doc = document(1, "a.txt", "on disk\n");
  fs::create_directories(folder_);
  fs::permissions(folder_.parent_path(), fs::perms::owner_all);
  fs::permissions(folder_, fs::perms::owner_all);
  const fs::path cut = folder_ / "cut.tqr";
  std::ofstream(cut) << "tarq recovery 1\nprocess 1 2\nnumber 4\ncursor 1 1\nfile " << doc->name().size() << "\n"
                     << doc->name() << "\ntext 12\nnewest b";
  const std::optional<RecoveryFolder> folder{RecoveryFolder(folder_)};

  Editor editor{standardCommands()};
  Frame& frame = editor.instance(1);
  editor.select(1);
  ASSERT_EQ(editor.runCommand(frame, "tq " + doc->name()), 0);
  RecoveryJournal journal{RecoveryFolder(folder_)};
  recovery::FileRecovery recovered(folder, {.recover = true, .save = true, .interactive = false});
  std::ostringstream said;
  EXPECT_FALSE(recovered.offer(editor, journal, said));
  EXPECT_NE(said.str().find("damaged record of " + doc->name() + " is kept (8 of 12 bytes readable"),
            std::string::npos)
      << said.str();
  EXPECT_EQ(editor.currentDocument(frame)->lines(), std::vector<std::string>{"on disk"});
  EXPECT_TRUE(fs::exists(cut));

  const std::string restored = (root_ / "restored.txt").string();
  said.str("");
  EXPECT_EQ(recovery::restoreInto(folder, restored, "cut.tqr", said), 0) << said.str();
  std::ifstream in(restored);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "newest b");
  EXPECT_TRUE(fs::exists(cut));
  said.str("");
  EXPECT_EQ(recovery::restoreInto(folder, doc->name(), "cut.tqr", said), 1);
  EXPECT_NE(said.str().find("exists"), std::string::npos) << said.str();
  std::ifstream again(doc->name());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "on disk\n");
}

}  // namespace
