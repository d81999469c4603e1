#include "editor/commands/command_confinement.hh"

#include <filesystem>
#include <functional>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "editor/core/editor.hh"
#include "editor/core/result.hh"
#include "editor/macros/macro_commands.hh"
#include "editor/macros/macro_trust.hh"
#include "editor/text/strings.hh"
#include "editor/text/user_folders.hh"

namespace fs = std::filesystem;

namespace {

struct Request {
  Editor& editor;
  Frame& frame;
  std::string_view argument;
};

using Rule = std::function<std::optional<std::string>(const Request&)>;

std::optional<std::string> allowed(const Request&) { return std::nullopt; }

fs::path folderOf(const std::string& file) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(file, error), error);
  return (error ? fs::absolute(file).lexically_normal() : resolved).parent_path();
}

fs::path canonicalFolder(const fs::path& folder) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(folder, error);
  return error ? folder.lexically_normal() : resolved;
}

// The files whose change would give a macro more than it has: the user's
// configuration and state (trust file, profile, history), any profile, and
// whatever a trusted folder holds.
std::optional<std::string> whyProtected(const std::string& file) {
  fs::path folder = folderOf(file);
  if (fs::path(file).filename() == macro::kProfileName) return "a profile runs unasked when the editor starts";
  for (auto own : {user_folders::config(), user_folders::state()})
    if (own && folder == canonicalFolder(*own)) return folder.string() + " holds the user's own settings";
  std::vector<std::string> problems;
  if (macro::TrustedFolders::readUsers(problems).lists(folder.string()))
    return folder.string() + " is a trusted macro folder";
  return std::nullopt;
}

std::optional<std::string> saveRule(const Request& request) {
  auto document = request.editor.currentDocument(request.frame);
  if (!document) return std::nullopt;  // SAVE itself says there is none
  const std::string* name = request.editor.confinement().nameAtStart(document->number());
  if (!name) return "it may save only a document that was open when it started";
  if (*name != document->name()) return "it may save a document only under the name it had when the macro started";
  if (auto why = whyProtected(document->name())) return "it may not write " + document->name() + ": " + *why;
  return std::nullopt;
}

std::optional<std::string> quitDroppingRule(const Request& request) {
  auto document = request.editor.currentDocument(request.frame);
  if (document && document->changed() && request.editor.confinement().nameAtStart(document->number()))
    return "it may not drop the unsaved changes of a document that was open when it started";
  return std::nullopt;
}

std::optional<std::string> macrosRule(const Request& request) {
  std::string_view rest = request.argument;
  std::string_view verb = text::nextWord(rest);
  if (verb.empty() || text::equalIgnoreCase(verb, "LIST") || text::equalIgnoreCase(verb, "RUN")) return std::nullopt;
  return "it may list and run macros, not bind, rename or delete them";
}

// Every command has a row: one that is missing (a new command nobody
// looked at yet) is refused.
const std::unordered_map<std::string_view, Rule>& rules() {
  static const std::unordered_map<std::string_view, Rule> table = {
      {"BLOCK", allowed},     {"BOTTOM", allowed},      {"CLOSE", allowed},      {"GODOC", allowed},
      {"GOVIEW", allowed},    {"INSERT", allowed},      {"LINEREAD", allowed},   {"MSG", allowed},
      {"MULT", allowed},      {"PRIMITIVE", allowed},   {"QQUIT", quitDroppingRule}, {"QUIT", allowed},
      {"RECORD", allowed},    {"SAVE", saveRule},       {"SET", allowed},        {"SPLITJOIN", allowed},
      {"TOP", allowed},       {"TQ", allowed},          {"TQI", allowed},        {"MACRO", allowed},
      {"UNDO", allowed},      {"REDO", allowed},        {"REPEAT", allowed},     {"LOCATE", allowed},
      {"ALL", allowed},  // each line's command line is judged as it runs, as REPEAT's are
      {"CHANGE", allowed},    {"COMMANDLINE", allowed}, {"EXTRACT", allowed},    {"WORD", allowed},
      {"DELETEWORD", allowed}, {"DELETELINE", allowed}, {"DUPLICATE", allowed},  {"JOIN", allowed},
      {"GOTO", allowed},      {"COUNTER", allowed},     {"HELP", allowed},       {"MACROS", macrosRule},
      {"SORT", allowed},      {"CASE", allowed},        {"COLUMN", allowed},     {"ALIGN", allowed},
      {"PAD", allowed},       {"NUMBER", allowed},
  };
  return table;
}

}  // namespace

std::optional<std::string> whyConfined(Editor& editor, Frame& frame, std::string_view name,
                                       std::string_view argument) {
  if (!editor.confinement().active()) return std::nullopt;
  auto found = rules().find(name);
  if (found == rules().end()) return "it may not give this command";
  return found->second(Request{editor, frame, argument});
}

std::optional<std::string> whyParameterConfined(Editor& editor, Frame& frame, std::string_view name,
                                                std::string_view value) {
  if (!editor.confinement().active()) return std::nullopt;
  if (name == "NAME") return "it may not rename a document";
  if (name == "TQPATH") return "it may not change where macros are found";
  if (name == "RECORDMODULE") return "it may not change which module the editor loads";
  if (name.starts_with("ACTION.")) return "it may not bind a key (the key would later run the command as the user's own)";
  if (name == "READONLY" && text::equalIgnoreCase(text::trim(value), "OFF")) {
    auto document = editor.currentDocument(frame);
    if (document && editor.confinement().nameAtStart(document->number()))
      return "it may not make a document that was open when it started writable";
  }
  return std::nullopt;
}

int refuseConfined(Editor& editor, std::string_view what, const std::string& rule) {
  std::string text = std::string(what) + ": refused to a macro nobody trusted: " + rule;
  editor.confinement().noteRefusal(text);
  editor.message(std::move(text));
  return result::refused;
}
