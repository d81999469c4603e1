/*
 * Builds the macros menu and turns its entries into command strings for the instance. Entries that
 * need a macro ask for its name through askMacroName(), and a cancelled or blank answer ends the
 * action before any command is run. Binding, renaming, deleting and stepping have their own
 * methods because they need a further question, a key press or a suggested name.
 */
#include "editor/terminal/macros_menu.hh"

#include <filesystem>

#include "editor/core/editor.hh"
#include "editor/terminal/line_prompt.hh"
#include "editor/terminal/matching_lines.hh"
#include "editor/terminal/messages.hh"
#include "editor/terminal/questions.hh"
#include "editor/terminal/stop_key.hh"
#include "editor/text/strings.hh"

// The entries capture this object by pointer, so it must outlive the returned menu.
Menu MacrosMenu::menu() {
  return {std::string(kMenuTitles[kMacrosMenu]),
          {{"List macros", "", 'l', true, [this] { instance_.run("MACROS"); }},
           {"Run macro...", "", 'r', true,
            [this] {
              if (auto name = askMacroName("Run which macro?")) instance_.run("MACROS RUN " + *name);
            }},
           {"Step through macro...", "", 's', true, [this] { stepThroughMacro(); }},
           {"Run macro on block lines...", "", 'k', true,
            [this] {
              if (auto name = askMacroName("Run which macro on each line of the block?"))
                instance_.run("REPEAT BLOCK MACRO " + *name);
            }},
           {"Run macro on matching lines...", "", 'm', true,
            [this] {
              if (auto name = askMacroName("Run which macro on matching lines?"))
                runOnMatchingLines(prompt_, message_, instance_, "MACRO " + *name, "Run " + *name);
            }},
           {"Run macro on block lines, asking...", "", 'g', true,
            [this] {
              if (auto name = askMacroName("Run which macro on each line of the block, asking after each?"))
                instance_.run("REPEAT BLOCK ASK MACRO " + *name);
            }},
           {"Run macro on matching lines, asking...", "", 'a', true,
            [this] {
              if (auto name = askMacroName("Run which macro on matching lines, asking after each?"))
                runOnMatchingLines(prompt_, message_, instance_, "ASK MACRO " + *name,
                                   "Run " + *name + ", asking at each,");
            }},
           {"Bind macro to key...", "", 'b', true, [this] { bindMacro(); }},
           {"Rename macro...", "", 'n', true, [this] { renameMacro(); }},
           {"Delete macro...", "", 'd', true, [this] { deleteMacro(); }}}};
}

std::optional<std::string> MacrosMenu::askMacroName(const std::string& question, std::string_view offered) {
  // The answer is limited to 200 characters, and an offered name starts selected, so typing
  // replaces it.
  auto answer = prompt_.ask(question + " (Tab completes the name)", offered, 200, Completing::macroName);
  if (!answer) return std::nullopt;
  std::string name(text::trim(*answer));
  // A blank answer counts as a cancel, so callers never build a command that lacks its macro name.
  if (name.empty()) return std::nullopt;
  return name;
}

// The key is pressed, not named: what the user presses is what gets bound.
void MacrosMenu::bindMacro() {
  auto name = askMacroName("Bind which macro to a key?");
  if (!name) return;
  message_.show("Press the key that is to run " + *name + " (Escape: cancel)");
  // The inner function limits the pause to the key read: Ctrl-C has its usual role back before the
  // messages and the bind command below.
  Input input = [this] {
    StopKey::Pause asking(stopKey_);  // Ctrl-C too is a key to bind
    return oneKey_.ask();
  }();
  message_.clear();
  // Must come before the kind test, since Escape also arrives as an editor key and would otherwise
  // be bound.
  if (OneKeyPrompt::isEscape(input)) {
    message_.show("nothing was bound");
    return;
  }
  if (input.kind != Input::Kind::key) {
    // Menus, find, switching documents: keys of the terminal, not of the editor.
    std::string key = input.kind == Input::Kind::unknown ? input.name : "That key";
    message_.show(key + " belongs to the terminal and cannot run a macro; nothing was bound");
    return;
  }
  // The key goes by its numeric code after "#", so no key name has to be spelled or parsed: code
  // 65 and macro sort give "MACROS BIND #65 sort".
  instance_.run("MACROS BIND #" + std::to_string(input.key.code()) + " " + *name);
}

void MacrosMenu::renameMacro() {
  auto from = askMacroName("Rename which macro?");
  if (!from) return;
  auto answer = prompt_.ask("New name for " + *from + ":", "", 200);
  // Escape and a blank new name both leave the macro as it is, without a message.
  if (!answer || text::trim(*answer).empty()) return;
  instance_.run("MACROS RENAME " + *from + " " + std::string(text::trim(*answer)));
}

void MacrosMenu::deleteMacro() {
  auto name = askMacroName("Delete which macro?");
  if (!name) return;
  auto answer = prompt_.ask("Delete the macro " + *name + " for good? (y: yes)", "", 3);
  // Only "y" or "Y", with or without spaces around it, deletes; Escape, an empty line or "yes"
  // keeps the macro.
  if (!answer || !text::equalIgnoreCase(text::trim(*answer), "y")) {
    message_.show("nothing was deleted");
    return;
  }
  instance_.run("MACROS DELETE " + *name);
}

// The macro open in the current document is offered: the one most often meant.
void MacrosMenu::stepThroughMacro() {
  std::string offered;
  // With no current frame or document, or a file of another type, the offer stays empty and the
  // user types the name.
  if (Frame* current = instance_.frame())
    if (auto document = instance_.editor().currentDocument(*current)) {
      std::filesystem::path file(document->name());
      // The command takes the name without directory or extension: "lib/sort.tq" offers "sort",
      // and ".TQ" is accepted too.
      if (text::equalIgnoreCase(file.extension().string(), ".tq")) offered = file.stem().string();
    }
  if (auto name = askMacroName("Step through which macro?", offered)) instance_.run("STEP MACRO " + *name);
}
