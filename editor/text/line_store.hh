// LineStore: the lines of a document, without their line breaks. The lines
// sit in one array with a gap in it that follows the edits: inserting or
// erasing lines where the last edit was moves no other line, so an edit
// applied to every matching line, going down the file, costs each line
// once rather than every line after it.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class LineStore {
public:
  using Lines = std::vector<std::string>;

  LineStore() = default;
  explicit LineStore(Lines lines) : storage_(std::move(lines)), gapBegin_(storage_.size()), gapEnd_(storage_.size()) {}

  std::size_t size() const { return storage_.size() - (gapEnd_ - gapBegin_); }
  bool empty() const { return size() == 0; }
  // The text of line `index` (0-based, an existing line); valid until the
  // store changes.
  std::string_view operator[](std::size_t index) const { return storage_[physical(index)]; }
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[size() - 1]; }
  // Line `index` to change in place; valid until the store changes otherwise.
  std::string& edit(std::size_t index) { return storage_[physical(index)]; }
  // Asks for line `index` to be fetched into the cache, for a scattered walk.
  void prefetch(std::size_t index) const { __builtin_prefetch(&storage_[physical(index)]); }

  void insert(std::size_t at, std::string text);
  void insert(std::size_t at, std::span<const std::string> texts);
  void erase(std::size_t first, std::size_t count);
  // Lines [first, first + count) become `texts`, as many or not.
  void replace(std::size_t first, std::size_t count, Lines texts);
  void replace(std::size_t first, std::size_t count, std::span<const std::string> texts);
  // The same, handing back the lines that were there.
  Lines exchange(std::size_t first, std::size_t count, Lines texts);
  void pushBack(std::string text) { insert(size(), std::move(text)); }
  void reserve(std::size_t lines);

  // Copies of lines [first, end).
  Lines copy(std::size_t first, std::size_t end) const;
  Lines strings() const { return copy(0, size()); }
  // The lines joined by line breaks, with one after the last when `finalBreak`.
  std::string joined(bool finalBreak) const;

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

  // What the store takes beside the lines' bytes: the bytes of its line
  // list, and each heap block a line holds (for a memory measure).
  std::size_t listBytes() const { return storage_.capacity() * sizeof(std::string); }
  template <typename Visit>
  void forEachBlock(Visit visit) const {
    for (const std::string& line : storage_)
      if (line.capacity() > std::string().capacity()) visit(static_cast<const void*>(line.data()));
  }

  friend bool operator==(const LineStore& a, const LineStore& b);
  friend bool operator==(const LineStore& store, const Lines& lines);

private:
  std::size_t physical(std::size_t index) const { return index < gapBegin_ ? index : index + (gapEnd_ - gapBegin_); }
  // Puts the gap just before line `at`.
  void moveGap(std::size_t at);
  // Makes the gap at least `lines` long.
  void widenGap(std::size_t lines);

  // Lines [0, gapBegin_) and [gapEnd_, storage_.size()) are the text; the
  // strings in the gap are empty.
  Lines storage_;
  std::size_t gapBegin_ = 0;
  std::size_t gapEnd_ = 0;
};
