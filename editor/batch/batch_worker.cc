#include "editor/batch/batch_worker.hh"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "editor/macros/macro_commands.hh"
#include "editor/text/line_diff.hh"
#include "editor/text/strings.hh"
#include "host/result_codes.hh"

namespace fs = std::filesystem;

namespace {

constexpr InstanceHandle kInstance = 1;

// A refusal the macro met on every line is said once, with how often.
std::string joined(const std::vector<std::string>& messages) {
  std::string text;
  for (std::size_t i = 0; i < messages.size();) {
    std::size_t same = i + 1;
    while (same < messages.size() && messages[same] == messages[i]) ++same;
    text += (text.empty() ? "" : "; ") + messages[i];
    if (same - i > 1) text += " (" + std::to_string(same - i) + " times)";
    i = same;
  }
  return text;
}

// A diff's file line: the name, a tab and the time as `diff -u` writes it;
// the tab is what lets patch read a name with blanks in it.
std::string diffName(const std::string& name, std::time_t when) {
  // UTC, to agree with the fixed +0000 in the format below.
  std::tm parts{};
  gmtime_r(&when, &parts);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S.000000000 +0000", &parts);
  return name + "\t" + stamp;
}

std::time_t modified(const std::string& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 ? status.st_mtime : std::time(nullptr);
}

// Where a macro run once left the cursor, is there more text (a next line,
// or the rest of a line it moved down to) for another run to do?
bool textAfterCursor(const Document& document) {
  std::size_t line = document.line();
  if (line < document.lineCount()) return true;
  return line > 1 && line == document.lineCount() && document.column() <= document.lines()[line - 1].size();
}

FileOutcome failed(std::string reason) { return {FileOutcome::Status::failed, std::move(reason), {}}; }

// Whether `file` holds `text`, byte for byte: edits that put every line
// back change nothing to save.
bool sameAsFile(const std::string& file, std::string_view text) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || static_cast<std::uintmax_t>(status.st_size) != text.size()) return false;
  std::ifstream in(file, std::ios::binary);
  std::string bytes(text.size(), '\0');
  return in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) && in.peek() == EOF && bytes == text;
}

// The same for the document's text. One of another size than the file as
// read is taken as changed without looking at the file again: the save
// then tells whether the file changed on disk since.
bool sameAsFile(const std::string& file, const Document& document) {
  const auto read = document.fileIdentity();
  if (read && read->size != document.lines().joinedSize(document.endsWithNewline())) return false;
  return sameAsFile(file, document.fileText());
}

}  // namespace

// Running out (notFound) is kept apart from failure: apply goes on to compare and save after it,
// so edits made before a repetition ran out are kept.
RunEnd runEndOf(int result) {
  if (result == result::ok) return RunEnd::done;
  return result == result::notFound ? RunEnd::ranOut : RunEnd::failed;
}

BatchWorker::BatchWorker(std::string macroPath, bool dryRun, std::string repeat)
    : macroPath_(std::move(macroPath)), dryRun_(dryRun), repeat_(std::move(repeat)) {}

BatchWorker::~BatchWorker() = default;

FileOutcome BatchWorker::run(const std::string& file) {
  // A fresh editor for each file (its counter, clipboard and settings), so
  // that no file's result depends on the files a worker did before it.
  editor_.reset();
  editor_ = std::make_unique<Editor>(standardCommands());
  editor_->settings().dryRun = dryRun_;
  // apply returns early in many places; closing the documents here covers each of those returns.
  FileOutcome outcome = apply(file);
  closeEverything();
  editor_->takeMessages();
  return outcome;
}

FileOutcome BatchWorker::apply(const std::string& file) {
  std::error_code code;
  auto status = fs::status(file, code);
  if (!fs::exists(status)) return failed("missing");
  if (fs::is_directory(status)) return failed("a directory");
  if (!fs::is_regular_file(status)) return failed("not a regular file");
  // patch reads a file line up to its end and its name up to a tab.
  // (and a control character in a diff's name would act on the terminal).
  if (dryRun_ && text::visible(file) != file)
    return failed(
        "a name with a newline, a tab or another control character in it, which a unified diff cannot "
        "carry; not done in a dry run");

  Frame* frame = &editor_->instance(kInstance);
  editor_->select(kInstance);
  editor_->takeMessages();
  if (editor_->runCommand(*frame, "tq " + file + " /asis") < 0) return failed(joined(editor_->takeMessages()));
  auto document = editor_->currentDocument(*frame);
  if (!document) return failed("cannot be opened");
  const int number = document->number();
  const std::uint64_t revision = document->revision();
  // Only a dry run's diff needs the lines as they were; a real run tells
  // a changed text from the file itself.
  std::vector<std::string> before;
  if (dryRun_) before = document->lines().strings();
  const bool beforeNewline = document->endsWithNewline();

  int ran = repeat_.empty() ? macro::runMacroCommand(*editor_, *frame, macroPath_)
                            : editor_->runCommand(*frame, "REPEAT " + repeat_ + " MACRO " + macroPath_);
  std::string said = joined(editor_->takeMessages());
  if (ran == result::stopped) return failed("stopped before the macro was done; left as it was");
  if (runEndOf(ran) == RunEnd::failed)
    return failed("macro error" + (said.empty() ? " (result " + std::to_string(ran) + ")" : ": " + said));
  document = editor_->document(number);
  if (!document) return failed("the macro closed the file's document; nothing saved");
  if (document->revision() == revision) return {};
  if (dryRun_ ? document->lines() == before && document->endsWithNewline() == beforeNewline
              : sameAsFile(file, *document))
    return {};

  FileOutcome outcome{FileOutcome::Status::changed, {}, {}, repeat_.empty() && textAfterCursor(*document)};
  if (dryRun_) {
    outcome.diff = text::unifiedDiff(before, beforeNewline, document->lines().strings(), document->endsWithNewline(),
                                     diffName("a/" + file, modified(file)), diffName("b/" + file, std::time(nullptr)));
    return outcome;
  }
  // Saved by the SAVE command, as the user's own save would be.
  frame = &editor_->instance(kInstance);
  editor_->takeMessages();
  if (editor_->runCommand(*frame, "GODOC NOACT DOCNUM " + std::to_string(number)) != result::ok ||
      editor_->runCommand(*frame, "SAVE") != result::ok)
    return failed("not saved: " + joined(editor_->takeMessages()));
  return outcome;
}

void BatchWorker::closeEverything() {
  // Numbers are collected first, so that no document is closed while the list is being walked.
  std::vector<int> numbers;
  for (const auto& document : editor_->documents()) numbers.push_back(document->number());
  for (int number : numbers) editor_->closeDocument(number);
}
