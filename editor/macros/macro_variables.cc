/*
 * Sets a batch of variables by one of two routes, chosen per thread. While a ForwardedVariables
 * object points at a list, they are appended to it; otherwise they go to the interpreter's pool in
 * one call. Such objects nest, each putting back the pointer it found, so they must end in reverse
 * order on their own thread.
 */
#include "editor/macros/macro_variables.hh"

#define INCL_RXSHV
#include <rexxsaa.h>

namespace editor {
namespace {
thread_local std::vector<std::pair<std::string, std::string>>* forwarded = nullptr;
}  // namespace

ForwardedVariables::ForwardedVariables(std::vector<std::pair<std::string, std::string>>* into) : outer_(forwarded) {
  forwarded = into;
}
ForwardedVariables::~ForwardedVariables() { forwarded = outer_; }

bool setMacroVariables(const std::vector<std::pair<std::string, std::string>>& variables, std::string& error) {
  if (variables.empty()) return true;
  if (forwarded) {
    forwarded->insert(forwarded->end(), variables.begin(), variables.end());
    return true;
  }
  // One chained request; the pool reads the names and values and copies them.
  std::vector<SHVBLOCK> blocks(variables.size());
  for (std::size_t i = 0; i < variables.size(); ++i) {
    SHVBLOCK& block = blocks[i];
    auto& [name, value] = variables[i];
    // The vector already has its full size, so these addresses stay valid; of three blocks, 0
    // points to 1, 1 to 2, and 2 ends the chain.
    block.shvnext = i + 1 < blocks.size() ? &blocks[i + 1] : nullptr;
    MAKERXSTRING(block.shvname, const_cast<char*>(name.data()), static_cast<ULONG>(name.size()));
    MAKERXSTRING(block.shvvalue, const_cast<char*>(value.data()), static_cast<ULONG>(value.size()));
    block.shvnamelen = static_cast<ULONG>(name.size());
    block.shvvaluelen = static_cast<ULONG>(value.size());
    block.shvcode = RXSHV_SET;
  }
  APIRET status = RexxVariablePool(blocks.data());
  if (status == RXSHV_NOAVL) {
    error = "no macro is running to receive the variables";
    return false;
  }
  for (const SHVBLOCK& block : blocks) {
    // Only the failure bits are tested, as a nonzero code may merely say that the variable is new.
    if (block.shvret & (RXSHV_BADN | RXSHV_MEMFL | RXSHV_BADF)) {
      error = "the interpreter refused the variable " + std::string(block.shvname.strptr, block.shvname.strlength);
      return false;
    }
  }
  return true;
}

}  // namespace editor
