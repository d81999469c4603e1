/*
 * Folds ASCII case, cuts text into words, parses integers, joins pieces and escapes control
 * characters for display. trim, nextWord and words return views into the caller's text, so that
 * text must outlive them; the folds into a buffer return a view of either the name or the buffer.
 * Only the space separates words here, while appendJoined also drops leading tabs. No function
 * keeps state between calls.
 */
#include "editor/text/strings.hh"

#include <algorithm>
#include <charconv>

#include "editor/text/utf8.hh"

namespace text {

std::string upper(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), ascii::upper);
  return result;
}

namespace {

// Letters of the case a fold makes fold to themselves, so a name that has
// only those is looked up as it stands.
bool onlyIn(std::string_view name, char first, char last) {
  return std::all_of(name.begin(), name.end(), [=](char c) { return c >= first && c <= last; });
}

std::optional<std::string_view> foldInto(std::string_view name, std::span<char> buffer, char (*fold)(char)) {
  if (name.size() > buffer.size()) return std::nullopt;
  std::transform(name.begin(), name.end(), buffer.begin(), fold);
  return std::string_view(buffer.data(), name.size());
}

}  // namespace

std::optional<std::string_view> upperInto(std::string_view name, std::span<char> buffer) {
  // The size is checked even though the buffer stays untouched, so a name that is too long is
  // refused whatever its case. An empty name passes onlyIn and comes back as itself.
  if (onlyIn(name, 'A', 'Z')) return name.size() > buffer.size() ? std::nullopt : std::optional(name);
  return foldInto(name, buffer, ascii::upper);
}

std::optional<std::string_view> lowerInto(std::string_view name, std::span<char> buffer) {
  if (onlyIn(name, 'a', 'z')) return name.size() > buffer.size() ? std::nullopt : std::optional(name);
  return foldInto(name, buffer, ascii::lower);
}

std::string_view trim(std::string_view text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(' ');
  return text.substr(start, end - start + 1);
}

std::string_view nextWord(std::string_view& rest) {
  std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  // With no later space find gives npos, which min cuts to the remaining length, so the last word
  // takes everything left.
  std::size_t end = std::min(rest.find(' '), rest.size());
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> result;
  for (std::string_view word = nextWord(text); !word.empty(); word = nextWord(text)) result.push_back(word);
  return result;
}

std::optional<long long> parseNumber(std::string_view text, long long low, long long high) {
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use, so "12x" is refused by the end check; a
  // leading "-" is accepted, a "+" or a space is not.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string concat(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string joined;
  joined.reserve(size);
  for (std::string_view piece : pieces) joined.append(piece);
  return joined;
}

std::size_t appendJoined(std::string& line, std::string_view next, std::string_view separator) {
  // When next holds only blanks and tabs, find gives npos, which min turns into the full length:
  // next ends up empty and no separator is added.
  next.remove_prefix(std::min(next.find_first_not_of(" \t"), next.size()));
  if (!line.empty() && !next.empty()) line += separator;
  // Taken after the separator goes in: "ab" joined with "  cd" by one space gives "ab cd" and 3.
  std::size_t at = line.size();
  line += next;
  return at;
}

}  // namespace text

namespace {

void putEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace

std::string text::visible(std::string_view text, bool keepTabs) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) {
      if (byte == '\t' && keepTabs)
        out += '\t';
      else if (byte == 0x1B)
        out += "\\e";
      else if (byte == '\t')
        out += "\\t";
      else if (byte == '\n')
        out += "\\n";
      else if (byte == '\r')
        out += "\\r";
      else
        putEscaped(out, byte);
      ++at;
      continue;
    }
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++at;
      continue;
    }
    utf8::Decoded character = utf8::decode(text, at);
    if (!character.valid) {
      // A byte that is no character: one a terminal may take as a C1 control is shown.
      if (byte <= 0x9F)
        putEscaped(out, byte);
      else
        out += static_cast<char>(byte);
      // Moves on by one byte only, so a valid character right after is still decoded whole.
      ++at;
      continue;
    }
    std::size_t size = character.size;
    // ASCII was handled above, so this is U+0080 to U+009F, two bytes in UTF-8: U+009B becomes
    // \xc2\x9b.
    if (character.point <= 0x9F) {
      for (std::size_t i = 0; i < size; ++i) putEscaped(out, static_cast<unsigned char>(text[at + i]));
    } else {
      out.append(text.substr(at, size));
    }
    at += size;
  }
  return out;
}
