#include "editor/terminal/message_line.hh"

#include <algorithm>
#include <cctype>
#include <vector>

#include "editor/core/editor.hh"
#include "editor/text/strings.hh"

void MessageLine::collect(Editor& editor) {
  for (std::string& text : editor.takeMessages()) text_ = inUsersWords(std::move(text));
}

// The recorder heads its failure messages with its prefix and the result
// code, "(REC -8) ", which a script may read in a transcript; the user
// reads only the words after it.
std::string inUsersWords(std::string message) {
  if (message.empty() || message[0] != '(') return message;
  std::size_t at = 1;
  auto is = [&](auto test) { return at < message.size() && test(static_cast<unsigned char>(message[at])); };
  while (is([](unsigned char c) { return std::isalpha(c) || c == ' '; })) ++at;
  if (is([](unsigned char c) { return c == '-'; })) ++at;
  std::size_t digits = at;
  while (is([](unsigned char c) { return std::isdigit(c) != 0; })) ++at;
  if (at == digits || message.compare(at, 2, ") ") != 0 || at + 2 >= message.size()) return message;
  return message.substr(at + 2);
}

void MessageLine::showProgress(const std::string& text) { text_ = progress_ = text; }

void MessageLine::endRun() {
  if (!progress_.empty() && text_ == progress_) text_.clear();
  progress_.clear();
}

// Progress reports come many a second; only the rest is kept.
void MessageLine::noteShown() {
  if (text_ != progress_) log_.add(text_);
}

std::string withoutCommandName(const std::string& message, std::string_view commandLine, std::string_view by) {
  // The command's name, or its name and first word ("BLOCK COPY"), the longest that heads the message.
  std::vector<std::string_view> words = text::words(commandLine);
  for (std::size_t count = std::min<std::size_t>(words.size(), 2); count >= 1; --count) {
    std::string head;
    for (std::size_t i = 0; i < count; ++i) {
      if (i) head += ' ';
      head += words[i];
    }
    head += ": ";
    if (message.size() > head.size() && text::equalIgnoreCase(std::string_view(message).substr(0, head.size()), head))
      return by.empty() ? message.substr(head.size()) : std::string(by) + ": " + message.substr(head.size());
  }
  return message;
}

void rewordCommandMessages(Editor& editor, std::size_t before, std::string_view commandLine, std::string_view by) {
  std::vector<std::string> newest;
  while (auto message = editor.takeNewestMessageAfter(before)) newest.push_back(std::move(*message));
  for (auto it = newest.rbegin(); it != newest.rend(); ++it) editor.message(withoutCommandName(*it, commandLine, by));
}
