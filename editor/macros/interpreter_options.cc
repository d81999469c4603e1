#include "editor/macros/interpreter_options.hh"

#include <array>
#include <cctype>
#include <string_view>

namespace editor {
namespace {

// PRUNE_TRACE shortens deeply indented traceback lines ("[...]") into a
// buffer too small for them: with it, an error report after a deep
// recursion writes past the buffer and corrupts the heap.
constexpr std::array<std::string_view, 1> kRefused = {"PRUNE_TRACE"};

bool isRefused(std::string_view word) {
  for (std::string_view refused : kRefused) {
    if (word.size() != refused.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < word.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(word[i])) == refused[i];
    if (same) return true;
  }
  return false;
}

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

thread_local std::vector<std::string>* refusedSink = nullptr;

}  // namespace

std::vector<std::string> blankRefusedOptions(char* text, std::size_t length) {
  std::vector<std::string> blanked;
  std::size_t at = 0;
  while (at < length) {
    while (at < length && isBlank(text[at])) ++at;
    std::size_t end = at;
    while (end < length && !isBlank(text[end])) ++end;
    std::string_view word(text + at, end - at);
    if (!word.empty() && isRefused(word)) {
      blanked.emplace_back(word);
      for (std::size_t i = at; i < end; ++i) text[i] = ' ';
    }
    at = end;
  }
  return blanked;
}

RefusedOptionsSink::RefusedOptionsSink(std::vector<std::string>& sink) : outer_(refusedSink) { refusedSink = &sink; }
RefusedOptionsSink::~RefusedOptionsSink() { refusedSink = outer_; }

}  // namespace editor

// The interpreter's own string: its length, its capacity, then the bytes
// (the layout of the interpreter's strings in the version linked, 3.6).
struct InterpreterString {
  int length;
  int capacity;
  char value[8];
};

// The option parser, as the interpreter calls it; with the linker's --wrap
// every call reaches this first and the parser itself is __real_.
extern "C" void __real___regina_do_options(void* thread, void* level, InterpreterString* options, int toggle);

extern "C" void __wrap___regina_do_options(void* thread, void* level, InterpreterString* options, int toggle) {
  if (options && options->length > 0) {
    auto refused = editor::blankRefusedOptions(options->value, static_cast<std::size_t>(options->length));
    if (editor::refusedSink)
      for (auto& word : refused) editor::refusedSink->push_back(std::move(word));
  }
  __real___regina_do_options(thread, level, options, toggle);
}
