// Tab stops: a tab character reaches to the next stop, every kWidth cells
// of the screen; the same rule places the blanks that stand for a tab when
// tabs are typed as blanks.
#pragma once

#include <cstddef>
#include <string_view>

namespace tabs {

inline constexpr std::size_t kWidth = 8;

// The cells (0-based) at which the character column `column` (1-based)
// starts, counting each character as one cell and each tab to its stop.
std::size_t cellOf(std::string_view line, std::size_t column);
// Blanks that take the cursor from cell `cell` to the next stop.
inline std::size_t blanksToNextStop(std::size_t cell) { return kWidth - cell % kWidth; }

}  // namespace tabs
