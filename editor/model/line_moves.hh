// LineMove: what one edit did to a document's lines, as the lines that
// follow it see it, and those that follow: the marked block, and the lines
// a command chose to run on (LineTargets). A line an edit changed in place
// is still the same line; a line deleted, joined into the one before or
// split is not; lines an edit added are new.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

struct LineMove {
  // The `removed` lines from `first` (0-based) are now `inserted` lines there.
  std::size_t first = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;

  // Where line `index` stands after the edit; nullopt when it is gone.
  std::optional<std::size_t> follow(std::size_t index) const {
    if (index < first) return index;
    if (index >= first + removed) return index - removed + inserted;
    if (removed == inserted) return index;                                    // edited in place
    if (index == first && inserted >= 1 && inserted < removed) return index;  // the lines after it joined it
    return std::nullopt;
  }
  // A line block's ends [first, last] after the edit, as every editor's
  // marks move: lines added or removed above shift it, inside grow or
  // shrink it, after its last line leave it; nullopt when its lines are gone.
  std::optional<std::pair<std::size_t, std::size_t>> block(std::size_t blockFirst, std::size_t blockLast) const;
};

// Whoever follows a document's lines while they are edited.
class LineWatcher {
public:
  virtual void moved(const LineMove& move) = 0;

protected:
  ~LineWatcher() = default;
};

// The lines a command runs on, chosen before it runs, followed through
// every edit the runs make; taken in order, each once. The cost of an edit
// follows the targets it touches, not how many there are: positions are
// kept as differences in a Fenwick tree, so a shift of all the targets below
// an edit is one update.
class LineTargets final : public LineWatcher {
public:
  // `lines`: 0-based, ascending.
  explicit LineTargets(std::vector<std::size_t> lines);
  // The next target still there (0-based, as the document stands now);
  // nullopt when none is left.
  std::optional<std::size_t> next();
  void moved(const LineMove& move) override;

private:
  long long at(std::size_t index) const;
  void add(std::size_t index, long long delta);
  // The first target from `next_` at or past line `line`.
  std::size_t firstAtOrPast(std::size_t line) const;

  std::vector<std::size_t> chosen_;
  std::vector<long long> tree_;  // shifts, Fenwick-summed up to a target
  std::vector<bool> gone_;
  std::size_t next_ = 0;
};
