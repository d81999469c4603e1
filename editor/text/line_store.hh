// LineStore: the lines of a document, without their line breaks.
//
// Each line is a 12-byte entry: the lines of a file as read refer into the
// one buffer that holds the file's bytes (lines put in a new order, into a
// buffer of their own in that order), and a line changed or added since owns
// a block of exactly its bytes. The line being edited is kept apart as one
// string that can grow, until another line is edited: typing along a line of
// megabytes then copies nothing.
//
// The entries sit in one array with a gap in it that follows the edits:
// inserting or erasing lines where the last edit was moves no other line, so
// an edit applied to every matching line, going down the file, costs each
// line once rather than every line after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class LineStore {
public:
  using Lines = std::vector<std::string>;

  LineStore() = default;
  explicit LineStore(std::span<const std::string> lines);
  explicit LineStore(std::initializer_list<std::string> lines) : LineStore(std::span(lines.begin(), lines.size())) {}
  // The lines of `text` (a file's bytes), split at each '\n' and referring
  // into it; `finalBreak` tells whether its last line ended with one.
  // `alongside` is given the bytes while they are split (on another thread
  // for a big text) and has finished with them when this returns.
  using Alongside = std::function<void(std::string_view)>;
  static LineStore fromText(std::string text, bool& finalBreak, const Alongside& alongside = {});
  // A store moved from is empty.
  LineStore(LineStore&& other) noexcept { *this = std::move(other); }
  LineStore& operator=(LineStore&& other) noexcept;
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;

  std::size_t size() const { return count_; }
  bool empty() const { return size() == 0; }
  // The text of line `index` (0-based, an existing line); valid until the
  // store changes.
  std::string_view operator[](std::size_t index) const {
    return index == openIndex_ ? std::string_view(open_) : storage_[physical(index)].text();
  }
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[size() - 1]; }
  // Line `index` to change in place; valid until the store changes otherwise.
  // Inline: typing edits the open line on every key.
  std::string& edit(std::size_t index) { return index == openIndex_ ? open_ : openLine(index); }

  void insert(std::size_t at, std::string text);
  void insert(std::size_t at, std::span<const std::string> texts);
  void erase(std::size_t first, std::size_t count);
  // Lines [first, first + count) become `texts`, as many or not.
  void replace(std::size_t first, std::size_t count, Lines texts);
  void replace(std::size_t first, std::size_t count, std::span<const std::string> texts);
  // Lines [first, first + count) in a new order: line i of them becomes
  // their line `order[i]` (0-based; lines left out go, and an index past
  // the range or named again is left out).
  void reorder(std::size_t first, std::size_t count, std::span<const std::uint32_t> order);
  void pushBack(std::string text) { insert(size(), std::move(text)); }
  // Edits of many lines in one pass, for a command run on each of them
  // (`lines`: indexes, ascending, each once): each of the lines goes; or
  // each gets a new line after it, `text` or, when none is given, a copy of
  // it, whose bytes all go into one buffer (one allocation for them all).
  void eraseEach(std::span<const std::size_t> lines);
  void addAfterEach(std::span<const std::size_t> lines, const std::optional<std::string_view>& text);
  // Each of `lines` (ascending, each once) gets its new text, line k the
  // bytes of `texts` from ends[k - 1] (0 for the first) up to ends[k]; the
  // store keeps `texts` as the buffer they refer into.
  void replaceEach(std::span<const std::size_t> lines, std::string texts, std::span<const std::size_t> ends);

  // Copies of lines [first, end).
  Lines copy(std::size_t first, std::size_t end) const;
  Lines strings() const { return copy(0, size()); }
  // The lines joined by line breaks, with one after the last when `finalBreak`.
  std::string joined(bool finalBreak) const;
  // Its size in bytes, without joining them.
  std::size_t joinedSize(bool finalBreak) const;
  // The same text as the runs of bytes it already is (lines read from a
  // file, with their breaks, stay one run until a line is changed), when it
  // is at most `most` of them; nothing when it is more.
  std::optional<std::vector<std::string_view>> runs(bool finalBreak, std::size_t most) const;

  // What the store takes beside the lines' bytes: the bytes of its line
  // list, and each heap block that holds lines' bytes (for a memory measure).
  std::size_t listBytes() const { return storage_.capacity() * sizeof(Entry); }
  template <typename Visit>
  void forEachBlock(Visit visit) const {
    for (const Entry& entry : storage_)
      if (entry.owned()) visit(static_cast<const void*>(entry.text().data()));
    if (open_.capacity() > std::string().capacity()) visit(static_cast<const void*>(open_.data()));
    for (const auto& buffer : buffers_)
      if (buffer->capacity() > std::string().capacity()) visit(static_cast<const void*>(buffer->data()));
  }

  class const_iterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const LineStore* store, std::size_t index) : store_(store), index_(index) {}
    std::string_view operator*() const { return (*store_)[index_]; }
    std::string_view operator[](difference_type n) const { return (*store_)[index_ + static_cast<std::size_t>(n)]; }
    const_iterator& operator++() { return ++index_, *this; }
    const_iterator operator++(int) { return {store_, index_++}; }
    const_iterator& operator--() { return --index_, *this; }
    const_iterator operator--(int) { return {store_, index_--}; }
    const_iterator& operator+=(difference_type n) { return index_ += static_cast<std::size_t>(n), *this; }
    const_iterator& operator-=(difference_type n) { return index_ -= static_cast<std::size_t>(n), *this; }
    friend const_iterator operator+(const_iterator at, difference_type n) { return at += n; }
    friend const_iterator operator+(difference_type n, const_iterator at) { return at += n; }
    friend const_iterator operator-(const_iterator at, difference_type n) { return at -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }

  private:
    const LineStore* store_ = nullptr;
    std::size_t index_ = 0;
  };
  using iterator = const_iterator;
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  friend bool operator==(const LineStore& a, const LineStore& b);
  friend bool operator==(const LineStore& store, const Lines& lines);

private:
  // One line: a view of bytes held elsewhere (the file's buffer), or a
  // block of its own; 12 bytes either way. The address takes 48 bits (what
  // a process's addresses use on the machines this runs on) and the size 47.
#pragma pack(push, 4)
  class Entry {
  public:
    Entry() = default;
    static Entry view(std::string_view text) { return Entry(text.data(), text.size(), false); }
    static Entry owning(std::string_view text);
    Entry(Entry&& other) noexcept : low_(other.low_), high_(other.high_) { other.forget(); }
    Entry& operator=(Entry&& other) noexcept;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() { release(); }

    std::string_view text() const { return {data(), size()}; }
    bool owned() const { return (high_ & kOwned) != 0; }

  private:
    static constexpr std::uint32_t kOwned = std::uint32_t{1} << 31;
    static constexpr std::uint64_t kAddress = (std::uint64_t{1} << 48) - 1;
    Entry(const char* data, std::size_t size, bool owned);
    const char* data() const { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(low_ & kAddress)); }
    std::size_t size() const {
      return static_cast<std::size_t>(low_ >> 48) | static_cast<std::size_t>(high_ & ~kOwned) << 16;
    }
    void release();
    void forget() {
      low_ = 0;
      high_ = 0;
    }

    std::uint64_t low_ = 0;   // the address, and the size's low 16 bits above it
    std::uint32_t high_ = 0;  // the size's next 31 bits, and kOwned when the bytes are a block of its own
  };
#pragma pack(pop)
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t physical(std::size_t index) const { return index < gapBegin_ ? index : index + (gapEnd_ - gapBegin_); }
  Entry& entry(std::size_t index) { return storage_[physical(index)]; }
  // Puts the gap just before line `at`.
  void moveGap(std::size_t at);
  // Makes the gap at least `lines` long.
  void widenGap(std::size_t lines);
  // Line `index` takes `text`.
  void assign(std::size_t index, std::string&& text);
  void assign(std::size_t index, std::string_view text);
  // Room for `count` new lines before line `at`: the caller fills
  // storage_[gapBegin_ ...] and moves gapBegin_ past them.
  void openRoom(std::size_t at, std::size_t count);
  // The line being edited goes back into its entry.
  void closeOpen();
  // Line `index` becomes the line being edited.
  std::string& openLine(std::size_t index);
  // Lines [gapEnd_, gapEnd_ + count) become the lines `order` names, their
  // bytes copied in that order into a new buffer, so that what reads them
  // next reads in order.
  void gather(std::size_t count, std::span<const std::uint32_t> order);
  // Keeps only the newest buffer (no line refers into the others).
  void dropOlderBuffers();
  // Gathers every line into one buffer when the buffers hold much more than the lines.
  void reclaimBuffers();

  // The bytes that lines refer into: the file's as read, and those of
  // lines a reorder gathered in their new order. Shared by nothing else.
  std::vector<std::unique_ptr<const std::string>> buffers_;
  std::size_t bufferBytes_ = 0;
  std::size_t keptBytes_ = 0;  // their bytes when they were last made one

  // Entries [0, gapBegin_) and [gapEnd_, storage_.size()) are the lines;
  // those in the gap are empty.
  std::vector<Entry> storage_;
  std::size_t gapBegin_ = 0;
  std::size_t gapEnd_ = 0;
  std::size_t count_ = 0;  // the lines: storage_.size() less the gap, kept for the many who ask
  // The line being edited (kNone: none), whose text is `open_`; its entry is empty.
  std::size_t openIndex_ = kNone;
  std::string open_;
};
