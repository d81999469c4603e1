#include "editor/commands/command_confinement.hh"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "editor/commands/basic_commands.hh"
#include "editor/commands/command_registry.hh"
#include "editor/core/editor.hh"
#include "editor/files/user_folders.hh"
#include "editor/macros/macro_commands.hh"
#include "editor/macros/macro_library.hh"
#include "editor/macros/macro_trust.hh"
#include "editor/text/strings.hh"
#include "host/result_codes.hh"

namespace fs = std::filesystem;

namespace {

fs::path resolved(const std::string& file) {
  std::error_code error;
  fs::path path = fs::weakly_canonical(fs::absolute(file, error), error);
  return error ? fs::absolute(file).lexically_normal() : path;
}

fs::path canonicalFolder(const fs::path& folder) {
  std::error_code error;
  fs::path path = fs::weakly_canonical(folder, error);
  return error ? folder.lexically_normal() : path;
}

bool inside(const fs::path& file, const fs::path& folder) {
  auto [end, _] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return end == folder.end();
}

// The files a macro nobody trusted may not write, as places to compare with.
struct Protected {
  std::vector<fs::path> folders;   // everything inside: the user's configuration and state
  std::vector<fs::path> trusted;   // the files right in it: trusted macros
  std::vector<fs::path> profiles;  // profile.tq along the macro search path
};

Protected protectedFiles(Editor& editor) {
  Protected found;
  for (auto own : {user_folders::config(), user_folders::state()})
    if (own) found.folders.push_back(canonicalFolder(*own));
  std::vector<std::string> problems;
  found.trusted = macro::TrustedFolders::readUsers(problems).folders();
  const macro::MacroLibrary library(macro::searchPath(editor.settings().tqPath));
  for (const fs::path& folder : library.folders())
    found.profiles.push_back(canonicalFolder(folder) / macro::kProfileName);
  return found;
}

// Why the file at `path` (links resolved) is protected; nullopt when it is not.
std::optional<std::string> whyProtectedPath(const fs::path& path, const Protected& files) {
  if (path.filename() == macro::kProfileName) return "a profile runs unasked when the editor starts";
  for (const fs::path& folder : files.folders)
    if (inside(path, folder)) return folder.string() + " holds the user's own settings";
  for (const fs::path& folder : files.trusted)
    if (path.parent_path() == folder) return folder.string() + " is a trusted macro folder";
  return std::nullopt;
}

bool sameFile(const struct stat& file, const fs::path& path) {
  struct stat other {};
  return ::stat(path.c_str(), &other) == 0 && file.st_dev == other.st_dev && file.st_ino == other.st_ino;
}

// The first file in `folder` (and its subfolders when `deep`) that is the
// file `status` describes.
std::optional<fs::path> nameIn(const fs::path& folder, bool deep, const struct stat& status) {
  std::error_code code;
  auto same = [&](const fs::directory_entry& entry) {
    std::error_code ignored;
    return entry.is_regular_file(ignored) && sameFile(status, entry.path());
  };
  if (deep) {
    for (fs::recursive_directory_iterator it(folder, code), end; !code && it != end; it.increment(code))
      if (same(*it)) return it->path();
  } else {
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code))
      if (same(*it)) return it->path();
  }
  return std::nullopt;
}

// Another name of the hard-linked file `status` describes that is
// protected: one of the profiles, or a name in a protected folder.
std::optional<std::string> whyProtectedLink(const struct stat& status, const Protected& files) {
  for (const fs::path& profile : files.profiles)
    if (sameFile(status, profile))
      return "it is " + profile.string() + ", and a profile runs unasked when the editor starts";
  for (const fs::path& folder : files.folders)
    if (auto name = nameIn(folder, true, status))
      return "it is " + name->string() + ", and " + folder.string() + " holds the user's own settings";
  for (const fs::path& folder : files.trusted)
    if (auto name = nameIn(folder, false, status))
      return "it is " + name->string() + ", and " + folder.string() + " is a trusted macro folder";
  return std::nullopt;
}

// The files whose change would give a macro more than it has: the user's
// configuration and state (trust file, profile, history), any profile, and
// whatever a trusted folder holds. Judged by the file a save would write,
// not by its name: a symlink by its target, a hard link by all its names.
std::optional<std::string> whyProtected(Editor& editor, const std::string& file) {
  const Protected files = protectedFiles(editor);
  if (fs::path(file).filename() == macro::kProfileName) return "a profile runs unasked when the editor starts";
  const fs::path target = resolved(file);
  if (auto why = whyProtectedPath(target, files)) return why;
  // A file with one name is judged by that name alone; only for a
  // hard-linked one are its other names looked for.
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0 && status.st_nlink > 1) return whyProtectedLink(status, files);
  return std::nullopt;
}

std::string outsideReach(Editor& editor, const std::string& file) {
  std::string folders;
  for (const auto& folder : editor.confinement().readableFolders()) folders += (folders.empty() ? "" : ", ") + folder;
  return file + " lies outside the folders it may read (those of the documents it was given, or the current " +
         "folder when none has a file, and its own: " + folders + "); trusting its folder lifts this";
}

}  // namespace

namespace confinement_rules {

// For commands without limits: whyConfined calls a row's rule without testing for one, so these
// need a rule too.
std::optional<std::string> allowed(Editor&, Frame&, std::string_view) { return std::nullopt; }

std::optional<std::string> reading(Editor& editor, Frame&, std::string_view argument) {
  std::string file(openedFileName(argument));
  if (file.empty() || editor.confinement().mayRead(file)) return std::nullopt;
  return outsideReach(editor, file);
}

std::optional<std::string> readingDocument(Editor& editor, Frame& frame, std::string_view) {
  auto document = editor.currentDocument(frame);
  if (!document || document->name().empty() || editor.confinement().mayRead(document->name())) return std::nullopt;
  return "document " + std::to_string(document->number()) + ": " + outsideReach(editor, document->name());
}

std::optional<std::string> saving(Editor& editor, Frame& frame, std::string_view) {
  auto document = editor.currentDocument(frame);
  if (!document) return std::nullopt;  // SAVE itself says there is none
  const std::string* name = editor.confinement().nameAtStart(document->number());
  if (!name) return "it may save only a document that was open when it started";
  if (*name != document->name()) return "it may save a document only under the name it had when the macro started";
  if (auto why = whyProtected(editor, document->name())) return "it may not write " + document->name() + ": " + *why;
  return std::nullopt;
}

std::optional<std::string> droppingChanges(Editor& editor, Frame& frame, std::string_view) {
  auto document = editor.currentDocument(frame);
  // Documents opened since the start may be closed with their changes. With no current document
  // the rule allows the command, as there is nothing to lose.
  if (document && document->changed() && editor.confinement().nameAtStart(document->number()))
    return "it may not drop the unsaved changes of a document that was open when it started";
  return std::nullopt;
}

std::optional<std::string> listingMacros(Editor&, Frame&, std::string_view argument) {
  std::string_view verb = text::nextWord(argument);
  // No verb at all is let through like LIST. The test names what is allowed, so a verb added later
  // stays refused until it is put here.
  if (verb.empty() || text::equalIgnoreCase(verb, "LIST") || text::equalIgnoreCase(verb, "RUN")) return std::nullopt;
  return "it may list and run macros, not bind, rename or delete them";
}

std::optional<std::string> renaming(Editor&, Frame&, std::string_view) { return "it may not rename a document"; }

std::optional<std::string> macroPath(Editor&, Frame&, std::string_view) {
  return "it may not change where macros are found";
}

std::optional<std::string> moduleChoice(Editor&, Frame&, std::string_view) {
  return "it may not change which module the editor loads";
}

std::optional<std::string> keyBinding(Editor&, Frame&, std::string_view) {
  return "it may not bind a key (the key would later run the command as the user's own)";
}

std::optional<std::string> readOnlyFlag(Editor& editor, Frame& frame, std::string_view value) {
  // Only OFF is limited, in any letter case: other values don't open a document to changes.
  if (!text::equalIgnoreCase(text::trim(value), "OFF")) return std::nullopt;
  auto document = editor.currentDocument(frame);
  if (document && editor.confinement().nameAtStart(document->number()))
    return "it may not make a document that was open when it started writable";
  return std::nullopt;
}

}  // namespace confinement_rules

// For callers that already hold the rule; the overload below finds it by the command's name.
std::optional<std::string> whyConfined(Editor& editor, Frame& frame, const Required<ConfinementRule>& rule,
                                       std::string_view argument) {
  if (!editor.confinement().active()) return std::nullopt;
  return rule(editor, frame, argument);
}

std::optional<std::string> whyConfined(Editor& editor, Frame& frame, std::string_view name, std::string_view argument) {
  if (!editor.confinement().active()) return std::nullopt;
  const CommandRow* row = findCommand(name);
  if (!row) return "it may not give this command";
  return row->rule(editor, frame, argument);
}

int refuseConfined(Editor& editor, std::string_view what, const std::string& rule) {
  std::string text = std::string(what) + ": refused to a macro nobody trusted: " + rule;
  // The refusal is noted first, because the message then takes the text over by move.
  editor.confinement().noteRefusal(text);
  editor.message(std::move(text));
  return result::refused;
}
