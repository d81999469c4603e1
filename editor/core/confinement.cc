/*
 * Stores the outermost scope's document names for lookup; they and the first refusal stay readable
 * after it ends.
 */
#include "editor/core/confinement.hh"

#include <utility>

const std::string* Confinement::nameAtStart(int documentNumber) const {
  auto found = openAtStart_.find(documentNumber);
  return found == openAtStart_.end() ? nullptr : &found->second;
}

Confinement::Scope::Scope(Confinement& confinement, std::map<int, std::string> openDocuments)
    : confinement_(confinement) {
  // At depth 1 a nested scope's map is ignored, so documents opened meanwhile stay excluded.
  if (confinement_.depth_++ == 0) {
    confinement_.openAtStart_ = std::move(openDocuments);
    confinement_.firstRefusal_.reset();
  }
}
