// Declared arguments: what a command takes, written once in its registry
// row as the forms it may be written in. From that one declaration the
// command line is read into typed values for the handler (`parseArguments`),
// HELP shows the forms (`formText`), and Tab in the command line learns what
// may be typed next (`expectedWords`: keywords, parameter, macro or file
// names, or another command line).
//
// A form is a sequence of elements:
//   keyword("BACK"), keyword({"REGEX", "R"})  a word, any case, in any of its spellings
//   oneOf(a, b, ...)                          one of the elements (UPPER|LOWER|TITLE, n|*)
//   delimited("/old/new/", 2)                 texts between a delimiter the user picks
//   number("n", low, high)                    a whole number in a range
//   signedNumber("+n|-n", low, high)          the same, also written with a plus sign
//   separator("/text/|word")                  a separator: a delimited text, else a word (TAB, BLANK)
//   star()                                    the word "*"
//   word("name", Names::macro)                any one word (what Tab offers for it)
//   rest("command", Names::command)           the rest of the line (after the blank that ends the word
//                                             before it), blanks kept; may be empty
//   optional(...)                             elements that may be left out
//   anyOrder(...)                             optional elements in any order, each as often as wanted
//   unlisted(element)                         an option accepted but not shown (an old spelling)
//   checked(word(...), accepts)               a word `accepts` takes (a separator character)
// An element's label is what HELP shows for it and the key its value is
// found under (a keyword's first spelling for a keyword).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/command_set.hh"

// "/one/two/ rest": the `count` texts between a punctuation delimiter (any
// one) and its next occurrences; the last text may run to the end of the
// line. There is no escape: a text that holds the delimiter takes another one.
struct Delimited {
  std::vector<std::string_view> texts;
  std::string_view rest;
};
std::optional<Delimited> splitDelimited(std::string_view argument, std::size_t count);

// The text after a SEPARATOR: between a punctuation delimiter and its next
// occurrence ("/, /"; "//" for none), else one word (TAB and BLANK for the
// invisible ones); and the rest of the line after it.
struct SeparatorView {
  std::string_view text;
  std::string_view rest;
};
std::optional<SeparatorView> separatorView(std::string_view argument);

namespace arguments {

// What Tab completes for a word or the rest of the line.
// (`parameterValue`: the values of the parameter a `parameter` word named.)
enum class Names { none, command, parameter, parameterValue, macro, file };

struct Element {
  enum class Kind { keyword, oneOf, delimited, separator, number, star, word, rest, optional, anyOrder };
  Kind kind = Kind::keyword;
  std::string_view label;
  std::vector<std::string_view> spellings;  // keyword: shown in help, the first is its key
  std::vector<std::string_view> unlisted;   // keyword: also accepted, not shown
  std::vector<Element> inner;               // oneOf, optional, anyOrder
  std::size_t parts = 0;                    // delimited
  long long low = 0;                        // number: its range
  long long high = 0;
  bool plus = false;                                 // number: may be written with a '+'
  bool shown = true;                                 // an option of anyOrder: HELP shows it
  bool (*accepts)(std::string_view word) = nullptr;  // word: the words it takes, when not any
  Names names = Names::none;
};

Element keyword(std::initializer_list<std::string_view> spellings,
                std::initializer_list<std::string_view> unlisted = {});
Element keyword(std::string_view spelling);
Element oneOf(std::initializer_list<Element> choices);
Element delimited(std::string_view label, std::size_t parts);
Element number(std::string_view label, long long low, long long high);
Element signedNumber(std::string_view label, long long low, long long high);
Element separator(std::string_view label);
Element star();
Element unlisted(Element option);
Element checked(Element word, bool (*accepts)(std::string_view word));
Element word(std::string_view label, Names names = Names::none);
Element rest(std::string_view label, Names names = Names::none);
Element optional(std::initializer_list<Element> inner);
Element anyOrder(std::initializer_list<Element> inner);

// One way of writing a command: its elements in order (none: the bare name).
struct Form {
  std::vector<Element> elements;
};

// Every way of writing a command. It has no default, so a registry row that
// leaves its arguments out does not compile.
class Syntax {
public:
  Syntax(std::initializer_list<Form> forms) : forms_(forms) {}
  const std::vector<Form>& forms() const { return forms_; }

private:
  std::vector<Form> forms_;
};

// A bare name, taking nothing.
Syntax none();

// How HELP shows a form: "LOCATE /text/ [REGEX|R] [ANYCASE|I] [BACK] [WRAP]".
std::string formText(std::string_view command, const Form& form);

// What one element read.
struct Value {
  std::string_view key;  // the element's label, a keyword's first spelling
  std::string_view word;
  std::vector<std::string_view> texts;  // delimited
  long long number = 0;
};

// A command line's argument read by the row's forms: which form it is
// written in and each element's value (the last of an element met twice).
class Parsed {
public:
  explicit Parsed(std::string_view text) : text_(text) {}
  explicit operator bool() const { return form_.has_value(); }
  // The argument as it was written.
  std::string_view text() const { return text_; }
  // Which form it is written in (from 0, in the row's order).
  std::size_t form() const { return *form_; }
  // When no form takes it: the form that read furthest into it (BLOCK MARK
  // with a word MARK does not take), for a message about that form;
  // nullopt when none read anything.
  std::optional<std::size_t> began() const { return began_; }
  // Whether the keyword (any spelling: its first) or element was given.
  bool has(std::string_view key) const { return find(key) != nullptr; }
  // The word, number or delimited texts an element read (empty, 0 when not given).
  std::string_view word(std::string_view key) const;
  long long number(std::string_view key, long long otherwise = 0) const;
  const std::vector<std::string_view>& texts(std::string_view key) const;
  // Whether `key` was given after `other` (or `other` not at all).
  bool later(std::string_view key, std::string_view other) const;

  void setForm(std::size_t form) { form_ = form; }
  void setBegan(std::size_t form) { began_ = form; }
  std::vector<Value>& values() { return values_; }

private:
  const Value* find(std::string_view key) const;
  std::string_view text_;
  std::optional<std::size_t> form_;
  std::optional<std::size_t> began_;
  std::vector<Value> values_;
};

// The argument read by the first form that takes all of it.
Parsed parseArguments(const Syntax& syntax, std::string_view argument);

// What the word being typed at the end of a command line may be, from the
// rows: `head` is the line before it (empty, or ending in a blank). First a
// command's name; then the keywords its forms allow at that place and the
// kinds of names; a rest that is a command line is followed into that
// command's row.
ExpectedWords expectedWords(std::string_view head);

}  // namespace arguments
