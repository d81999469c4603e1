#include "editor/terminal/recorder_menu.hh"

#include <filesystem>

#include "editor/core/editor.hh"
#include "editor/terminal/line_prompt.hh"
#include "editor/terminal/matching_lines.hh"
#include "editor/terminal/messages.hh"
#include "editor/terminal/questions.hh"
#include "editor/terminal/stop_key.hh"
#include "editor/text/strings.hh"

namespace {

constexpr char kRecorderKeys[MenuItems::kCount] = {'s', 'h', 'p', 'c', 'r', 'e'};
constexpr std::size_t kStartItem = 0;
constexpr std::size_t kHaltItem = 1;
constexpr std::size_t kPlayItem = 2;
constexpr std::size_t kRenameItem = 4;
constexpr std::size_t kEraseItem = 5;

// Rename asks for the new name first, erase whether to erase.
std::string recorderLabel(std::size_t item) {
  return std::string(MenuItems::kLabels[item]) + (item == kRenameItem || item == kEraseItem ? "..." : "");
}

}  // namespace

Menu RecorderMenu::menu() {
  Menu recorder{std::string(kMenuTitles[kRecorderMenu]), {}};
  Frame* current = instance_.frame();
  for (std::size_t i = 0; i < MenuItems::kCount; ++i) {
    bool active = current && current->focusedView().menu.active(i);
    recorder.entries.push_back({recorderLabel(i), i == kPlayItem ? "F12" : "", kRecorderKeys[i], active,
                                [this, i, active] { select(i, active); }});
    // The editor's own items sit beside the recorder's Start and Play back and follow their state.
    if (i == kStartItem)
      recorder.entries.push_back({std::string(MenuItems::kRecordIntoLabel), "", 'i', active, [this] { recordInto(); }});
    if (i != kPlayItem) continue;
    recorder.entries.push_back(
        {std::string(MenuItems::kPlayTimesLabel), "", 'n', active, [this] { playBackTimes(false); }});
    recorder.entries.push_back({std::string(MenuItems::kPlayBlockLabel), "", 'b', active,
                                [this] { instance_.run("REPEAT BLOCK RECORD /p"); }});
    recorder.entries.push_back({std::string(MenuItems::kPlayMatchingLabel), "", 'm', active, [this] {
                                  runOnMatchingLines(prompt_, message_, instance_, "RECORD /p", "Play back");
                                }});
    recorder.entries.push_back({"Step through playback", "", 't', active, [this] { instance_.run("STEP PLAYBACK"); }});
    recorder.entries.push_back(
        {std::string(MenuItems::kPlayTimesAskingLabel), "", 'u', active, [this] { playBackTimes(true); }});
    recorder.entries.push_back({std::string(MenuItems::kPlayBlockAskingLabel), "", 'o', active,
                                [this] { instance_.run("REPEAT BLOCK ASK RECORD /p"); }});
    recorder.entries.push_back(
        {std::string(MenuItems::kPlayMatchingAskingLabel), "", 'g', active,
         [this] { runOnMatchingLines(prompt_, message_, instance_, "ASK RECORD /p", "Play back, asking at each,"); }});
    // The recorder asks which, and says when there is none.
    recorder.entries.push_back({std::string(MenuItems::kPlayEarlierLabel), "Alt-1", 'l', started(),
                                [this] { instance_.run(std::string(MenuItems::kPlayEarlierCommand)); }});
    struct RingItem {
      std::string_view label, shortcut, command;
      char letter;
    };
    for (const RingItem& item : {RingItem{MenuItems::kCycleLabel, "Alt-2", MenuItems::kCycleCommand, 'y'},
                                 RingItem{MenuItems::kSwapLabel, "", MenuItems::kSwapCommand, 'w'},
                                 RingItem{MenuItems::kNameRecordingLabel, "", MenuItems::kNameRecordingCommand, 'a'},
                                 RingItem{MenuItems::kBindRecordingLabel, "", MenuItems::kBindRecordingCommand, 'k'}})
      recorder.entries.push_back({std::string(item.label), std::string(item.shortcut), item.letter, started(),
                                  [this, command = item.command] { instance_.run(std::string(command)); }});
  }
  return recorder;
}

void RecorderMenu::select(std::size_t item, bool active) {
  // However the item was reached (a quick Escape and letter read as Alt
  // with it among them), erasing asks first.
  if (item == kEraseItem && active && !confirmErase()) return;
  auto namesBefore = documentNames();
  if (Frame* now = instance_.frame()) instance_.editor().selectMenu(*now, item);
  if (item == kRenameItem) showRenamedMacro(namesBefore);
  if (item == kEraseItem && active) sayErased();
}

// The erase answers nothing itself; the recorder's failure, if any, says more.
void RecorderMenu::sayErased() {
  message_.collect(instance_.editor());
  if (message_.empty()) message_.show("Erased the macro's recorded lines; its header line stays");
}

bool RecorderMenu::started() const {
  Frame* current = instance_.frame();
  return current && current->focusedView().menu.active(kRenameItem);  // Rename is active once one was started
}

bool RecorderMenu::recording() const {
  Frame* current = instance_.frame();
  return current && current->focusedView().menu.active(kHaltItem);  // Halt is active only while recording
}

RecorderMenu::Before RecorderMenu::before() const {
  Before before{recording(), {}};
  for (const auto& document : instance_.editor().documents())
    if (document->readOnly()) before.readOnly.insert(document->number());
  return before;
}

// A recording that starts (or continues) makes its macro document
// read-only: the one that just became so is where the macro goes. The
// recorder's own messages, a failure to open it among them, come first.
void RecorderMenu::sayWhereTheMacroGoes(const Before& before) {
  if (before.recording || !recording()) return;
  message_.collect(instance_.editor());
  if (!message_.empty()) return;
  for (const auto& document : instance_.editor().documents()) {
    if (!document->readOnly() || before.readOnly.count(document->number()) || document->name().empty()) continue;
    std::error_code ignored;
    std::string where = std::filesystem::absolute(document->name(), ignored).lexically_normal().string();
    message_.show("Recording into " + where + " (not saved until you save it)");
    return;
  }
}

std::map<int, std::string> RecorderMenu::documentNames() const {
  std::map<int, std::string> names;
  for (const auto& document : instance_.editor().documents()) names[document->number()] = document->name();
  return names;
}

void RecorderMenu::showRenamedMacro(const std::map<int, std::string>& namesBefore) {
  message_.collect(instance_.editor());
  if (!message_.empty()) return;  // the recorder's failure says more
  for (const auto& document : instance_.editor().documents()) {
    auto before = namesBefore.find(document->number());
    if (before == namesBefore.end() || before->second == document->name()) continue;
    if (recording()) {
      message_.show("The macro is now " + document->name() + " (saved when you save it: halt, Ctrl-N to it, F2)");
      return;
    }
    instance_.run("GODOC DOCNUM " + std::to_string(document->number()));
    message_.show("The macro is now " + document->name() + ": F2 saves it");
    return;
  }
}

bool RecorderMenu::confirmErase() {
  StopKey::Pause asking(stopKey_);
  message_.show("Erase every recorded line of the macro (its header stays)? Y: erase, any other key: keep them");
  bool erase = OneKeyPrompt::letter(oneKey_.ask()) == 'y';
  message_.show(erase ? "" : "nothing was erased");
  return erase;
}

// RECORD /s NAME: a macro with lines already asks, as any start over an earlier recording does.
void RecorderMenu::recordInto() {
  auto answer = prompt_.ask(
      "Record into which macro? (a name; one that has lines already: you are asked what to do "
      "with them)",
      "", 256);
  if (!answer || text::trim(*answer).empty()) return;
  instance_.run("RECORD /s " + std::string(text::trim(*answer)));
}

// A count or "*" for RECORD /p; the command says what is wrong with anything else.
void RecorderMenu::playBackTimes(bool asking) {
  auto answer = prompt_.ask(std::string("Play back how many times") + (asking ? ", asking after each" : "") +
                                "? (a number, or * to the end of the document)",
                            "", 12);
  if (!answer || text::trim(*answer).empty()) return;
  const std::string count(text::trim(*answer));
  instance_.run(asking ? "REPEAT " + count + " ASK RECORD /p" : "RECORD /p " + count);
}
