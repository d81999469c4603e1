// LineChanges: which lines of a document changed since whoever keeps a
// copy of it (the recovery journal) last took them, as disjoint ranges in
// today's line numbers, each with the number of lines it stands in place
// of. The document tells it of every edit before the edit (the lines the
// edit may replace, as the undo history is told); what the edit inserted
// is learnt from the line count at the next word. Its cost follows the
// number of places edited, not the size of the document.
#pragma once

#include <cstddef>
#include <vector>

class LineChanges {
public:
  // Lines [first, first + count) now stand where `replaced` lines stood.
  struct Range {
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t replaced = 0;
    friend bool operator==(const Range&, const Range&) = default;
  };
  // More places than this are kept as fewer, wider ranges (the closest
  // ones joined, down to half this many): a handful of unchanged lines are
  // then taken again.
  static constexpr std::size_t kMaxRanges = 256;

  // Before an edit that may replace lines [first, first + count) of a
  // document of `size` lines; the lines it inserts go at or after `first`.
  void beforeEdit(std::size_t first, std::size_t count, std::size_t size);
  // The ranges since the last take, ascending, and none kept after; `size`
  // is the document's line count now.
  std::vector<Range> take(std::size_t size);
  bool empty() const { return ranges_.empty(); }

private:
  // The announced edit is done: its range grows by what it inserted.
  void settle(std::size_t size);
  // Joins the closest ranges until half of kMaxRanges are left.
  void joinClosest();
  // Whether lines [first, end) lie inside range `index` and adjoin no other.
  bool insideAlone(std::size_t index, std::size_t first, std::size_t end) const;

  std::vector<Range> ranges_;
  bool announced_ = false;
  std::size_t announcedRange_ = 0;  // index in ranges_ of the range the last edit went into
  std::size_t sizeAnnounced_ = 0;   // the line count when it was announced
};
