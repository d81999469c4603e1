// The recovery journal keeps every changed document's exact bytes in a
// private folder, not more often than once a second, and forgets them once
// saved, closed or dropped; records of editors that ended are offered.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "editor/model/document.hh"
#include "editor/recovery/recovery_journal.hh"
#include "editor/session/command_line_recovery.hh"
#include "editor/text/content_hash.hh"
#include "host/instrumentation.hh"
#include "host/result_codes.hh"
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
      ::_exit(RecoveryFolder(folder_).write("left-" + std::to_string(number) + ".tqr", header, LineStore(lines), false,
                                            error)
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
  std::ofstream(folder_ / "cut.tqr") << "tarq recovery 1\nprocess 1 2\nnumber 4\ncursor 1 1\nfile " << file.size()
                                     << "\n"
                                     << file << "\ntext 12\nnewest b";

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

// The recovered text starts the history: no undo takes it back (that once
// left the text on disk, and the record went as if saved); the cursor a
// record gives is kept inside the text (a column of 2,000,000,000 had the
// next key fill the line with that many blanks).
TEST_F(Recovery, recoveredTextIsWhereTheHistoryStartsAndTheCursorStaysInIt) {
  auto doc = document(1, "a.txt", "on disk\n");
  doc->markStepStart();
  doc->recover("first\nsecond", 3000000000u, 2000000000u);
  EXPECT_TRUE(doc->changed());
  EXPECT_EQ(doc->lines(), (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(doc->endsWithNewline());
  EXPECT_EQ(doc->line(), 2u);
  EXPECT_EQ(doc->column(), 7u);
  StepTag tag;
  tag.group = tag.action = 1;
  EXPECT_FALSE(doc->closeStep(tag));
  EXPECT_FALSE(doc->undo());
  EXPECT_EQ(doc->lines(), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(doc->changed());
  // An edit undone comes back to the recovered text, which is still not saved.
  doc->markStepStart();
  doc->insertText("x");
  EXPECT_EQ(doc->lines()[1], "secondx");
  tag.group = tag.action = 2;
  ASSERT_TRUE(doc->closeStep(tag));
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(doc->lines(), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(doc->changed());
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
  EXPECT_NE(said.str().find("damaged record of " + doc->name() + " is kept (8 of 12 bytes readable"), std::string::npos)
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

namespace {

// What `tarq --recover FILE` without a terminal does with the work kept for
// a file: put back, perhaps saved at once, a script run, and the record
// kept unless a save of the work succeeded.
class RecoverFile : public RecoveryFixture {
protected:
  void SetUp() override {
    RecoveryFixture::SetUp();
    file_ = (root_ / "doc.txt").string();
    writeFile("on disk\n");
  }
  void writeFile(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  std::string onDisk() const {
    std::ifstream in(file_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The file's identity now, as the editor that kept the work had read it.
  FileStore::Identity identityNow() const {
    struct stat status {};
    EXPECT_EQ(::stat(file_.c_str(), &status), 0);
    ContentHash hash;
    hash.add(onDisk());
    return {file_, static_cast<std::uintmax_t>(status.st_size), hash.value(), status.st_mtim};
  }
  // A record left by an editor that ended (a child that wrote it), of the
  // work "work\n" begun from `origin`.
  void leave(const std::optional<FileStore::Identity>& origin) {
    pid_t child = ::fork();
    if (child == 0) {
      std::vector<std::string> lines{"work"};
      RecoveryRecord header;
      header.file = file_;
      header.number = 1;
      header.origin = origin;
      std::string error;
      ::_exit(RecoveryFolder(folder_).write("left.tqr", header, LineStore(lines), true, error) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // A record of the second format (it says nothing of its origin).
  void leaveSecondFormat() {
    fs::create_directories(folder_);
    fs::permissions(folder_.parent_path(), fs::perms::owner_all);
    fs::permissions(folder_, fs::perms::owner_all);
    std::string head =
        "tarq recovery 2\nprocess 1 2\nnumber 1\nfile " + std::to_string(file_.size()) + "\n" + file_ + "\n";
    const std::string base = "work\n", journal = "at 1 1 1\n";
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "whole %020zu\nbase %020zu\n",
                  head.size() + 53 + base.size() + journal.size(), base.size());
    std::ofstream(folder_ / "left.tqr", std::ios::binary) << head << numbers << base << journal;
  }
  bool kept() const { return fs::exists(folder_ / "left.tqr"); }

  // Opens the file, puts the work back (saved at once with `save`), runs
  // `script` and ends as a script does; what it said.
  std::string recover(bool save, bool force, const std::vector<std::string>& script, bool* offered = nullptr) {
    Editor editor{standardCommands()};
    Frame& frame = editor.instance(1);
    editor.select(1);
    EXPECT_EQ(editor.runCommand(frame, "tq " + file_), 0);
    RecoveryJournal journal{RecoveryFolder(folder_)};
    recovery::FileRecovery recovered(RecoveryFolder(folder_),
                                     {.recover = true, .save = save, .force = force, .interactive = false});
    std::ostringstream said;
    bool ok = recovered.offer(editor, journal, said);
    if (offered) *offered = ok;
    for (const std::string& line : script) {
      if (line.starts_with("point")) {
        EXPECT_TRUE(host::faults().addRule(line));
        continue;
      }
      editor.runCommand(frame, line);
      host::faults().clear();
    }
    for (const std::string& message : editor.takeMessages()) said << message << "\n";
    journal.clear();
    recovered.finish(said);
    return said.str();
  }

  std::string file_;
};

// The record goes only after a save of the work succeeded (an UNDO, or an
// action that ran out of memory, once left the text on disk in the
// document, and the record went as if saved).
TEST_F(RecoverFile, TheRecordGoesOnlyWhenTheWorkWasSaved) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    bool saved;
  };
  const Case cases[] = {
      {"nothing", {}, false},
      {"an undo", {"UNDO"}, false},
      {"an action that runs out of memory", {"point 3 throw allocate in command", "MULT ;INSERT a;INSERT b"}, false},
      {"a save", {"SAVE"}, true},
      {"an undo, then a save", {"UNDO", "SAVE"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("on disk\n");
    leave(identityNow());
    std::string said = recover(false, false, c.script);
    EXPECT_EQ(kept(), !c.saved) << said;
    EXPECT_EQ(onDisk(), c.saved ? "work\n" : "on disk\n") << said;
    EXPECT_NE(said.find(c.saved ? "is saved" : "was not saved"), std::string::npos) << said;
    fs::remove(folder_ / "left.tqr");
  }
}

// --recover --save writes the work only over the text it began from (the
// same bytes, touched or not); over a file rewritten since it refuses and
// keeps the record, unless --force. A record of the second format, which
// does not say, counts as begun from the file unless that was modified
// after the record was last written.
TEST_F(RecoverFile, SaveRefusesAFileRewrittenSinceTheWorkBegan) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    bool force;
    bool saved;
  };
  const auto later = [this](int seconds) {
    fs::last_write_time(file_, fs::last_write_time(folder_ / "left.tqr") + std::chrono::seconds(seconds));
  };
  const Case cases[] = {
      {"the text it began from", [this] { leave(identityNow()); }, false, true},
      {"the same bytes, touched since",
       [&] {
         leave(identityNow());
         later(60);
       },
       false, true},
      {"a file rewritten since",
       [this] {
         leave(identityNow());
         writeFile("the newer text\n");
       },
       false, false},
      {"a file rewritten since, forced",
       [this] {
         leave(identityNow());
         writeFile("the newer text\n");
       },
       true, true},
      {"begun with no file there", [this] { leave(std::nullopt); }, false, false},
      {"a second-format record, the file older",
       [&] {
         leaveSecondFormat();
         later(-60);
       },
       false, true},
      {"a second-format record, the file modified after it",
       [&] {
         leaveSecondFormat();
         writeFile("the newer text\n");
         later(60);
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("on disk\n");
    c.setUp();
    const std::string before = onDisk();
    bool ok = false;
    std::string said = recover(true, c.force, {}, &ok);
    EXPECT_EQ(ok, c.saved) << said;
    EXPECT_EQ(kept(), !c.saved) << said;
    EXPECT_EQ(onDisk(), c.saved ? "work\n" : before) << said;
    if (!c.saved) {
      EXPECT_NE(said.find("rewritten after the work kept for it began"), std::string::npos) << said;
      EXPECT_NE(said.find("--save --force"), std::string::npos) << said;
    }
    fs::remove(folder_ / "left.tqr");
  }
}

// A record keeps what the file's text was when the work began, and a record
// made anew from a recovered document keeps the origin of the work, not the
// file it was put back into.
TEST_F(RecoverFile, ARecordKeepsTheTextTheWorkBeganFrom) {
  RecoveryJournal journal{RecoveryFolder(folder_)};
  std::string error;
  auto opened = Document::open(1, file_, error);
  ASSERT_TRUE(opened) << error;
  auto doc = std::make_shared<Document>(std::move(*opened));
  doc->insertText("x");
  journal.update({doc}, std::nullopt);
  auto kept = record(1);
  ASSERT_TRUE(kept && kept->originKnown && kept->origin);
  EXPECT_EQ(kept->origin->size, identityNow().size);
  EXPECT_EQ(kept->origin->hash, identityNow().hash);
  EXPECT_EQ(kept->origin->modified.tv_nsec, identityNow().modified.tv_nsec);
  journal.clear();

  FileStore::Identity older{file_, 3, 42, {1000, 5}};
  doc->recover("work\n", 1, 1, std::optional(older));
  journal.update({doc}, std::nullopt);
  kept = record(1);
  ASSERT_TRUE(kept && kept->origin);
  EXPECT_EQ(kept->origin->size, 3u);
  EXPECT_EQ(kept->origin->hash, 42u);
  EXPECT_EQ(kept->origin->modified.tv_sec, 1000);
  EXPECT_EQ(doc->save(error), Document::SaveResult::changedOnDisk);
  journal.clear();
}

}  // namespace
