// Transcript and fault injection for every call that crosses the host
// interface: for tests, and for users who debug an integration. Both are off
// (and cost one branch) unless something switches them on.
//
// Transcript: one line per call, tab-separated: kind, its text arguments,
// then its result or value. Kinds: command, call, settext, query, set.
//
// Fault rules, one per line of text:
//   KIND WHICH ANSWER [PREFIX...]
// KIND is command, call, settext or point; WHICH is N (the Nth matching
// call only), N+ (the Nth and every later one) or * (every one); ANSWER is
// an integer result for command/call/settext, and `fail`, `throw` or
// `signal-N` (a write step: signal N arrives there) for a point; PREFIX (the rest of the line, may hold blanks) must
// begin the call's text, compared without regard to case. For a call the text is the command, a blank and the
// parameter. Points are named places where the platform may fail: "sequence-add", "new TARQMacroController", ...
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Transcript {
public:
  void setStream(std::ostream* stream) { stream_ = stream; }
  bool enabled() const { return stream_ != nullptr; }
  void write(std::string_view kind, std::initializer_list<std::string_view> fields);

private:
  std::ostream* stream_ = nullptr;
};

Transcript& transcript();

enum class PointAction { none, fail, raise };

class FaultInjector {
public:
  // Adds a rule; on a malformed rule gives false and an explanation.
  bool addRule(std::string_view rule, std::string* error = nullptr);
  void clear() { rules_.clear(); }
  bool active() const { return !rules_.empty(); }

  // The injected answer for a call of that kind with that text, if any.
  std::optional<int> answer(std::string_view kind, std::string_view text);
  PointAction point(std::string_view name);
  // The signal the rule of the last point that raised names (`signal-N`); 0 for `throw`.
  int pointSignal() const { return pointSignal_; }

private:
  struct Rule {
    std::string kind;
    std::string prefix;
    int first = 1;
    bool later = false;
    bool every = false;
    std::string answer;
    int seen = 0;
  };
  Rule* match(std::string_view kind, std::string_view text);
  std::vector<Rule> rules_;
  int pointSignal_ = 0;
};

FaultInjector& faults();

// Throws IOutOfMemory when a rule makes the named point fail or raise.
void raiseAtPoint(std::string_view name);

// A step of writing a file, as a named point: true with errno ENOSPC when a
// rule makes it fail as a full disk would; `signal` raised there when a rule
// makes it raise (the signal arriving in the middle of the write), or the
// signal a `signal-N` rule names.
bool writeStepFails(std::string_view name, int signal);

}  // namespace host
