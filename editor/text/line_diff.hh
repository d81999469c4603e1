// unifiedDiff: the difference of two texts as lines, in the unified format
// `diff -u` writes and `patch` reads (what a dry run shows).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace text {

// "--- oldName", "+++ newName", then hunks with three lines of context;
// empty when the lines are the same. A last line without its newline is
// marked as diff marks it, so applying the diff gives the new text exactly.
std::string unifiedDiff(const std::vector<std::string>& before, bool beforeEndsWithNewline,
                        const std::vector<std::string>& after, bool afterEndsWithNewline, std::string_view oldName,
                        std::string_view newName);

}  // namespace text
