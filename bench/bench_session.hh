// BenchSession: the real editor with one instance, working in a fresh
// temporary folder (a macros folder with a profile, TQPATH pointing at it,
// the document notes.txt open, the action key bound), as a user would set
// it up before recording. The folder goes when the session does; nothing
// is ever saved into it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/keystroke_mix.hh"
#include "editor/commands/command_line.hh"
#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"

class BenchSession {
public:
  BenchSession() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarq-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    std::filesystem::current_path(folder_);
    std::filesystem::create_directory("macros");
    std::ofstream("macros/profile.tq") << "/* profile */\n";
    setenv("TARQ_BENCH_MACROS", "macros", 1);
    frame_ = &editor_.instance(1);
    editor_.select(1);
    command("SET TQPATH TARQ_BENCH_MACROS");
    command("tq notes.txt /asis");
    bindAction();
  }
  ~BenchSession() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }
  BenchSession(const BenchSession&) = delete;
  BenchSession& operator=(const BenchSession&) = delete;

  Editor& editor() { return editor_; }
  Frame& frame() { return *frame_; }

  int command(std::string_view line) {
    int result = editor_.runCommand(*frame_, line);
    if (result < 0) {
      std::string messages;
      for (const std::string& message : editor_.takeMessages()) messages += " " + message;
      throw std::runtime_error("command \"" + std::string(line) + "\" answered " + std::to_string(result) + ":" +
                               messages);
    }
    return result;
  }

  // The key a stroke presses, and the text it types.
  static Key keyOf(const mix::Stroke& stroke) {
    using mix::Kind;
    switch (stroke.kind) {
      case Kind::character:
        return Key(static_cast<unsigned char>(stroke.character));
      case Kind::space:
        return Key(' ');
      case Kind::enter:
        return *Key::fromName("Enter");
      case Kind::left:
        return *Key::fromName("Left");
      case Kind::right:
        return *Key::fromName("Right");
      case Kind::home:
        return *Key::fromName("Home");
      case Kind::end:
        return *Key::fromName("End");
      case Kind::backspace:
        return *Key::fromName("Backspace");
      case Kind::action:
        return *Key::fromName(mix::kActionKey);
    }
    return Key();
  }

  void press(const mix::Stroke& stroke) {
    Key key = keyOf(stroke);
    char text[2] = {stroke.kind == mix::Kind::space ? ' ' : stroke.character, 0};
    editor_.pressKey(*frame_, key, key.isCharacter() ? std::string_view(text, 1) : std::string_view());
  }

  // The text of a document as a file would hold it.
  std::string text(int document) const {
    std::string out;
    if (auto shown = editor_.document(document))
      for (std::string_view line : shown->lines()) out.append(line) += '\n';
    return out;
  }
  int currentDocument() { return frame_->currentDocument(); }

private:
  void bindAction() { frame_->keys().bindAction(*Key::fromName(mix::kActionKey), mix::kActionText); }

  std::filesystem::path previous_;
  std::filesystem::path folder_;
  Editor editor_{standardCommands()};
  Frame* frame_ = nullptr;
};
