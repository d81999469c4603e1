#include "editor/text/line_store.hh"

#include <algorithm>

void LineStore::moveGap(std::size_t at) {
  if (gapBegin_ == gapEnd_) {
    // No gap: nothing to move (and a string moved onto itself may lose its text).
    gapBegin_ = gapEnd_ = at;
    return;
  }
  auto base = storage_.begin();
  auto offset = [&base](std::size_t index) { return base + static_cast<std::ptrdiff_t>(index); };
  if (at < gapBegin_) {
    std::move_backward(offset(at), offset(gapBegin_), offset(gapEnd_));
    gapEnd_ -= gapBegin_ - at;
    gapBegin_ = at;
  } else if (at > gapBegin_) {
    const std::size_t moved = at - gapBegin_;
    std::move(offset(gapEnd_), offset(gapEnd_ + moved), offset(gapBegin_));
    gapBegin_ = at;
    gapEnd_ += moved;
  }
}

void LineStore::widenGap(std::size_t lines) {
  if (gapEnd_ - gapBegin_ >= lines) return;
  // Growing by half the text each time keeps the copies amortised.
  const std::size_t after = storage_.size() - gapEnd_;
  const std::size_t gap = std::max(lines, size() / 2 + 16);
  Lines wider(size() + gap);
  std::move(storage_.begin(), storage_.begin() + static_cast<std::ptrdiff_t>(gapBegin_), wider.begin());
  std::move(storage_.end() - static_cast<std::ptrdiff_t>(after), storage_.end(),
            wider.end() - static_cast<std::ptrdiff_t>(after));
  storage_ = std::move(wider);
  gapEnd_ = gapBegin_ + gap;
}

void LineStore::reserve(std::size_t lines) {
  if (lines > size()) {
    moveGap(size());
    widenGap(lines - size());
  }
}

void LineStore::insert(std::size_t at, std::string text) {
  moveGap(at);
  widenGap(1);
  storage_[gapBegin_++] = std::move(text);
}

void LineStore::insert(std::size_t at, std::span<const std::string> texts) {
  moveGap(at);
  widenGap(texts.size());
  for (const std::string& text : texts) storage_[gapBegin_++] = text;
}

void LineStore::erase(std::size_t first, std::size_t count) {
  moveGap(first);
  // The erased strings stay in the gap, emptied so their bytes go.
  for (std::size_t k = gapEnd_; k < gapEnd_ + count; ++k) std::string().swap(storage_[k]);
  gapEnd_ += count;
}

LineStore::Lines LineStore::exchange(std::size_t first, std::size_t count, Lines texts) {
  Lines old(count);
  for (std::size_t k = 0; k < count; ++k) old[k] = std::move(edit(first + k));
  replace(first, count, std::move(texts));
  return old;
}

void LineStore::replace(std::size_t first, std::size_t count, Lines texts) {
  const std::size_t kept = std::min(count, texts.size());
  for (std::size_t k = 0; k < kept; ++k) edit(first + k) = std::move(texts[k]);
  if (count > kept) {
    erase(first + kept, count - kept);
  } else if (texts.size() > kept) {
    moveGap(first + kept);
    widenGap(texts.size() - kept);
    for (std::size_t k = kept; k < texts.size(); ++k) storage_[gapBegin_++] = std::move(texts[k]);
  }
}

void LineStore::replace(std::size_t first, std::size_t count, std::span<const std::string> texts) {
  const std::size_t kept = std::min(count, texts.size());
  for (std::size_t k = 0; k < kept; ++k) edit(first + k) = texts[k];
  if (count > kept)
    erase(first + kept, count - kept);
  else
    insert(first + kept, texts.subspan(kept));
}

LineStore::Lines LineStore::copy(std::size_t first, std::size_t end) const {
  Lines lines;
  lines.reserve(end - first);
  for (std::size_t k = first; k < end; ++k) lines.emplace_back((*this)[k]);
  return lines;
}

std::string LineStore::joined(bool finalBreak) const {
  // Sized once: a big document is otherwise copied on each growth of the text.
  std::size_t bytes = size();
  for (std::string_view line : *this) bytes += line.size();
  std::string text;
  text.reserve(bytes);
  for (std::size_t k = 0; k < size(); ++k) {
    text += (*this)[k];
    if (k + 1 < size() || finalBreak) text += '\n';
  }
  return text;
}

bool operator==(const LineStore& a, const LineStore& b) { return std::ranges::equal(a, b); }

bool operator==(const LineStore& store, const LineStore::Lines& lines) { return std::ranges::equal(store, lines); }
