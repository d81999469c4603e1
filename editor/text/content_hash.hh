// ContentHash: tells whether bytes are the bytes seen before (a file on
// disk against the file read).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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

inline std::uint64_t contentHashOf(std::string_view bytes) {
  ContentHash hash;
  hash.add(bytes);
  return hash.value();
}
