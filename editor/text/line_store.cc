#include "editor/text/line_store.hh"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

static_assert(sizeof(void*) == 8 && sizeof(std::size_t) == 8, "an entry packs a 64-bit address and size");

LineStore::Entry::Entry(const char* data, std::size_t size, bool owned) {
  static_assert(sizeof(Entry) == 12);
  const auto address = reinterpret_cast<std::uintptr_t>(data);
  assert((address & ~kAddress) == 0 && size >> 47 == 0);
  low_ = address | static_cast<std::uint64_t>(size) << 48;
  high_ = static_cast<std::uint32_t>(size >> 16) | (owned ? kOwned : 0);
}

LineStore::Entry LineStore::Entry::owning(std::string_view text) {
  if (text.empty()) return Entry();
  char* block = std::allocator<char>().allocate(text.size());
  std::memcpy(block, text.data(), text.size());
  return Entry(block, text.size(), true);
}

LineStore::Entry& LineStore::Entry::operator=(Entry&& other) noexcept {
  if (this != &other) {
    release();
    low_ = other.low_;
    high_ = other.high_;
    other.forget();
  }
  return *this;
}

void LineStore::Entry::release() {
  if (owned()) std::allocator<char>().deallocate(const_cast<char*>(data()), size());
  forget();
}

LineStore::LineStore(std::span<const std::string> lines) : storage_(lines.size()) {
  for (std::size_t k = 0; k < lines.size(); ++k) storage_[k] = Entry::owning(lines[k]);
  gapBegin_ = gapEnd_ = count_ = storage_.size();
}

LineStore& LineStore::operator=(LineStore&& other) noexcept {
  if (this != &other) {
    // The entries go before the buffers they may point into.
    storage_ = std::exchange(other.storage_, {});
    buffers_ = std::exchange(other.buffers_, {});
    bufferBytes_ = std::exchange(other.bufferBytes_, 0);
    keptBytes_ = std::exchange(other.keptBytes_, 0);
    gapBegin_ = std::exchange(other.gapBegin_, 0);
    gapEnd_ = std::exchange(other.gapEnd_, 0);
    count_ = std::exchange(other.count_, 0);
    openIndex_ = std::exchange(other.openIndex_, kNone);
    open_ = std::exchange(other.open_, {});
  }
  return *this;
}

LineStore LineStore::fromText(std::string text, bool& finalBreak, const Alongside& alongside) {
  LineStore store;
  finalBreak = text.empty() || text.back() == '\n';
  // Counted first, so that the list is made once at its size; memchr finds
  // the breaks many bytes a step, where a count compares each byte.
  std::size_t breaks = 0;
  for (const char *at = text.data(), *end = at + text.size();
       (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))); ++at)
    ++breaks;
  store.bufferBytes_ = store.keptBytes_ = text.size();
  store.buffers_.push_back(std::make_unique<const std::string>(std::move(text)));
  std::string_view rest = *store.buffers_.back();
  // Declared after the store, so that it has finished with the bytes
  // before they go, however this ends.
  std::jthread beside;
  if (alongside) {
    constexpr std::size_t kBig = std::size_t{1} << 20;
    try {
      if (rest.size() >= kBig) beside = std::jthread(alongside, rest);
    } catch (const std::system_error&) {
    }
    if (!beside.joinable()) alongside(rest);
  }
  store.storage_.reserve(breaks + (finalBreak ? 0 : 1));
  for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
    store.storage_.push_back(Entry::view(rest.substr(0, end)));
    rest.remove_prefix(end + 1);
  }
  if (!rest.empty()) store.storage_.push_back(Entry::view(rest));
  store.gapBegin_ = store.gapEnd_ = store.count_ = store.storage_.size();
  return store;
}

void LineStore::moveGap(std::size_t at) {
  if (gapBegin_ == gapEnd_) {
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
  // Growing by a quarter of the lines each time keeps the moves amortised
  // (four a line) and the room left over small.
  const std::size_t after = storage_.size() - gapEnd_;
  const std::size_t gap = std::max(lines, size() / 4 + 16);
  std::vector<Entry> wider(size() + gap);
  std::move(storage_.begin(), storage_.begin() + static_cast<std::ptrdiff_t>(gapBegin_), wider.begin());
  std::move(storage_.end() - static_cast<std::ptrdiff_t>(after), storage_.end(),
            wider.end() - static_cast<std::ptrdiff_t>(after));
  storage_ = std::move(wider);
  gapEnd_ = gapBegin_ + gap;
}

void LineStore::openRoom(std::size_t at, std::size_t count) {
  if (openIndex_ != kNone && openIndex_ >= at) openIndex_ += count;
  moveGap(at);
  widenGap(count);
  count_ += count;
}

void LineStore::closeOpen() {
  if (openIndex_ == kNone) return;
  entry(openIndex_) = Entry::owning(open_);
  openIndex_ = kNone;
  // A line of megabytes edited once does not keep its room.
  if (open_.capacity() > 4096) std::string().swap(open_);
}

std::string& LineStore::openLine(std::size_t index) {
  closeOpen();
  Entry& line = entry(index);
  // Room to grow, so that the first keys typed into a long line do not move it again.
  open_.reserve(line.text().size() + line.text().size() / 16 + 64);
  open_.assign(line.text());
  line = Entry();
  openIndex_ = index;
  return open_;
}

void LineStore::assign(std::size_t index, std::string&& text) {
  if (index == openIndex_)
    open_ = std::move(text);
  else
    entry(index) = Entry::owning(text);
}

void LineStore::assign(std::size_t index, std::string_view text) {
  if (index == openIndex_)
    open_.assign(text);
  else
    entry(index) = Entry::owning(text);
}

void LineStore::insert(std::size_t at, std::string text) {
  openRoom(at, 1);
  storage_[gapBegin_++] = Entry::owning(text);
}

void LineStore::insert(std::size_t at, std::span<const std::string> texts) {
  openRoom(at, texts.size());
  for (const std::string& text : texts) storage_[gapBegin_++] = Entry::owning(text);
}

void LineStore::erase(std::size_t first, std::size_t count) {
  if (openIndex_ != kNone && openIndex_ >= first) {
    if (openIndex_ < first + count) {
      openIndex_ = kNone;
      open_.clear();
    } else {
      openIndex_ -= count;
    }
  }
  moveGap(first);
  // The erased entries stay in the gap, emptied so their blocks go.
  for (std::size_t k = gapEnd_; k < gapEnd_ + count; ++k) storage_[k] = Entry();
  gapEnd_ += count;
  count_ -= count;
}

void LineStore::replace(std::size_t first, std::size_t count, Lines texts) {
  const std::size_t kept = std::min(count, texts.size());
  for (std::size_t k = 0; k < kept; ++k) assign(first + k, std::move(texts[k]));
  if (count > kept) {
    erase(first + kept, count - kept);
    return;
  }
  openRoom(first + kept, texts.size() - kept);
  for (std::size_t k = kept; k < texts.size(); ++k) storage_[gapBegin_++] = Entry::owning(texts[k]);
}

void LineStore::replace(std::size_t first, std::size_t count, std::span<const std::string> texts) {
  const std::size_t kept = std::min(count, texts.size());
  for (std::size_t k = 0; k < kept; ++k) assign(first + k, std::string_view(texts[k]));
  if (count > kept)
    erase(first + kept, count - kept);
  else
    insert(first + kept, texts.subspan(kept));
}

void LineStore::eraseEach(std::span<const std::size_t> lines) {
  if (lines.empty()) return;
  closeOpen();
  const std::size_t first = lines.front();
  const std::size_t count = lines.back() - first + 1;
  // With the gap just before them, the range's entries are together; those
  // kept close up towards its end, and the gap takes the room they leave.
  moveGap(first);
  std::size_t to = gapEnd_ + count;
  auto erased = lines.rbegin();
  for (std::size_t k = count; k-- > 0;) {
    if (erased != lines.rend() && *erased == first + k) {
      storage_[gapEnd_ + k] = Entry();
      ++erased;
    } else {
      storage_[--to] = std::move(storage_[gapEnd_ + k]);
    }
  }
  gapEnd_ = to;
  count_ -= lines.size();
}

void LineStore::addAfterEach(std::span<const std::size_t> lines, const std::optional<std::string_view>& text) {
  if (lines.empty()) return;
  closeOpen();
  const std::size_t first = lines.front();
  const std::size_t count = lines.back() - first + 1;
  const std::size_t added = lines.size();
  moveGap(first);
  widenGap(added);
  std::size_t bytes = 0;
  for (std::size_t line : lines) bytes += text ? text->size() : storage_[gapEnd_ + line - first].text().size();
  auto buffer = std::make_unique<std::string>(bytes, '\0');
  char* fill = buffer->data();
  // The range's entries move down to the gap's start, each new line just
  // after its own: the writes stay behind the reads, as the gap holds at
  // least the new lines.
  const std::size_t from = gapEnd_;
  std::size_t to = gapBegin_;
  auto next = lines.begin();
  for (std::size_t k = 0; k < count; ++k) {
    storage_[to] = std::move(storage_[from + k]);
    if (next == lines.end() || *next != first + k) {
      ++to;
      continue;
    }
    ++next;
    std::string_view made = text ? *text : storage_[to].text();
    if (!made.empty()) std::memcpy(fill, made.data(), made.size());
    storage_[++to] = Entry::view({fill, made.size()});
    fill += made.size();
    ++to;
  }
  gapBegin_ = to;
  gapEnd_ = from + count;
  count_ += added;
  bufferBytes_ += buffer->size();
  buffers_.push_back(std::move(buffer));
  reclaimBuffers();
}

void LineStore::replaceEach(std::span<const std::size_t> lines, std::string texts, std::span<const std::size_t> ends) {
  if (lines.empty()) return;
  closeOpen();
  auto buffer = std::make_unique<const std::string>(std::move(texts));
  const char* bytes = buffer->data();
  for (std::size_t k = 0, start = 0; k < lines.size(); start = ends[k++])
    entry(lines[k]) = Entry::view({bytes + start, ends[k] - start});
  bufferBytes_ += buffer->size();
  buffers_.push_back(std::move(buffer));
  reclaimBuffers();
}

void LineStore::reorder(std::size_t first, std::size_t count, std::span<const std::uint32_t> order) {
  closeOpen();
  // With the gap just before them, the range's entries are together.
  moveGap(first);
  const bool everyLine = count == size();
  gather(count, order);
  if (everyLine)
    dropOlderBuffers();
  else
    reclaimBuffers();
}

void LineStore::reclaimBuffers() {
  // Reorders of parts, and lines made again in bulk, leave bytes behind
  // that no line refers to: past twice what there was, every line is
  // gathered into one buffer again.
  if (bufferBytes_ <= 2 * keptBytes_ + (std::size_t{1} << 20)) return;
  std::vector<std::uint32_t> identity(size());
  for (std::size_t k = 0; k < identity.size(); ++k) identity[k] = static_cast<std::uint32_t>(k);
  moveGap(0);
  gather(identity.size(), identity);
  dropOlderBuffers();
}

void LineStore::dropOlderBuffers() {
  buffers_.erase(buffers_.begin(), buffers_.end() - 1);
  bufferBytes_ = keptBytes_ = buffers_.back()->size();
}

void LineStore::gather(std::size_t count, std::span<const std::uint32_t> order) {
  const std::size_t start = gapEnd_;
  std::size_t bytes = 0;
  for (std::size_t k = start; k < start + count; ++k) bytes += storage_[k].text().size();
  // Made at its full size first, so the new entries can point into it as it fills.
  auto buffer = std::make_unique<std::string>(bytes, '\0');
  char* to = buffer->data();
  std::vector<Entry> gathered;
  gathered.reserve(std::min(order.size(), count));
  std::vector<bool> taken(count);
  // The lines are read in a scattered order: asking for one a few places
  // ahead lets the memory fetch overlap the copies of the ones before. The
  // entries are fetched further ahead than the bytes they point to.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i + 2 * kAhead < order.size() && order[i + 2 * kAhead] < count)
      __builtin_prefetch(&storage_[start + order[i + 2 * kAhead]]);
    if (i + kAhead < order.size() && order[i + kAhead] < count)
      __builtin_prefetch(storage_[start + order[i + kAhead]].text().data());
    // Each line at most once, so the bytes fit the buffer whatever the order says.
    if (order[i] >= count || taken[order[i]]) continue;
    taken[order[i]] = true;
    std::string_view text = storage_[start + order[i]].text();
    if (!text.empty()) std::memcpy(to, text.data(), text.size());
    gathered.push_back(Entry::view({to, text.size()}));
    to += text.size();
  }
  buffer->resize(static_cast<std::size_t>(to - buffer->data()));  // lines left out: shorter, in place
  for (std::size_t k = start; k < start + count; ++k) storage_[k] = Entry();
  // Fewer lines (some left out): the gap takes the room before them.
  gapEnd_ = start + count - gathered.size();
  count_ -= count - gathered.size();
  std::move(gathered.begin(), gathered.end(), storage_.begin() + static_cast<std::ptrdiff_t>(gapEnd_));
  bufferBytes_ += buffer->size();
  buffers_.push_back(std::move(buffer));
}

LineStore::Lines LineStore::copy(std::size_t first, std::size_t end) const {
  Lines lines;
  lines.reserve(end - first);
  for (std::size_t k = first; k < end; ++k) lines.emplace_back((*this)[k]);
  return lines;
}

std::size_t LineStore::joinedSize(bool finalBreak) const {
  if (empty()) return 0;
  std::size_t bytes = size() - (finalBreak ? 0 : 1);
  for (std::string_view line : *this) bytes += line.size();
  return bytes;
}

std::string LineStore::joined(bool finalBreak) const {
  // Sized once: a big document is otherwise copied on each growth of the text.
  std::string text;
  text.reserve(joinedSize(finalBreak));
  for (std::size_t k = 0; k < size(); ++k) {
    text += (*this)[k];
    if (k + 1 < size() || finalBreak) text += '\n';
  }
  return text;
}

std::optional<std::vector<std::string_view>> LineStore::runs(bool finalBreak, std::size_t most) const {
  static constexpr char kBreak = '\n';
  std::vector<std::string_view> pieces;
  const char* begin = nullptr;
  const char* end = nullptr;
  auto close = [&] {
    if (begin != end) pieces.emplace_back(begin, static_cast<std::size_t>(end - begin));
    begin = end = nullptr;
  };
  for (std::size_t k = 0; k < size(); ++k) {
    std::string_view line = (*this)[k];
    if (begin && line.data() == end) {
      end += line.size();
    } else {
      close();
      begin = line.data();
      end = begin + line.size();
    }
    if (k + 1 == size() && !finalBreak) break;
    // A line in a buffer is followed there by its break (or by the end of
    // the buffer's string); a block of its own by nothing of it.
    const bool inBuffer = k != openIndex_ && !storage_[physical(k)].owned();
    if (inBuffer && begin && *end == '\n') {
      ++end;
    } else {
      close();
      pieces.emplace_back(&kBreak, 1);
    }
    if (pieces.size() > most) return std::nullopt;
  }
  close();
  if (pieces.size() > most) return std::nullopt;
  return pieces;
}

bool operator==(const LineStore& a, const LineStore& b) { return std::ranges::equal(a, b); }

bool operator==(const LineStore& store, const LineStore::Lines& lines) { return std::ranges::equal(store, lines); }
