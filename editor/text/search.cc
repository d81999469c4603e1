#include "editor/text/search.hh"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdio>
#include <new>

#include "editor/text/case_mapping.hh"
#include "editor/text/utf8.hh"

namespace {

std::string errorText(int code) {
  PCRE2_UCHAR buffer[256];
  int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  return length < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<const char*>(buffer));
}

PCRE2_SPTR bytes(std::string_view text) { return reinterpret_cast<PCRE2_SPTR>(text.data()); }

// Whether the pattern may hold a class whose meaning Unicode's classes
// change (an escape such as \w or \b, a POSIX class): without one they
// change nothing, and the pattern needs only one code.
bool hasClasses(std::string_view pattern) {
  return pattern.find('\\') != std::string_view::npos || pattern.find("[:") != std::string_view::npos;
}

std::string quoted(char32_t point) {
  if ((point | 0x20) >= 'a' && (point | 0x20) <= 'z') return std::string(1, static_cast<char>(point));
  char text[16];
  std::snprintf(text, sizeof text, "\\x{%X}", static_cast<unsigned>(point));
  return text;
}

// The folded text as a caseless pattern: each character as itself (which
// the matcher folds one to one) or, where characters of it are what one
// character folds to (ss for ß), that character too. Where such places
// overlap ("sss" holds ss twice) the first, longest one is taken.
std::string foldedPattern(const std::u32string& folded) {
  std::string pattern;
  for (std::size_t i = 0; i < folded.size();) {
    std::size_t longest = 1;
    std::string others;
    for (const text::Folding& folding : text::multipleFoldings()) {
      if (folded.compare(i, folding.folded.size(), folding.folded) != 0 || folding.folded.size() < longest) continue;
      if (folding.folded.size() > longest) others.clear();
      longest = folding.folded.size();
      others += '|';
      others += quoted(folding.character);
    }
    if (others.empty()) {
      pattern += quoted(folded[i++]);
      continue;
    }
    pattern += "(?:";
    for (std::size_t end = i + longest; i < end; ++i) pattern += quoted(folded[i]);
    pattern += others + ")";
  }
  return pattern;
}

// A literal found without regard to case by Unicode's full folding
// (STRASSE finds straße), as a caseless pattern; nullopt for a text that is
// not well-formed UTF-8.
std::optional<std::string> anyCasePattern(std::string_view text) {
  bool valid = false;
  utf8::characters(text, &valid);
  if (!valid) return std::nullopt;
  std::u32string folded;
  std::string bytes = text::foldCase(text);
  for (std::size_t at = 0; at < bytes.size();) {
    utf8::Decoded character = utf8::decode(bytes, at);
    folded += character.point;
    at += character.size;
  }
  return foldedPattern(folded);
}

}  // namespace

// Owns the compiled pattern and one match data block. The match data is
// reused by every match, so a Search (and its copies, which share it) is for
// one thread, as the editor is. A pattern with classes may have a second
// code, compiled with ASCII's classes: on a line of ASCII alone both match
// the same, and that one is quicker (\w by a table rather than by
// Unicode's properties).
class Search::Compiled {
public:
  Compiled(pcre2_code* code, pcre2_code* asciiCode, bool pattern)
      : code_(code),
        asciiCode_(asciiCode),
        data_(pcre2_match_data_create_from_pattern(code, nullptr)),
        pattern_(pattern) {
    if (!data_) {
      pcre2_code_free(asciiCode_);
      pcre2_code_free(code_);
      throw std::bad_alloc();
    }
  }
  ~Compiled() {
    pcre2_match_data_free(data_);
    pcre2_code_free(asciiCode_);
    pcre2_code_free(code_);
  }
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;

  std::optional<LineMatch> match(std::string_view line, std::size_t from) const {
    if (from > line.size()) return std::nullopt;
    matched_ = asciiCode_ && utf8::isAscii(line) ? asciiCode_ : code_;
    int found = pcre2_match(matched_, bytes(line), line.size(), from, 0, data_, nullptr);
    if (found == PCRE2_ERROR_MATCHLIMIT || found == PCRE2_ERROR_DEPTHLIMIT || found == PCRE2_ERROR_HEAPLIMIT ||
        found == PCRE2_ERROR_JIT_STACKLIMIT)
      throw SearchLimitReached();
    if (found < 0) return std::nullopt;  // no match (invalid UTF-8 in the line only fails to match)
    PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data_);
    // \K in a lookbehind can put the end before the start; such a match is taken as empty.
    return LineMatch{offsets[0], offsets[1] > offsets[0] ? offsets[1] - offsets[0] : 0};
  }

  // The replacement for the match just found in `line`, its groups filled
  // in; a pattern's replacement also takes escapes (\n, \t, \\) and case
  // forms (\U \L up to \E, \u \l for one character).
  std::optional<std::string> expand(std::string_view line, std::string_view replacement, std::string& error) const {
    std::string out(replacement.size() * 2 + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
      PCRE2_SIZE length = out.size();
      int done = pcre2_substitute(matched_, bytes(line), line.size(), 0,
                                  PCRE2_SUBSTITUTE_MATCHED | PCRE2_SUBSTITUTE_REPLACEMENT_ONLY |
                                      PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | (pattern_ ? PCRE2_SUBSTITUTE_EXTENDED : 0),
                                  data_, nullptr, bytes(replacement), replacement.size(),
                                  reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
      if (done >= 0) {
        out.resize(length);
        return out;
      }
      if (done != PCRE2_ERROR_NOMEMORY) {
        error = "the replacement \"" + std::string(replacement) + "\": " + errorText(done);
        return std::nullopt;
      }
      out.resize(length);  // OVERFLOW_LENGTH gave the size needed
    }
    error = "the replacement did not fit";
    return std::nullopt;
  }

private:
  pcre2_code* code_;
  pcre2_code* asciiCode_;  // or null
  pcre2_match_data* data_;
  bool pattern_;
  mutable const pcre2_code* matched_ = code_;  // the code of the last match, which its data is of
};

std::optional<Search> Search::compile(std::string_view text, SearchOptions options, std::string& error) {
  if (text.empty()) {
    error = "nothing to find: the text is empty";
    return std::nullopt;
  }
  // A case-sensitive literal needs no engine: string_view::find scans with memchr.
  if (!options.pattern && !options.anyCase) return Search(std::string(text), nullptr);
  uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  std::optional<std::string> folded = options.pattern ? std::nullopt : anyCasePattern(text);
  if (folded)
    text = *folded;
  else if (!options.pattern)
    flags |= PCRE2_LITERAL;
  // Unicode's classes, so that \w and \b know é and ß as letters.
  if (options.pattern && !options.asciiClasses && hasClasses(text)) flags |= PCRE2_UCP;
  if (options.anyCase) flags |= PCRE2_CASELESS;
  int code = 0;
  PCRE2_SIZE at = 0;
  pcre2_code* compiled = pcre2_compile(bytes(text), text.size(), flags, &code, &at, nullptr);
  if (!compiled) {
    error = "the pattern \"" + std::string(text) + "\" is wrong at character " + std::to_string(at + 1) + ": " +
            errorText(code);
    return std::nullopt;
  }
  // Without JIT (a platform that lacks it) the interpreter matches the same, only slower.
  pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);
  pcre2_code* ascii = nullptr;
  if (flags & PCRE2_UCP) {
    ascii = pcre2_compile(bytes(text), text.size(), flags & ~PCRE2_UCP, &code, &at, nullptr);
    if (ascii) pcre2_jit_compile(ascii, PCRE2_JIT_COMPLETE);
  }
  Search search(std::string(), std::make_shared<Compiled>(compiled, ascii, options.pattern));
  // Matched by the engine a call costs more than the line's scan; ASCII
  // alone, so that what the engine makes of other bytes cannot differ.
  if (options.pattern && !options.anyCase && utf8::isAscii(text) &&
      text.find_first_of("\\^$.|?*+()[]{}") == std::string_view::npos) {
    search.text_ = std::string(text);
    search.plainPattern_ = true;
  }
  return search;
}

std::optional<LineMatch> Search::firstIn(std::string_view line, std::size_t from) const {
  if (compiled_ && !plainPattern_) return compiled_->match(line, from);
  std::size_t at = line.find(text_, from);
  if (at == std::string_view::npos) return std::nullopt;
  return LineMatch{at, text_.size()};
}

std::optional<LineMatch> Search::lastIn(std::string_view line, std::size_t before) const {
  if (before == 0) return std::nullopt;
  if (!compiled_) {
    std::size_t at = line.rfind(text_, before - 1);
    if (at == std::string_view::npos) return std::nullopt;
    return LineMatch{at, text_.size()};
  }
  std::optional<LineMatch> last;
  for (std::size_t from = 0;;) {
    auto found = compiled_->match(line, from);
    if (!found || found->offset >= before) return last;
    last = found;
    std::size_t end = found->offset + found->length;
    if (found->length == 0) {
      if (end >= line.size()) return last;
      end += utf8::characterSize(line, end);
    }
    from = end;
  }
}

std::optional<TextMatch> Search::next(const LineStore& lines, std::size_t line, std::size_t from, bool wrap) const {
  for (std::size_t i = line; i < lines.size(); ++i)
    if (auto found = firstIn(lines[i], i == line ? from : 0)) return TextMatch{i, *found, false};
  if (!wrap) return std::nullopt;
  for (std::size_t i = 0; i <= line && i < lines.size(); ++i) {
    auto found = firstIn(lines[i]);
    if (found && (i < line || found->offset < from)) return TextMatch{i, *found, true};
  }
  return std::nullopt;
}

std::optional<TextMatch> Search::previous(const LineStore& lines, std::size_t line, std::size_t before,
                                          bool wrap) const {
  if (lines.empty()) return std::nullopt;
  line = std::min(line, lines.size() - 1);
  for (std::size_t i = line + 1; i-- > 0;)
    if (auto found = lastIn(lines[i], i == line ? before : lines[i].size() + 1)) return TextMatch{i, *found, false};
  if (!wrap) return std::nullopt;
  for (std::size_t i = lines.size(); i-- > line;) {
    auto found = lastIn(lines[i], lines[i].size() + 1);
    if (found && (i > line || found->offset >= before)) return TextMatch{i, *found, true};
  }
  return std::nullopt;
}

std::optional<std::string> Search::replaceIn(std::string_view line, std::string_view replacement,
                                             std::optional<std::size_t> limit, std::size_t& count,
                                             std::string& error) const {
  std::string out;
  if (!appendReplaced(out, line, replacement, limit, count, error)) return std::nullopt;
  return count == 0 ? std::string(line) : out;
}

bool Search::appendReplaced(std::string& out, std::string_view line, std::string_view replacement,
                            std::optional<std::size_t> limit, std::size_t& count, std::string& error) const {
  count = 0;
  const std::size_t start = out.size();
  std::size_t copied = 0;  // line[0, copied) is in `out` already
  std::size_t from = 0;
  // Without a group reference or an escape a pattern's replacement is its
  // own text: a plain pattern then needs no engine at all.
  const bool asWritten = !compiled_ || replacement.find_first_of("$\\") == std::string_view::npos;
  while (!limit || count < *limit) {
    // The engine's own match where the replacement takes its groups from
    // it. A plain pattern's first match is looked for as a literal's, the
    // engine then matching just there, so that a line without one costs a scan.
    auto found =
        compiled_ && !(plainPattern_ && (count == 0 || asWritten)) ? compiled_->match(line, from) : firstIn(line, from);
    if (found && count == 0 && compiled_ && plainPattern_ && !asWritten) found = compiled_->match(line, found->offset);
    // A line that holds none is not copied.
    if (!found && count == 0) return true;
    if (!found) break;
    out.append(line.substr(copied, found->offset - copied));
    if (!asWritten) {
      auto expanded = compiled_->expand(line, replacement, error);
      if (!expanded) {
        out.resize(start);
        return false;
      }
      out += *expanded;
    } else {
      out += replacement;
    }
    ++count;
    copied = from = found->offset + found->length;
    if (found->length == 0) {
      // An empty match: keep the character after it and look on from the next one.
      if (from >= line.size()) break;
      std::size_t step = utf8::characterSize(line, from);
      out.append(line.substr(from, step));
      copied = from = from + step;
    }
  }
  out.append(line.substr(std::min(copied, line.size())));
  return true;
}
