// ContentHash: tells whether bytes are the bytes seen before (a file on
// disk against the file read).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <future>
#include <span>
#include <string_view>
#include <system_error>

// Enough to tell whether the bytes on disk are the bytes read: FNV-1a over
// 8-byte words (a byte at a time is several times slower on a big file).
// The result depends on the bytes only, however they arrive in pieces.
class ContentHash {
public:
  void add(std::string_view bytes) {
    while (!bytes.empty()) {
      if (carried_ == 0 && bytes.size() >= sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data(), sizeof word);
        mix(word);
        bytes.remove_prefix(sizeof word);
        continue;
      }
      carry_[carried_++] = bytes.front();
      bytes.remove_prefix(1);
      if (carried_ == sizeof carry_) {
        std::uint64_t word;
        std::memcpy(&word, carry_, sizeof word);
        mix(word);
        carried_ = 0;
      }
    }
  }
  std::uint64_t value() const {
    std::uint64_t hash = hash_;
    for (std::size_t i = 0; i < carried_; ++i) hash = (hash ^ static_cast<unsigned char>(carry_[i])) * kPrime;
    return hash;
  }

private:
  static constexpr std::uint64_t kPrime = 1099511628211ull;
  void mix(std::uint64_t word) { hash_ = (hash_ ^ word) * kPrime; }

  std::uint64_t hash_ = 14695981039346656037ull;
  char carry_[sizeof(std::uint64_t)] = {};
  std::size_t carried_ = 0;
};

inline std::uint64_t contentHashOf(std::span<const std::string_view> pieces) {
  ContentHash hash;
  for (std::string_view piece : pieces) hash.add(piece);
  return hash.value();
}

inline std::uint64_t contentHashOf(std::string_view bytes) { return contentHashOf(std::span(&bytes, 1)); }

// The hash of a big text in pieces, taken on another thread while the
// caller goes on (it is one long chain of multiplies: 10 ms for 50 MB); a
// small one's on the spot, where a thread would cost more than it saves.
// The pieces must live until value() (or the destructor, which waits too).
class ContentHashAlongside {
public:
  explicit ContentHashAlongside(std::span<const std::string_view> pieces) {
    constexpr std::size_t kBig = std::size_t{1} << 20;
    std::size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    if (size >= kBig) {
      try {
        pending_ = std::async(std::launch::async, [pieces] { return contentHashOf(pieces); });
        return;
      } catch (const std::system_error&) {
      }
    }
    value_ = contentHashOf(pieces);
  }
  std::uint64_t value() {
    if (pending_.valid()) value_ = pending_.get();
    return value_;
  }

private:
  std::uint64_t value_ = 0;
  std::future<std::uint64_t> pending_;
};
