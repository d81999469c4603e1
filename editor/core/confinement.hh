// Confinement: whether the commands running now come from a macro nobody
// trusted, which documents were open when the outermost such macro
// started (the only ones it may save, each under the name it had then),
// and where it may read: the folder trees of those documents (the current
// folder when none has a file), and the folder of each confined macro
// running.
// The rules themselves are the command layer's (command_confinement.hh);
// this is the state they read, held by the editor.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Confinement {
public:
  bool active() const { return depth_ > 0; }
  // The document's name when the confinement began; nullptr when the
  // document was not open then.
  const std::string* nameAtStart(int documentNumber) const;
  // The first refusal since the outermost confinement began, as shown.
  void noteRefusal(const std::string& text) {
    if (!firstRefusal_) firstRefusal_ = text;
  }
  const std::optional<std::string>& firstRefusal() const { return firstRefusal_; }
  // The folders, resolved, within whose trees the confined macro may read.
  std::vector<std::string> readableFolders() const;
  // True when `file` (resolved, links followed) lies within one of them.
  bool mayRead(const std::string& file) const;

  // Names resolved (links followed) for a run of many repetitions of a
  // confined macro, each once for the run rather than at every repetition,
  // as the macro's own file and trust are (the editor never changes its
  // current folder, so a name resolves the same way throughout).
  // Each name maps to itself resolved and to the folder that holds it so.
  using ResolvedNames = std::map<std::string, std::pair<std::string, std::string>, std::less<>>;

  // Confines the commands for as long as it lives; nested scopes keep the
  // documents of the outermost one.
  class Scope {
  public:
    // `macroFolder`: the folder of the macro that runs confined. `held`:
    // the names the run resolved so far, null outside such a run.
    Scope(Confinement& confinement, std::map<int, std::string> openDocuments, const std::string& macroFolder = {},
          ResolvedNames* held = nullptr);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    Confinement& confinement_;
  };

private:
  int depth_ = 0;
  std::map<int, std::string> openAtStart_;
  std::vector<std::string> documentFolders_;
  std::vector<std::string> macroFolders_;  // innermost last
  std::optional<std::string> firstRefusal_;
};
