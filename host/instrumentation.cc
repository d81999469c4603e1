/*
 * Writes the transcript of calls and decides, by rules given as text, which calls or named points
 * are to fail. addRule parses and stores a rule; answer and point look one up through match, which
 * also counts the calls seen, so each lookup changes state. raiseAtPoint and writeStepFails turn a
 * point's action into an exception, an errno or a signal. The transcript and the rules are each
 * held in one object per process.
 */
#include "host/instrumentation.hh"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <ostream>

#include "host/ascii_case.hh"
#include "host/iexception.hh"

namespace host {

namespace {

// Takes the word and a single blank after it off rest; further blanks stay, which matters for the
// prefix that addRule keeps.
std::string_view nextWord(std::string_view& rest) {
  auto start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  auto end = rest.find(' ');
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return word;
}

// The whole text must be a number: "12x" and empty text are refused.
bool parseInt(std::string_view text, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

Transcript& transcript() {
  static Transcript instance;
  return instance;
}

// Without a stream nothing is written.
void Transcript::write(std::string_view kind, std::initializer_list<std::string_view> fields) {
  if (!stream_) return;
  *stream_ << kind;
  for (std::string_view field : fields) {
    *stream_ << '\t';
    // Tabs and line ends inside a field would break the one-call-a-line form.
    for (char c : field) *stream_ << (c == '\t' ? ' ' : c == '\n' ? ' ' : c);
  }
  *stream_ << '\n';
}

FaultInjector& faults() {
  static FaultInjector instance;
  return instance;
}

// The form is KIND WHICH ANSWER PREFIX: "command 3+ -1 GOVIEW" answers -1 from the third command
// beginning with GOVIEW onwards. The rule is stored only after all checks, so a refused one leaves
// the list unchanged.
bool FaultInjector::addRule(std::string_view rule, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  std::string_view rest = rule;
  Rule parsed;
  parsed.kind = std::string(nextWord(rest));
  if (parsed.kind != "command" && parsed.kind != "call" && parsed.kind != "settext" && parsed.kind != "point")
    return fail("unknown kind '" + parsed.kind + "' (command, call, settext or point)");
  std::string_view which = nextWord(rest);
  if (which == "*") {
    parsed.every = true;
  } else {
    if (!which.empty() && which.back() == '+') {
      parsed.later = true;
      which.remove_suffix(1);
    }
    if (!parseInt(which, parsed.first) || parsed.first < 1)
      return fail("which call: N, N+ or *, not '" + std::string(which) + "'");
  }
  parsed.answer = std::string(nextWord(rest));
  int ignored = 0;
  auto isSignal = [&ignored](std::string_view answer) {
    // "signal-" is 7 characters long; the number after it must be 1 to 64.
    return answer.starts_with("signal-") && parseInt(answer.substr(7), ignored) && ignored > 0 && ignored < 65;
  };
  if (parsed.kind == "point" ? parsed.answer != "fail" && parsed.answer != "throw" && !isSignal(parsed.answer)
                             : !parseInt(parsed.answer, ignored))
    return fail("bad answer '" + parsed.answer + "'");
  // An empty prefix matches any text of that kind.
  parsed.prefix = std::string(rest);
  rules_.push_back(std::move(parsed));
  return true;
}

FaultInjector::Rule* FaultInjector::match(std::string_view kind, std::string_view text) {
  for (Rule& rule : rules_) {
    if (rule.kind != kind || !ascii::startsWithIgnoreCase(text, rule.prefix)) continue;
    // Counts only calls that fit this rule. With "3+", counts 1 and 2 pass, 3 equals first and 4
    // is later. A rule that fires ends the search, so the rules after it do not count that call.
    int count = ++rule.seen;
    if (rule.every || count == rule.first || (rule.later && count > rule.first)) return &rule;
  }
  return nullptr;
}

// No value means that no rule applies; 0 is a real answer.
std::optional<int> FaultInjector::answer(std::string_view kind, std::string_view text) {
  if (rules_.empty()) return std::nullopt;
  Rule* rule = match(kind, text);
  if (!rule) return std::nullopt;
  int value = 0;
  parseInt(rule->answer, value);
  return value;
}

PointAction FaultInjector::point(std::string_view name) {
  if (rules_.empty()) return PointAction::none;
  Rule* rule = match("point", name);
  if (!rule) return PointAction::none;
  // Cleared so that "throw" leaves 0, which lets writeStepFails fall back on its caller's signal.
  pointSignal_ = 0;
  if (rule->answer.starts_with("signal-")) parseInt(std::string_view(rule->answer).substr(7), pointSignal_);
  return rule->answer == "fail" ? PointAction::fail : PointAction::raise;
}

// Here "fail", "throw" and a signal answer all end in the same exception.
void raiseAtPoint(std::string_view name) {
  if (faults().point(name) != PointAction::none) throw IOutOfMemory("injected failure at " + std::string(name));
}

bool writeStepFails(std::string_view name, int signal) {
  if (!faults().active()) return false;
  switch (faults().point(name)) {
    case PointAction::none:
      return false;
    case PointAction::fail:
      // Makes the step look like a write to a full disk.
      errno = ENOSPC;
      return true;
    case PointAction::raise:
      std::raise(faults().pointSignal() ? faults().pointSignal() : signal);
      // Reached if the signal does not end the process; the step then goes ahead as normal.
      return false;
  }
  return false;
}

}  // namespace host
