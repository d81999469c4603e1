// A recovery record is a base and the hand-overs appended to it: read back
// it is the document's text at the last hand-over, whatever the edits were;
// cut anywhere it reads as far as its hand-overs are whole and says it is
// damaged; a crash at any step of its writing leaves the text of a
// hand-over; a record of the first format still reads.
#include "editor/recovery/recovery_record.hh"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "editor/model/document.hh"
#include "editor/recovery/recovery_journal.hh"
#include "editor/session/command_line_recovery.hh"
#include "host/instrumentation.hh"
#include "tests/editor/recovery_fixture.hh"

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class RecoveryRecordTest : public RecoveryFixture {};

// One random edit of every kind the document has, undo and redo among them.
void randomEdit(Document& doc, std::mt19937& random, std::uint64_t step) {
  auto below = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random); };
  auto text = [&]() {
    static const std::string letters = "ab c\t\xc3\xa9";
    std::string made;
    for (std::size_t n = below(4); n > 0; --n) made += letters[below(letters.size() - 1)];
    return made;
  };
  doc.markStepStart();
  doc.moveTo(below(doc.lineCount() + 1), below(6) + 1);
  switch (below(16)) {
    case 0:
      doc.insertText(text());
      break;
    case 1:
      doc.newline();
      break;
    case 2:
      doc.rubout();
      break;
    case 3:
      doc.deleteChar();
      break;
    case 4:
      if (doc.lineCount()) doc.deleteLine();
      break;
    case 5:
      if (doc.lineCount()) doc.duplicateLine();
      break;
    case 6:
      if (doc.lineCount()) doc.joinLines();
      break;
    case 7:
      doc.splitJoin();
      break;
    case 8: {
      std::vector<std::string> texts(below(3));
      for (std::string& line : texts) line = text();
      doc.replaceRange(below(doc.lineCount()) + 1, below(4), texts);
      break;
    }
    case 9: {
      std::size_t count = std::min<std::size_t>(below(5), doc.lineCount());
      std::vector<std::uint32_t> order;
      for (std::size_t i = count; i > 0; --i) order.push_back(static_cast<std::uint32_t>(i - 1));
      if (count) doc.reorderLines(1 + below(doc.lineCount() - count), count, order);
      break;
    }
    case 10:
      doc.insertLineAfter(text());
      break;
    case 11: {
      Clipboard lines;
      lines.hold(Clipboard::Kind::lines, {text(), text()});
      doc.paste(lines);
      break;
    }
    case 12:
      doc.deleteWordLeft();
      break;
    case 13:
      doc.truncate();
      break;
    case 14:
      doc.closeStep(StepTag{});
      below(1) ? doc.redo() : doc.undo();
      return;
    case 15:
      // Lines as the recorder writes them, one step each: the history folds the run.
      doc.closeStep(StepTag{});
      for (std::size_t n = below(4) + 1; n > 0; --n) {
        doc.markStepStart();
        doc.insertLineAfter(text());
        StepTag written;
        written.kind = StepTag::Kind::recorderWrite;
        written.group = written.action = step * 8 + n;
        doc.closeStep(written);
      }
      return;
    default:
      doc.undo();
      return;
  }
  StepTag tag;
  tag.group = tag.action = step;
  doc.closeStep(tag);
}

// Random edits, handed over now and then: each time the record read back is
// the document's text. The starts cover a base from the file
// (with and without a last newline, empty), from an unnamed document, and
// the new bases a journal longer than its base brings.
TEST_F(RecoveryRecordTest, randomEditsReadBackAsTheText) {
  struct Start {
    const char* label;
    std::string bytes;
    bool unnamed = false;
  };
  std::string many;
  for (int i = 0; i < 300; ++i) many += "line " + std::to_string(i) + "\n";
  const Start starts[] = {
      {"file", "one\ntwo\nthree\n"}, {"no last newline", "one\ntwo"}, {"empty file", ""},
      {"bigger file", many},         {"unnamed", "", true},
  };
  for (const Start& start : starts) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(std::string(start.label) + " seed " + std::to_string(seed));
      fs::remove_all(folder_);
      std::mt19937 random(seed);
      auto doc = start.unnamed ? std::make_shared<Document>(1, "") : document(1, "doc.txt", start.bytes);
      RecoveryJournal journal{RecoveryFolder(folder_)};
      for (std::uint64_t step = 1; step <= 400; ++step) {
        randomEdit(*doc, random, step);
        if (random() % 7 != 0) continue;
        ASSERT_EQ(journal.update({doc}, std::nullopt), "");
        auto kept = record(1);
        if (!doc->changed()) {
          EXPECT_FALSE(kept) << "step " << step;
          continue;
        }
        ASSERT_TRUE(kept) << "step " << step;
        ASSERT_FALSE(kept->damaged) << "step " << step;
        ASSERT_EQ(kept->text, doc->fileText()) << "step " << step;
      }
    }
  }
}

// A save in between starts the record from the saved file; a file changed
// on disk before the first hand-over is never taken for the base.
TEST_F(RecoveryRecordTest, theBaseIsTheFileOnlyWhileItHoldsTheBytesRead) {
  RecoveryJournal journal{RecoveryFolder(folder_)};
  auto doc = document(1, "doc.txt", "first\nsecond\n");
  std::ofstream(doc->name(), std::ios::binary) << "changed behind the editor's back\n";
  doc->goLine(2);
  doc->insertText("X");
  EXPECT_EQ(journal.update({doc}, std::nullopt), "");
  // The writer found other bytes: the next hand-over copies the text.
  EXPECT_EQ(journal.update({doc}, std::nullopt), "");
  ASSERT_TRUE(record(1));
  EXPECT_EQ(record(1)->text, "first\nXsecond\n");

  std::string error;
  ASSERT_EQ(doc->save(error, true), Document::SaveResult::ok) << error;
  doc->top();
  doc->insertText("Y");
  EXPECT_EQ(journal.update({doc}, std::nullopt), "");
  EXPECT_EQ(record(1)->text, "Yfirst\nXsecond\n");
}

// A recovery folder removed while the editor runs (by hand, by a cleaner)
// is made again at the next hand-over, with the whole text: the work never
// goes on into a record nobody can find.
TEST_F(RecoveryRecordTest, aRemovedRecordIsWrittenAgain) {
  RecoveryJournal journal{RecoveryFolder(folder_)};
  auto doc = document(1, "doc.txt", "one\ntwo\n");
  doc->insertText("a");
  EXPECT_EQ(journal.update({doc}, std::nullopt), "");
  ASSERT_TRUE(record(1));
  fs::remove_all(folder_.parent_path());
  doc->moveTo(2, 1);
  doc->insertText("b");
  EXPECT_EQ(journal.update({doc}, std::nullopt), "");
  ASSERT_TRUE(record(1));
  EXPECT_EQ(record(1)->text, "aone\nbtwo\n");
}

// The record's states as a journal writes them: the bytes at each hand-over.
struct Written {
  std::string bytes;
  std::vector<std::string> texts;  // the text at each whole hand-over
  std::string base;                // the base's bytes
};

Written writeRecord(const fs::path& folder) {
  std::string error;
  EXPECT_TRUE(RecoveryFolder(folder).ensure(error)) << error;
  RecoveryRecord header;
  header.file = "/somewhere/doc.txt";
  header.number = 3;
  RecordBatch first;
  first.line = 2;
  first.column = 1;
  std::optional<RecordFile> made;
  EXPECT_EQ(
      RecordFile::create(folder, "r.tqr", header, RecordBase{std::nullopt, {"alpha", "beta", ""}}, first, made, error),
      RecordFile::Made::ok)
      << error;
  Written written;
  written.texts.push_back("alpha\nbeta\n\n");
  written.base = "alpha\nbeta\n\n";
  RecordBatch second;
  second.edits = {{0, 1, {"ALPHA", "inserted"}}, {3, 1, {}}};
  second.endsWithNewline = false;
  EXPECT_TRUE(made->append(second, error)) << error;
  written.texts.push_back("ALPHA\ninserted\nbeta");
  RecordBatch third;
  third.edits = {{2, 0, {"gamma"}}};
  EXPECT_TRUE(made->append(third, error)) << error;
  written.texts.push_back("ALPHA\ninserted\ngamma\nbeta\n");
  written.bytes = bytesOf(folder / "r.tqr");
  return written;
}

TEST_F(RecoveryRecordTest, aCutRecordReadsAsFarAsItsHandOversAreWhole) {
  const Written written = writeRecord(folder_);
  const fs::path path = folder_ / "r.tqr";
  auto whole = RecoveryFolder::read(path);
  ASSERT_TRUE(whole);
  EXPECT_FALSE(whole->damaged);
  EXPECT_EQ(whole->text, written.texts.back());
  EXPECT_EQ(whole->file, "/somewhere/doc.txt");
  EXPECT_EQ(whole->number, 3);

  // A hand-over that never finished is not part of the record.
  std::ofstream(path, std::ios::binary | std::ios::app) << "edit 0 1 1 4\nabc";
  EXPECT_FALSE(RecoveryFolder::read(path)->damaged);
  EXPECT_EQ(RecoveryFolder::read(path)->text, written.texts.back());

  for (std::size_t size = 0; size < written.bytes.size(); ++size) {
    SCOPED_TRACE("cut at " + std::to_string(size));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << written.bytes.substr(0, size);
    auto cut = RecoveryFolder::read(path);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->damaged);
    // The text of an earlier hand-over, or of the base as far as it goes.
    bool earlier = std::find(written.texts.begin(), written.texts.end() - 1, cut->text) != written.texts.end() - 1;
    EXPECT_TRUE(earlier || written.base.starts_with(cut->text)) << cut->text;
  }
}

TEST_F(RecoveryRecordTest, aRecordOfTheFirstFormatStillReads) {
  fs::create_directories(folder_);
  const std::string text = "kept\r\nwork\0!";
  std::ofstream(folder_ / "old.tqr", std::ios::binary)
      << "tarq recovery 1\nprocess 1 2\nnumber 7\ncursor 2 3\nfile 8\n/d/a.txt\ntext " << text.size() << "\n"
      << text;
  auto old = RecoveryFolder::read(folder_ / "old.tqr");
  ASSERT_TRUE(old);
  EXPECT_FALSE(old->damaged);
  EXPECT_EQ(old->text, text);
  EXPECT_EQ(old->file, "/d/a.txt");
  EXPECT_EQ(old->number, 7);
  EXPECT_EQ(old->line, 2u);
  EXPECT_EQ(old->column, 3u);
  EXPECT_EQ(old->size, text.size());
}

// A listing says how much of a cut record can be read.
TEST_F(RecoveryRecordTest, aCutRecordIsListedAsDamaged) {
  const Written written = writeRecord(folder_);
  std::ofstream(folder_ / "r.tqr", std::ios::binary | std::ios::trunc)
      << written.bytes.substr(0, written.bytes.size() - 3);
  std::ostringstream listed;
  recovery::list(RecoveryFolder(folder_), listed);
  EXPECT_NE(listed.str().find("damaged record of /somewhere/doc.txt  (19 bytes readable"), std::string::npos)
      << listed.str();
}

// A kill at each step of the writing (each write, sync and rename the
// record takes) leaves the text of the hand-over written last or of the
// one being written; a full disk at each step is said and loses nothing
// once there is room again.
TEST_F(RecoveryRecordTest, aCrashOrAFullDiskAtAnyStepLeavesAHandOversText) {
  const std::string original = "one\ntwo\nthree\n";
  constexpr std::size_t kHandOvers = 16;
  // Each hand-over brings a line 500 bytes longer: the journal soon outgrows
  // a few kilobytes and its base, so the steps of a new base are crossed too.
  auto edit = [](Document& doc, std::size_t i) {
    doc.moveTo(1 + i % 3, 1);
    doc.insertText(std::string(500, static_cast<char>('a' + i)));
    if (i % 4 == 3) doc.newline();
  };
  // The text of each hand-over, in order: the same in the child as here.
  std::vector<std::string> states;
  {
    auto doc = document(1, "doc.txt", original);
    for (std::size_t i = 0; i < kHandOvers; ++i) {
      edit(*doc, i);
      states.push_back(doc->fileText());
    }
  }
  bool finished = false;
  for (int step = 1; step <= 200 && !finished; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    fs::remove_all(folder_);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe[0]);
      host::faults().addRule("point " + std::to_string(step) + " throw recovery step");
      auto doc = document(1, "doc.txt", original);
      RecoveryJournal journal{RecoveryFolder(folder_)};
      for (std::size_t i = 0; i < kHandOvers; ++i) {
        edit(*doc, i);
        unsigned char at = static_cast<unsigned char>(i);
        if (::write(pipe[1], &at, 1) != 1) ::_exit(3);
        journal.update({doc}, std::nullopt);
      }
      ::_exit(0);
    }
    ::close(pipe[1]);
    std::string reached;
    char buffer[64];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
      reached.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    finished = WIFEXITED(status);
    if (finished) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
      break;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_FALSE(reached.empty());
    const std::size_t last = static_cast<unsigned char>(reached.back());
    std::vector<RecoveryRecord> left = RecoveryFolder(folder_).every();
    ASSERT_LE(left.size(), 1u);
    if (left.empty()) {
      EXPECT_EQ(last, 0u) << "only the first hand-over may leave no record";
      continue;
    }
    EXPECT_FALSE(left[0].damaged);
    EXPECT_TRUE(left[0].text == states[last] || (last > 0 && left[0].text == states[last - 1])) << left[0].text;
  }
  EXPECT_TRUE(finished) << "the writing never got past its steps";

  // A full disk at each step.
  finished = false;
  for (int step = 1; step <= 200 && !finished; ++step) {
    SCOPED_TRACE("full at step " + std::to_string(step));
    fs::remove_all(folder_);
    auto doc = document(1, "doc.txt", original);
    RecoveryJournal journal{RecoveryFolder(folder_)};
    bool said = false;
    for (std::size_t i = 0; i < kHandOvers; ++i) {
      edit(*doc, i);
      if (i == 3) host::faults().addRule("point " + std::to_string(step) + " fail recovery step");
      std::string failure = journal.update({doc}, std::nullopt);
      host::faults().clear();
      said = said || failure.find("No space left") != std::string::npos;
      std::vector<RecoveryRecord> left = RecoveryFolder(folder_).every();
      ASSERT_EQ(left.size(), 1u) << "after hand-over " << i;
      EXPECT_FALSE(left[0].damaged);
      // The record holds this hand-over; when it failed, the one before
      // (or this one, when only its last sync failed).
      EXPECT_TRUE(left[0].text == states[i] || (!failure.empty() && left[0].text == states[i - 1]))
          << left[0].text << failure;
    }
    finished = !said;
    auto kept = RecoveryFolder(folder_).every();
    EXPECT_EQ(kept.at(0).text, doc->fileText()) << "once there is room the record catches up";
  }
  EXPECT_TRUE(finished) << "the writing never got past its steps";
}

}  // namespace
