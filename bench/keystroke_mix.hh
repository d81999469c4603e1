// The keystroke stream every benchmark types: a realistic mix of words,
// blanks, Enter, in-line cursor moves, a correction with Backspace and one
// key bound to an action. It is deterministic (a fixed-seed generator), and
// every move stays inside the line, so that another editor given the same
// keys ends with the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mix {

enum class Kind { character, space, enter, left, right, home, end, backspace, action };

struct Stroke {
  Kind kind;
  char character = 0;  // for Kind::character
};

// The action key, bound to an action text that ends the line; in the other
// editor it is the End key.
inline constexpr const char* kActionKey = "F8";
inline constexpr const char* kActionText = "PRIMITIVE ENDLINE";

class Generator {
public:
  explicit Generator(std::uint64_t seed = 0x5EED) : state_(seed) {}

  // Exactly `count` strokes.
  std::vector<Stroke> strokes(std::size_t count) {
    std::vector<Stroke> out;
    out.reserve(count + 16);
    while (out.size() < count) word(out);
    out.resize(count);
    return out;
  }

private:
  std::uint32_t next(std::uint32_t bound) {
    // xorshift64*: cheap, and the same sequence on every machine.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1DULL) >> 32) % bound;
  }
  char letter() { return static_cast<char>('a' + next(26)); }

  void word(std::vector<Stroke>& out) {
    std::uint32_t length = 2 + next(7);
    for (std::uint32_t i = 0; i < length; ++i) out.push_back({Kind::character, letter()});
    switch (next(8)) {
      case 0:  // a letter put in two back, then on to the end
        out.push_back({Kind::left});
        out.push_back({Kind::left});
        out.push_back({Kind::character, letter()});
        out.push_back({Kind::right});
        out.push_back({Kind::right});
        break;
      case 1:  // the last letter corrected
        out.push_back({Kind::backspace});
        out.push_back({Kind::character, letter()});
        break;
      case 2:  // a capital at the line's start
        out.push_back({Kind::home});
        out.push_back({Kind::character, static_cast<char>(letter() - 'a' + 'A')});
        out.push_back({Kind::end});
        break;
      case 3:
        out.push_back({Kind::action});
        break;
      default:
        break;
    }
    if (++words_ % 10 == 0)
      out.push_back({Kind::enter});
    else
      out.push_back({Kind::space});
  }

  std::uint64_t state_;
  std::size_t words_ = 0;
};

}  // namespace mix
