/*
 * Reduces raw input to a one-key answer and turns that into a decision. ask() drops what is no
 * answer, askLetter() narrows the rest to the allowed letters or 0, and the Questions methods show
 * their text on the shared message line before they wait. In confirmExit(), askAboutClosing() and
 * askAboutConflict() a 0 ends in going back, keeping or cancelling, so an editor that is ending
 * drops or overwrites nothing through them.
 */
#include "editor/terminal/questions.hh"

#include <cctype>
#include <utility>

#include "editor/core/editor.hh"
#include "editor/terminal/document_label.hh"
#include "editor/terminal/messages.hh"
#include "editor/terminal/stop_key.hh"

OneKeyPrompt::OneKeyPrompt(std::function<Input()> read, std::function<void()> draw, std::function<bool()> ending)
    : read_(std::move(read)), draw_(std::move(draw)), ending_(std::move(ending)) {}

Input OneKeyPrompt::ask() const {
  draw_();
  // Tested before each read, so a quiet tick is enough to notice the end; if it is already true,
  // nothing is read.
  while (!ending_()) {
    Input input = read_();
    if (input.kind == Input::Kind::none) continue;
    if (input.kind == Input::Kind::resize) {
      draw_();
      continue;
    }
    return input;
  }
  // Has to be Escape: askLetter() loops until it gets a listed letter or Escape, and once the
  // editor is ending this return comes back at once each time.
  return Input::ofKey(Key(keycode::escape));
}

char OneKeyPrompt::askLetter(std::string_view choices) const {
  while (true) {
    Input input = ask();
    if (isEscape(input)) return 0;
    char typed = letter(input);
    if (typed && choices.find(typed) != std::string_view::npos) return typed;
  }
}

bool OneKeyPrompt::isEscape(const Input& input) {
  return input.kind == Input::Kind::key && input.key.code() == keycode::escape;
}

char OneKeyPrompt::letter(const Input& input) {
  // A text of two or more bytes gives 0 too, so the cast below sees a whole character.
  if (input.kind != Input::Kind::key || !input.key.isCharacter() || input.text.size() != 1) return 0;
  // tolower() is undefined for a negative char, hence the unsigned char.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(input.text[0])));
}

bool Questions::confirmExit() {
  std::string unsaved;
  for (const auto& document : editor_.documents())
    if (document->changed()) unsaved += (unsaved.empty() ? "" : ", ") + documentLabel(*document);
  if (unsaved.empty()) return true;
  message_.show("Exit? S: save all, D: drop changes, Escape: go back. Unsaved: " + unsaved);
  char answer = oneKey_.askLetter("sd");
  if (answer == 'd') return true;
  if (answer != 's') {
    message_.clear();
    return false;
  }
  // Saves in list order and stops at the first failure. With three changed documents and the
  // second failing, the first stays saved, the third is not tried, and the exit is refused.
  for (const auto& document : editor_.documents()) {
    std::string error;
    if (document->changed() && document->save(error) != Document::SaveResult::ok) {
      message_.show("SAVE: " + error + "; nothing more was saved, the editor goes on");
      return false;
    }
  }
  return true;
}

Questions::Closing Questions::askAboutClosing(const Document& document) {
  message_.show("Close " + documentLabel(document) +
                "? It has unsaved changes. S: save them, D: drop them, Escape: keep it open");
  char answer = oneKey_.askLetter("sd");
  message_.clear();
  if (answer == 's') return Closing::save;
  if (answer == 'd') return Closing::drop;
  message_.show(documentLabel(document) + " stays open, with its changes");
  return Closing::keep;
}

Prompts::DiskConflict Questions::askAboutConflict(const Document& document, FileStore::Write why) {
  StopKey::Pause asking(stopKey_);
  const bool nameTaken = why == FileStore::Write::nameTaken;
  message_.show(nameTaken
                    ? documentLabel(document) + " is another file that already exists. O: overwrite it, Escape: cancel"
                    : documentLabel(document) + " changed on disk. O: overwrite it, R: read it again, Escape: cancel");
  // For a taken name an R is passed over like any other key, so reload is never the result there.
  char answer = oneKey_.askLetter(nameTaken ? "o" : "or");
  message_.clear();
  if (answer == 'o') return Prompts::DiskConflict::overwrite;
  if (answer == 'r') return Prompts::DiskConflict::reload;
  return Prompts::DiskConflict::cancel;
}

char Questions::askLetter(std::string_view question, std::string_view choices) {
  StopKey::Pause asking(stopKey_);
  message_.show(std::string(question));
  char answer = oneKey_.askLetter(choices);
  message_.clear();
  return answer;
}
