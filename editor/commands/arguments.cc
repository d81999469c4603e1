#include "editor/commands/arguments.hh"

#include <algorithm>
#include <cctype>
#include <span>
#include <unordered_set>
#include <utility>

#include "editor/commands/command_registry.hh"
#include "editor/commands/parameters.hh"
#include "editor/text/strings.hh"

std::optional<Delimited> splitDelimited(std::string_view argument, std::size_t count) {
  std::string_view line = argument.substr(std::min(argument.find_first_not_of(' '), argument.size()));
  if (line.empty() || !std::ispunct(static_cast<unsigned char>(line[0]))) return std::nullopt;
  char delimiter = line[0];
  line.remove_prefix(1);
  Delimited split;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t end = line.find(delimiter);
    split.texts.push_back(line.substr(0, end));
    if (end == std::string_view::npos) {
      if (i + 1 < count) return std::nullopt;
      line = {};
    } else {
      line.remove_prefix(end + 1);
    }
  }
  split.rest = line;
  return split;
}

std::optional<SeparatorView> separatorView(std::string_view argument) {
  std::string_view rest = argument.substr(std::min(argument.find_first_not_of(' '), argument.size()));
  if (rest.empty()) return std::nullopt;
  if (std::ispunct(static_cast<unsigned char>(rest[0])) && rest.find(rest[0], 1) != std::string_view::npos) {
    auto split = splitDelimited(rest, 1);
    return SeparatorView{split->texts[0], split->rest};
  }
  std::string_view word = text::nextWord(rest);
  if (text::equalIgnoreCase(word, "TAB")) return SeparatorView{"\t", rest};
  if (text::equalIgnoreCase(word, "BLANK")) return SeparatorView{" ", rest};
  return SeparatorView{word, rest};
}

namespace arguments {

namespace {

Element made(Element::Kind kind, std::string_view label = {}) {
  Element element;
  element.kind = kind;
  element.label = label;
  return element;
}

}  // namespace

Element keyword(std::initializer_list<std::string_view> spellings, std::initializer_list<std::string_view> unlisted) {
  Element element = made(Element::Kind::keyword, *spellings.begin());
  element.spellings = spellings;
  element.unlisted = unlisted;
  return element;
}
Element keyword(std::string_view spelling) { return keyword({spelling}); }
Element oneOf(std::initializer_list<Element> choices) {
  Element element = made(Element::Kind::oneOf);
  element.inner = choices;
  return element;
}
Element delimited(std::string_view label, std::size_t parts) {
  Element element = made(Element::Kind::delimited, label);
  element.parts = parts;
  return element;
}
Element number(std::string_view label, long long low, long long high) {
  Element element = made(Element::Kind::number, label);
  element.low = low;
  element.high = high;
  return element;
}
Element signedNumber(std::string_view label, long long low, long long high) {
  Element element = number(label, low, high);
  element.plus = true;
  return element;
}
Element separator(std::string_view label) { return made(Element::Kind::separator, label); }
Element unlisted(Element option) {
  option.shown = false;
  return option;
}
Element checked(Element word, bool (*accepts)(std::string_view word)) {
  word.accepts = accepts;
  return word;
}
Element star() { return made(Element::Kind::star, "*"); }
Element word(std::string_view label, Names names) {
  Element element = made(Element::Kind::word, label);
  element.names = names;
  return element;
}
Element rest(std::string_view label, Names names) {
  Element element = made(Element::Kind::rest, label);
  element.names = names;
  return element;
}
Element optional(std::initializer_list<Element> inner) {
  Element element = made(Element::Kind::optional);
  element.inner = inner;
  return element;
}
Element anyOrder(std::initializer_list<Element> inner) {
  Element element = made(Element::Kind::anyOrder);
  element.inner = inner;
  return element;
}

Syntax none() { return {Form{}}; }

namespace {

std::string elementText(const Element& element);

std::string sequenceText(const std::vector<Element>& elements, std::string_view between) {
  std::string shown;
  for (const Element& element : elements) shown += text::concat({shown.empty() ? "" : between, elementText(element)});
  return shown;
}

std::string elementText(const Element& element) {
  switch (element.kind) {
    case Element::Kind::keyword: {
      std::string shown;
      for (std::string_view spelling : element.spellings) shown += text::concat({shown.empty() ? "" : "|", spelling});
      return shown;
    }
    case Element::Kind::oneOf:
      return sequenceText(element.inner, "|");
    case Element::Kind::optional:
      return text::concat({"[", sequenceText(element.inner, " "), "]"});
    case Element::Kind::anyOrder: {
      std::string shown;
      for (const Element& option : element.inner) {
        if (!option.shown) continue;
        std::string one = elementText(option);
        if (option.kind != Element::Kind::optional) one = "[" + one + "]";
        shown += text::concat({shown.empty() ? "" : " ", one});
      }
      return shown;
    }
    default:
      return std::string(element.label);
  }
}

}  // namespace

std::string formText(std::string_view command, const Form& form) {
  return form.elements.empty() ? std::string(command) : text::concat({command, " ", sequenceText(form.elements, " ")});
}

const Value* Parsed::find(std::string_view key) const {
  for (auto it = values_.rbegin(); it != values_.rend(); ++it)
    if (it->key == key) return &*it;
  return nullptr;
}

std::string_view Parsed::word(std::string_view key) const {
  const Value* value = find(key);
  return value ? value->word : std::string_view();
}

long long Parsed::number(std::string_view key, long long otherwise) const {
  const Value* value = find(key);
  return value ? value->number : otherwise;
}

bool Parsed::later(std::string_view key, std::string_view other) const {
  const Value* given = find(key);
  const Value* before = find(other);
  return given && (!before || given > before);
}

const std::vector<std::string_view>& Parsed::texts(std::string_view key) const {
  static const std::vector<std::string_view> kNone;
  const Value* value = find(key);
  return value ? value->texts : kNone;
}

namespace {

// A callable taken by reference: the matcher's continuations, without an allocation each.
template <typename Signature>
class FunctionRef;
template <typename Result, typename... Arguments>
class FunctionRef<Result(Arguments...)> {
public:
  template <typename Callable>
  FunctionRef(const Callable& callable)
      : object_(&callable), call_([](const void* object, Arguments... arguments) {
          return (*static_cast<const Callable*>(object))(std::forward<Arguments>(arguments)...);
        }) {}
  Result operator()(Arguments... arguments) const { return call_(object_, std::forward<Arguments>(arguments)...); }

private:
  const void* object_;
  Result (*call_)(const void*, Arguments...);
};

using Next = FunctionRef<bool(std::string_view rest)>;

// A command line within the one being completed (REPEAT 3 CASE ...): its
// row's forms, and its argument typed so far.
struct Nested {
  const Syntax* syntax;
  std::string_view typed;
};

// Reads elements from a line, trying each way a form allows (an optional
// part given or not, a choice's each element) until one takes all of it.
// Completing, it stops at the end of what was typed and notes what each
// way would read there instead.
class Matcher {
public:
  Matcher(std::string_view line, std::vector<Value>& values, ExpectedWords* expected = nullptr,
          std::vector<Nested>* nested = nullptr)
      : line_(line), values_(values), expected_(expected), nested_(nested) {}

  // How far into the line the furthest way got (since the last reset).
  std::size_t furthest() const { return furthest_; }
  void resetFurthest() { furthest_ = 0; }
  void reached(std::string_view rest) { furthest_ = std::max(furthest_, line_.size() - rest.size()); }

  bool sequence(std::span<const Element> elements, std::string_view rest, Next done) {
    if (elements.empty()) return done(rest);
    return one(elements.front(), rest,
               [&](std::string_view after) { return sequence(elements.subspan(1), after, done); });
  }

private:
  bool one(const Element& element, std::string_view rest, Next next) {
    reached(rest);
    if (expected_ && text::trim(rest).empty() && element.kind != Element::Kind::optional &&
        element.kind != Element::Kind::anyOrder && element.kind != Element::Kind::oneOf) {
      offer(element);
      return false;
    }
    std::size_t kept = values_.size();
    bool taken = take(element, rest, next);
    if (!taken) values_.resize(kept);
    return taken;
  }

  bool take(const Element& element, std::string_view rest, Next next) {
    using Kind = Element::Kind;
    std::string_view after = rest;
    std::string_view word = text::nextWord(after);
    switch (element.kind) {
      case Kind::keyword:
        if (!spells(element, word)) return false;
        values_.push_back({element.label, word, {}, 0});
        return next(after);
      case Kind::oneOf:
        for (const Element& choice : element.inner)
          if (one(choice, rest, next)) return true;
        return false;
      case Kind::delimited:
        return delimitedText(element, rest, next);
      case Kind::separator: {
        auto separator = separatorView(rest);
        if (!separator) return false;
        values_.push_back({element.label, separator->text, {}, 0});
        return next(separator->rest);
      }
      case Kind::number: {
        // "+5" reads as 5 where a '+' is allowed: parseNumber takes a sign of '-' only.
        std::string_view digits = element.plus && word.size() > 1 && word[0] == '+' ? word.substr(1) : word;
        auto number = text::parseNumber(digits, element.low, element.high);
        if (!number) return false;
        values_.push_back({element.label, word, {}, *number});
        return next(after);
      }
      case Kind::star:
        if (word != "*") return false;
        values_.push_back({element.label, word, {}, 0});
        return next(after);
      case Kind::word:
        if (word.empty() || (element.accepts && !element.accepts(word))) return false;
        if (element.names == Names::parameter) parameter_ = word;
        values_.push_back({element.label, word, {}, 0});
        return next(after);
      case Kind::rest:
        return restOfLine(element, rest, next);
      case Kind::optional:
        return sequence(element.inner, rest, next) || next(rest);
      case Kind::anyOrder:
        return options(element, rest, next);
    }
    return false;
  }

  static bool spells(const Element& element, std::string_view word) {
    auto is = [&](std::string_view spelling) { return text::equalIgnoreCase(word, spelling); };
    return std::any_of(element.spellings.begin(), element.spellings.end(), is) ||
           std::any_of(element.unlisted.begin(), element.unlisted.end(), is);
  }

  bool delimitedText(const Element& element, std::string_view rest, Next next) {
    auto split = splitDelimited(rest, element.parts);
    if (!split) return false;
    // While completing, a text still open takes the word being typed (what
    // was typed ends in a blank, so a closed one leaves at least that).
    if (expected_ && split->rest.empty()) return false;
    values_.push_back({element.label, {}, std::move(split->texts), 0});
    return next(split->rest);
  }

  bool restOfLine(const Element& element, std::string_view rest, Next next) {
    if (expected_ && element.names == Names::command) {
      std::string_view line = rest.substr(std::min(rest.find_first_not_of(' '), rest.size()));
      // The command line it runs is completed by that command's row, once
      // this line's ways are all tried (two of them may reach it).
      std::string_view after = line;
      std::string_view name = text::nextWord(after);
      if (after.empty()) return false;
      if (const CommandRow* row = findCommand(text::upper(name))) nested_->push_back({&row->syntax, after});
      return false;
    }
    // As a command's own argument: after one blank, the blanks in it kept.
    if (rest.size() != line_.size() && rest.starts_with(' ')) rest.remove_prefix(1);
    values_.push_back({element.label, rest, {}, 0});
    return next(rest.substr(rest.size()));
  }

  // Each option as often as wanted, in any order: the first option that
  // reads the next words takes them. A loop, not a call per option given,
  // so that a line of a million options is read as one of two.
  bool options(const Element& element, std::string_view rest, Next next) {
    const std::size_t start = values_.size();
    for (bool took = true; took;) {
      took = false;
      for (const Element& option : element.inner) {
        const std::size_t before = values_.size();
        // An option written [FIELD n [SEPARATOR c]] is its elements in order.
        std::span<const Element> part =
            option.kind == Element::Kind::optional ? std::span<const Element>(option.inner) : std::span(&option, 1);
        std::string_view after = rest;
        auto readSomething = [&](std::string_view end) {
          after = end;
          return end.size() < rest.size();
        };
        // Tab offers what HELP shows: an unlisted option is read, not offered.
        const bool quiet = std::exchange(quiet_, quiet_ || !option.shown);
        const bool read = sequence(part, rest, readSomething);
        quiet_ = quiet;
        if (read) {
          keepLatest(start, before);
          rest = after;
          took = true;
          break;
        }
      }
    }
    return next(rest);
  }

  // The values an option read again, from `added` on, replace what it read
  // before (since `start`): a line of a million options keeps a few values.
  void keepLatest(std::size_t start, std::size_t added) {
    for (std::size_t i = added; i < values_.size();) {
      auto from = values_.begin() + static_cast<std::ptrdiff_t>(start);
      auto to = values_.begin() + static_cast<std::ptrdiff_t>(added);
      auto earlier = std::find_if(from, to, [&](const Value& value) { return value.key == values_[i].key; });
      if (earlier == to) {
        ++i;
        continue;
      }
      // The earlier one goes: the values stay in the order they were last given.
      values_.erase(earlier);
      --added;
    }
  }

  void offer(const Element& element) {
    if (quiet_) return;
    switch (element.kind) {
      case Element::Kind::keyword:
        expected_->words.emplace_back(element.spellings.front());
        break;
      case Element::Kind::star:
        expected_->words.emplace_back("*");
        break;
      case Element::Kind::word:
      case Element::Kind::rest:
        offerNames(element.names);
        break;
      default:
        break;
    }
  }

  void offerNames(Names names) {
    switch (names) {
      case Names::command:
        for (const CommandRow& row : commandRows()) expected_->words.emplace_back(row.name);
        break;
      case Names::parameter:
        // Those SET can change.
        for (const ParameterRow& row : parameterRows())
          if (row.set) expected_->words.emplace_back(row.name);
        break;
      case Names::parameterValue:
        for (const ParameterRow& row : parameterRows())
          if (row.set && text::equalIgnoreCase(row.name, parameter_))
            expected_->words.insert(expected_->words.end(), row.values.begin(), row.values.end());
        break;
      case Names::macro:
        expected_->macroName = true;
        break;
      case Names::file:
        expected_->fileName = true;
        break;
      case Names::none:
        break;
    }
  }

  std::string_view line_;
  std::vector<Value>& values_;
  ExpectedWords* expected_;
  std::vector<Nested>* nested_;
  std::size_t furthest_ = 0;
  std::string_view parameter_;  // the parameter a word named, for its values
  bool quiet_ = false;          // within an unlisted option
};

}  // namespace

Parsed parseArguments(const Syntax& syntax, std::string_view argument) {
  Parsed parsed(argument);
  parsed.values().reserve(8);
  Matcher matcher(argument, parsed.values());
  std::size_t furthest = 0;
  for (std::size_t form = 0; form < syntax.forms().size(); ++form) {
    parsed.values().clear();
    matcher.resetFurthest();
    auto atTheEnd = [&](std::string_view rest) {
      matcher.reached(rest);
      return text::trim(rest).empty();
    };
    if (matcher.sequence(syntax.forms()[form].elements, argument, atTheEnd)) {
      parsed.setForm(form);
      return parsed;
    }
    if (matcher.furthest() > furthest) {
      furthest = matcher.furthest();
      parsed.setBegan(form);
    }
  }
  parsed.values().clear();
  return parsed;
}

ExpectedWords expectedWords(std::string_view head) {
  ExpectedWords expected;
  std::string_view rest = head;
  std::string_view name = text::nextWord(rest);
  const CommandRow* row = rest.empty() ? nullptr : findCommand(text::upper(name));
  if (name.empty()) {
    for (const CommandRow& command : commandRows()) expected.words.emplace_back(command.name);
  }
  // Command lines within command lines are followed one after another, each
  // place once: REPEAT BLOCK REPEAT BLOCK ... is as quick as it is long.
  std::vector<Nested> todo;
  if (row) todo.push_back({&row->syntax, rest});
  std::unordered_set<const char*> done;
  std::vector<Value> values;
  while (!todo.empty()) {
    Nested next = todo.back();
    todo.pop_back();
    if (!done.insert(next.typed.data()).second) continue;
    Matcher matcher(next.typed, values, &expected, &todo);
    for (const Form& form : next.syntax->forms())
      matcher.sequence(form.elements, next.typed, [](std::string_view) { return false; });
  }
  std::sort(expected.words.begin(), expected.words.end());
  expected.words.erase(std::unique(expected.words.begin(), expected.words.end()), expected.words.end());
  return expected;
}

}  // namespace arguments
