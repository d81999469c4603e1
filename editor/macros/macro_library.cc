#include "editor/macros/macro_library.hh"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "editor/core/user_macro_folder.hh"
#include "editor/files/file_store.hh"
#include "editor/macros/macro_commands.hh"
#include "editor/macros/macro_runner.hh"
#include "editor/text/search.hh"
#include "editor/text/strings.hh"
#include "host/rexx_strings.hh"

namespace fs = std::filesystem;

namespace macro {
namespace {

// A macro's summary is in its opening comment; a file that has none within
// its first lines has no summary rather than a scan of the whole file.
constexpr int kSummaryLines = 20;

// The summary and the first line of code come from the first lines; the
// count reads the whole file.
MacroEntry described(std::string name, const fs::path& folder, const fs::path& file) {
  MacroEntry entry{std::move(name), folder, "", "", 0};
  std::ifstream in(file);
  std::string line;
  bool inComment = false;
  while (std::getline(in, line)) {
    ++entry.lines;
    if (entry.lines > kSummaryLines) continue;
    std::string_view rest = text::trim(line);
    auto open = rest.find("/*");
    if (entry.summary.empty() && open != std::string_view::npos) {
      std::string_view said = rest.substr(open + 2);
      entry.summary = std::string(text::trim(said.substr(0, said.find("*/"))));
    }
    // Comment lines (a block comment, or "--" to the end of the line) are no code.
    bool startsComment = rest.starts_with("/*");
    bool wasComment = inComment || startsComment || rest.starts_with("--") || rest.empty();
    if (startsComment || inComment) inComment = rest.find("*/", startsComment ? 2 : 0) == std::string_view::npos;
    if (!wasComment && entry.firstCode.empty()) entry.firstCode = std::string(rest);
  }
  return entry;
}

bool isProfile(std::string_view fileName) { return text::equalIgnoreCase(fileName, kProfileName); }

// The line of a profile that a bind of `keyCode` wrote.
bool bindsKey(const std::string& line, int keyCode) {
  // The editor's own matcher: std::regex trips a false uninitialised-use
  // warning of the compiler in the sanitizer build.
  std::string error;
  auto binding = Search::compile("^\\s*'SET action\\.0*" + std::to_string(keyCode) + " ", {true, true}, error);
  try {
    return binding && binding->firstIn(line);
  } catch (const SearchLimitReached&) {
    return false;  // the pattern is plain; a line it cannot judge is not a binding it wrote
  }
}

// Written as documents are saved: a fresh temporary file with the file's
// mode, renamed over it, never through a planted name.
bool replaceFile(const fs::path& file, const std::string& content, std::string& error) {
  std::string why;
  if (FileStore(file.string()).write(content, true, why) == FileStore::Write::ok) return true;
  error = file.string() + " cannot be written";
  return false;
}

}  // namespace

fs::path userMacroFolder() {
  if (auto folder = UserMacroFolder::find()) return folder->path();
  // Without HOME, the configuration folder of the current one.
  return fs::path(".") / ".config" / "tarq";
}

std::string searchPath(const std::string& variable) {
  const char* value = std::getenv(variable.c_str());
  if (value && *value) return value;
  return userMacroFolder().string();
}

std::optional<std::string> macroFileName(std::string_view name) {
  std::string_view wanted = text::trim(name);
  if (wanted.empty() || wanted.front() == '.' || wanted.find_first_of("/'\"\\") != std::string_view::npos ||
      std::any_of(wanted.begin(), wanted.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
    return std::nullopt;
  std::string file(wanted);
  // Only a macro file: "notes.txt" or "run.sh" names none, so MACROS can
  // neither delete such a file nor make one.
  fs::path path(file);
  if (!path.has_extension()) return file + editor::MacroRunner::kExtension;
  if (path.extension() != editor::MacroRunner::kExtension) return std::nullopt;
  return file;
}

MacroLibrary::MacroLibrary(std::string_view searchPath) {
  while (!searchPath.empty()) {
    auto end = searchPath.find(':');
    std::string_view folder = searchPath.substr(0, end);
    if (!folder.empty()) folders_.emplace_back(folder);
    searchPath.remove_prefix(end == std::string_view::npos ? searchPath.size() : end + 1);
  }
}

std::vector<MacroEntry> MacroLibrary::list() const {
  std::vector<MacroEntry> found;
  std::set<std::string> seen;
  for (const fs::path& folder : folders_) {
    std::error_code code;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, code)) {
      std::error_code ignored;
      if (entry.is_regular_file(ignored) && entry.path().extension() == editor::MacroRunner::kExtension &&
          !isProfile(entry.path().filename().string()))
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
      if (seen.insert(file.stem().string()).second) found.push_back(described(file.stem().string(), folder, file));
  }
  std::sort(found.begin(), found.end(), [](const MacroEntry& a, const MacroEntry& b) { return a.name < b.name; });
  return found;
}

std::optional<fs::path> MacroLibrary::find(std::string_view name) const {
  auto file = macroFileName(name);
  if (!file || isProfile(*file)) return std::nullopt;
  for (const fs::path& folder : folders_) {
    std::error_code code;
    if (fs::is_regular_file(folder / *file, code)) return folder / *file;
  }
  return std::nullopt;
}

bool MacroLibrary::rename(std::string_view from, std::string_view to, std::string& error) const {
  auto source = find(from);
  if (!source) {
    error = "no macro " + std::string(text::trim(from)) + " along the macro search path";
    return false;
  }
  auto target = macroFileName(to);
  if (!target || isProfile(*target)) {
    error = "\"" + std::string(text::trim(to)) + "\" cannot name a macro (a plain file name, not the profile)";
    return false;
  }
  fs::path destination = source->parent_path() / *target;
  std::error_code code;
  if (fs::exists(destination, code)) {
    error = destination.string() + " exists already";
    return false;
  }
  fs::rename(*source, destination, code);
  if (code) {
    error = source->string() + " cannot be renamed: " + code.message();
    return false;
  }
  return true;
}

bool MacroLibrary::remove(std::string_view name, std::string& error) const {
  auto file = find(name);
  if (!file) {
    error = "no macro " + std::string(text::trim(name)) + " along the macro search path";
    return false;
  }
  std::error_code code;
  if (!fs::remove(*file, code)) {
    error = file->string() + " cannot be deleted: " + code.message();
    return false;
  }
  return true;
}

std::optional<fs::path> MacroLibrary::profilePath() const {
  for (const fs::path& folder : folders_) {
    std::error_code code;
    if (fs::is_regular_file(folder / kProfileName, code)) return folder / kProfileName;
  }
  if (folders_.empty()) return std::nullopt;
  return folders_.front() / kProfileName;
}

bool MacroLibrary::saveBinding(int keyCode, std::string_view command, std::string& error) const {
  auto profile = profilePath();
  if (!profile) {
    error = "the macro search path names no folder to keep the profile in";
    return false;
  }
  std::error_code code;
  fs::create_directories(profile->parent_path(), code);
  std::string content;
  bool exists = fs::exists(*profile, code);
  if (exists) {
    std::ifstream in(*profile, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    if (!in) {
      error = profile->string() + " cannot be read";
      return false;
    }
    content = read.str();
  }
  // The profile is REXX: the command goes in as a string.
  std::string binding = rexx::quoted(command, '\'');
  std::string result = exists ? "" : "/* profile: run when tarq starts */\n";
  std::istringstream lines(content);
  std::string line;
  bool replaced = false;
  while (std::getline(lines, line)) {
    if (bindsKey(line, keyCode)) {
      if (!replaced) result += binding + "\n";
      replaced = true;
    } else {
      result += line + "\n";
    }
  }
  if (!replaced) result += binding + "\n";
  return replaceFile(*profile, result, error);
}

}  // namespace macro
