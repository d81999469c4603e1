#include "editor/text/line_diff.hh"

#include <dtl/dtl.hpp>
#include <sstream>

namespace text {
namespace {

// The marker rides on the last line's element, so the line compares unequal
// to the same text with a newline and prints the marker after itself.
std::vector<std::string> elements(const std::vector<std::string>& lines, bool endsWithNewline) {
  std::vector<std::string> result = lines;
  if (!endsWithNewline && !result.empty()) result.back() += "\n\\ No newline at end of file";
  return result;
}

}  // namespace

std::string unifiedDiff(const std::vector<std::string>& before, bool beforeEndsWithNewline,
                        const std::vector<std::string>& after, bool afterEndsWithNewline, std::string_view oldName,
                        std::string_view newName) {
  std::vector<std::string> a = elements(before, beforeEndsWithNewline);
  std::vector<std::string> b = elements(after, afterEndsWithNewline);
  if (a == b) return "";
  dtl::Diff<std::string, std::vector<std::string>> diff(a, b);
  // Large files: an approximate edit script rather than quadratic memory.
  diff.onHuge();
  diff.compose();
  diff.composeUnifiedHunks();
  std::ostringstream out;
  out << "--- " << oldName << "\n+++ " << newName << "\n";
  diff.printUnifiedFormat(out);
  return out.str();
}

}  // namespace text
