// Confinement: whether the commands running now come from a macro nobody
// trusted, and which documents were open when the outermost such macro
// started (the only ones it may save, each under the name it had then).
// The rules themselves are the command layer's (command_confinement.hh);
// this is the state they read, held by the editor.
#pragma once

#include <map>
#include <optional>
#include <string>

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

  // Confines the commands for as long as it lives; nested scopes keep the
  // documents of the outermost one.
  class Scope {
  public:
    Scope(Confinement& confinement, std::map<int, std::string> openDocuments);
    ~Scope() { --confinement_.depth_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    Confinement& confinement_;
  };

private:
  int depth_ = 0;
  std::map<int, std::string> openAtStart_;
  std::optional<std::string> firstRefusal_;
};
