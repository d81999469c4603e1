/*
 * Completes the last word of a line from lists of names. completeCommandLine splits off that word,
 * asks what may stand there and gathers names from files, command words or macros; completeFrom
 * filters them and finds their common beginning. TabPresses then puts the result into the line or,
 * when nothing can be added, shows the choices.
 */
#include "editor/terminal/completion.hh"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "editor/terminal/line_editor.hh"
#include "editor/text/strings.hh"

namespace fs = std::filesystem;

namespace {

// An empty typed text begins every name, so Tab on an empty word offers the whole list.
bool begins(std::string_view name, std::string_view typed, CaseRule rule) {
  if (name.size() < typed.size()) return false;
  std::string_view start = name.substr(0, typed.size());
  return rule == CaseRule::any ? text::equalIgnoreCase(start, typed) : start == typed;
}

}  // namespace

std::optional<Completion> completeFrom(std::string_view typed, const std::vector<std::string>& names, CaseRule rule,
                                       std::string_view afterOne) {
  Completion completion;
  for (const std::string& name : names)
    if (begins(name, typed, rule)) completion.choices.push_back(name);
  if (completion.choices.empty()) return std::nullopt;
  // Sorted once, a name found twice (a macro in two folders) listed once: a big folder stays quick.
  std::sort(completion.choices.begin(), completion.choices.end());
  completion.choices.erase(std::unique(completion.choices.begin(), completion.choices.end()), completion.choices.end());
  // Starts as the first name and is cut back by each of the others: "save" and "saveas" leave
  // "save", and adding "sort" leaves "s".
  std::string common = completion.choices.front();
  for (const std::string& name : completion.choices) {
    std::size_t same = 0;
    while (same < common.size() && same < name.size() && common[same] == name[same]) ++same;
    common.resize(same);
  }
  // What was typed stays as typed where the names differ only in case.
  if (common.size() < typed.size()) common = std::string(typed);
  completion.text = completion.choices.size() == 1 ? common + std::string(afterOne) : common;
  return completion;
}

std::optional<Completion> completeFileName(std::string_view typed) {
  std::size_t slash = typed.rfind('/');
  // Kept with its slash, so "src/ma" gives "src/" and "/et" gives "/"; without a slash it is empty
  // and the current folder is read.
  std::string folder(slash == std::string_view::npos ? "" : typed.substr(0, slash + 1));
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be read ends the loop through the error code instead of an exception, and
  // with no names the result is nullopt.
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    // Hidden files only when asked for by their dot.
    if (name.front() == '.' && typed.substr(folder.size()).substr(0, 1) != ".") continue;
    std::error_code isFolder;
    // The folder is put in front because completeFrom compares with all that was typed, folder
    // included.
    names.push_back(folder + name + (it->is_directory(isFolder) ? "/" : ""));
  }
  auto completion = completeFrom(typed, names, CaseRule::exact);
  if (completion) {
    // The choices are listed by their names within the folder.
    for (std::string& choice : completion->choices) choice.erase(0, folder.size());
  }
  return completion;
}

std::optional<std::string> completeCommand(std::string_view typed, const std::vector<std::string>& names) {
  if (typed.find(' ') != std::string_view::npos) return std::nullopt;
  auto completion = completeFrom(typed, names, CaseRule::any, " ");
  if (!completion) return std::nullopt;
  return completion->text;
}

namespace {

// The names both lists complete to, completed as far as all of them agree.
std::optional<Completion> merged(std::optional<Completion> one, std::optional<Completion> other,
                                 std::string_view typed) {
  // With one list empty the other is the answer as it stands; with both empty this is nullopt.
  if (!one || !other) return one ? one : other;
  std::vector<std::string> names = one->choices;
  names.insert(names.end(), other->choices.begin(), other->choices.end());
  // Completed afresh, since each list was completed without regard to the other: a name alone in
  // its list already has a blank after it, which must go if the other list adds a second name.
  return completeFrom(typed, names, CaseRule::any, " ");
}

}  // namespace

std::optional<Completion> completeCommandLine(std::string_view line, const WordsExpected& expected,
                                              const NameList& macros) {
  std::size_t lastBlank = line.rfind(' ');
  // For "load src/ma" the head is "load " and the last word "src/ma"; after a trailing blank the
  // last word is empty.
  std::string_view head = line.substr(0, lastBlank == std::string_view::npos ? 0 : lastBlank + 1);
  std::string_view last = line.substr(head.size());
  ExpectedWords words = expected(head);
  std::optional<Completion> completion;
  if (words.fileName) completion = completeFileName(last);
  // Words and macros are tried only if no file name fits, so a matching file hides them.
  if (!completion) {
    completion = completeFrom(last, words.words, CaseRule::any, " ");
    if (words.macroName) completion = merged(completion, completeFrom(last, macros(), CaseRule::exact, " "), last);
  }
  // The completion covers the last word alone, while the caller replaces the whole line.
  if (completion) completion->text = std::string(head) + completion->text;
  return completion;
}

std::string choicesLine(const std::vector<std::string>& choices, std::size_t width) {
  auto count = [&](std::size_t from) {
    return from < choices.size() ? text::concat({"(", std::to_string(choices.size() - from), " more)"}) : std::string();
  };
  std::string line;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    std::string next = (line.empty() ? "" : "  ") + choices[i];
    // Room is kept for the count of those that would not fit after this one.
    std::string after = count(i + 1);
    // With width 20 and alpha, beta, gamma: alpha needs 5 + 8 + 2 = 15 and fits, beta would need
    // 11 + 8 + 2 = 21, so the line is "alpha  (2 more)". The last name needs no room for a count.
    if (line.size() + next.size() + (after.empty() ? 0 : after.size() + 2) > width)
      return line + (line.empty() ? "" : "  ") + count(i);
    line += next;
  }
  return line;
}

void TabPresses::press(LineEditor& line, const std::optional<Completion>& completion, std::size_t width) {
  // Reads whether the press before was also a Tab and marks this one in the same step, so every
  // return below leaves the mark set.
  bool again = std::exchange(again_, true);
  shown_.clear();
  if (!completion) {
    shown_ = line.text().empty() ? "Tab: there is nothing to complete" : "Tab: no name begins with " + line.text();
    return;
  }
  std::size_t count = completion->choices.size();
  // A press that adds text never lists, even as the second in a row; the next one does if it adds
  // nothing.
  if (completion->text != line.text()) {
    line.setText(completion->text);
    if (count > 1) shown_ = "Tab again lists the " + std::to_string(count) + " names that begin so";
    return;
  }
  // A single name already complete leaves nothing to add or list, so nothing is shown.
  if (count < 2) return;
  shown_ = again ? choicesLine(completion->choices, width)
                 : "Tab again lists the " + std::to_string(count) + " names that begin so";
}
