// The interpreter options no macro may turn on, trusted or not. The
// interpreter is linked statically with its option parser wrapped (see
// macro_runner.cmake), so every request to set options passes here first:
// an OPTIONS instruction however its value is spelt or built (INTERPRET,
// concatenation, a variable), and the REGINA_OPTIONS defaults.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace editor {

// Blanks, in place, every word of the options text that names a refused
// option (in any case); gives those words as they were written. Words are
// separated by white space, as the interpreter separates them.
std::vector<std::string> blankRefusedOptions(char* text, std::size_t length);

// While one lives, the options refused on this thread are added to `sink`.
class RefusedOptionsSink {
public:
  explicit RefusedOptionsSink(std::vector<std::string>& sink);
  ~RefusedOptionsSink();
  RefusedOptionsSink(const RefusedOptionsSink&) = delete;
  RefusedOptionsSink& operator=(const RefusedOptionsSink&) = delete;

private:
  std::vector<std::string>* outer_;
};

}  // namespace editor
