// The module's one entry point: the editor's load, command and unload calls.
#include <array>
#include <string_view>

#include "entry/commands.hh"
#include "entry/module_state.hh"
#include "host/message_ids.hh"
#include "host/recorder_module.hh"
#include "recorder/key_handler.hh"

namespace {

// append runs the same command as start; the two differ only in the appendInto flag that
// commandCall sets beforehand.
enum class Option { play, inverse, halt, cont, start, erase, rename, older, cycle, swap, name, bind, append };

struct OptionEntry {
  std::string_view text;
  Option option;
};

// An option is matched by its beginning, so the longer ones that begin as
// a shorter one does ("/cycle" as "/c") come first.
constexpr std::array kFullOptions = {
    OptionEntry{"/cycle", Option::cycle},     OptionEntry{"/swap", Option::swap}, OptionEntry{"/name", Option::name},
    OptionEntry{"/bind", Option::bind},       OptionEntry{"/a", Option::append},  OptionEntry{"/p", Option::play},
    OptionEntry{"/inverse", Option::inverse}, OptionEntry{"/h", Option::halt},    OptionEntry{"/c", Option::cont},
    OptionEntry{"/s", Option::start},         OptionEntry{"/d", Option::erase},   OptionEntry{"/r", Option::rename},
    OptionEntry{"/older", Option::older},
};
// Before the first start, only what starts one (a start that appends is
// one); an option that merely begins as a start does ("/swap") is not one.
bool startsOne(Option option) {
  // inverse belongs here because, on a recorder that has not started yet, it ends in a start.
  return option == Option::inverse || option == Option::start || option == Option::append;
}

// Only the beginning has to agree, so "/P" and "/play" both match "/p". The length is tested
// first: "/sw" is too short for "/swap" and falls through to "/s", which starts a recording.
bool matches(std::string_view parameters, std::string_view option) {
  return parameters.size() >= option.size() && IString(parameters.substr(0, option.size())).isEqualIgnoreCase(option);
}

// The first match wins, so the order of the table decides. The pointer returned refers into the
// caller's array, which must outlive it.
template <std::size_t N>
const OptionEntry* findOption(const std::array<OptionEntry, N>& options, std::string_view parameters) {
  for (const OptionEntry& entry : options)
    if (matches(parameters, entry.text)) return &entry;
  return nullptr;
}

// GODOC comes first so that MSG is issued with the instance's document current. The result is 0:
// an option that is refused with a message does not count as a failed call.
int showUnrecognised(InstanceHandle instance, std::uint32_t msgId) {
  char buffer[kValueBufferSize];
  IString docnum(EditQueryParameter(instance, 0, "DOCNUM", buffer));
  TarqCall("GODOC", "DOCNUM " + docnum);
  IDynamicLinkLibrary* library = ModuleState::instance().library();
  TarqCall("MSG", messageText(library, msgId));
  return 0;
}

int runOption(Option option, TARQKeyHandler* recorder, void** slot, InstanceHandle instance, WindowHandle client,
              const IString& operand) {
  using namespace recorder_commands;
  switch (option) {
    case Option::play:
      return play(recorder, client);
    case Option::inverse:
      return inverse(slot, instance, client);
    case Option::halt:
      return halt(recorder, instance);
    case Option::cont:
      return continueRecording(recorder, instance, client);
    case Option::start:
    case Option::append:
      return start(recorder, instance, client);
    case Option::erase:
      return erase(recorder, instance);
    case Option::rename:
      return rename(recorder, instance);
    case Option::older:
      return playEarlier(recorder, client, operand);
    case Option::cycle:
      return recentRecordings(recorder, instance, RingOperation::cycle, operand);
    case Option::swap:
      return recentRecordings(recorder, instance, RingOperation::swap, operand);
    case Option::name:
      return recentRecordings(recorder, instance, RingOperation::name, operand);
    case Option::bind:
      return recentRecordings(recorder, instance, RingOperation::bind, operand);
  }
  // Reached only for a value that is none of the enumerators.
  return 1;
}

TARQKeyHandler* recorderIn(void** slot) { return slot ? static_cast<TARQKeyHandler*>(*slot) : nullptr; }

int loadCall(InstanceHandle instance, void** slot) {
  auto& state = ModuleState::instance();
  // The library is loaded before createRecorder, which hands it to the controller and the recorder
  // and takes its failure message from it.
  state.library()->loadModule();
  WindowHandle client = EditQueryClient(instance);
  // Without a slot there is nowhere to keep a recorder.
  if (!slot) return 1;
  return createRecorder(slot, instance, client, state.library());
}

// What follows the option after a blank: RECORD /s NAME records into NAME.
// Text right after the option ("/sxyz") is not read, as ever.
IString operand(std::string_view parameters, std::string_view option) {
  // The parameters must be at least as long as the option, or substr throws; a match by findOption
  // ensures this. For "/s  MY NAME " the rest is "  MY NAME ", and trimming both ends gives "MY
  // NAME" with its inner blank kept. "/start NAME" leaves "tart NAME", which does not begin with a
  // blank, so the operand is empty.
  std::string_view rest = parameters.substr(option.size());
  if (rest.empty() || rest.front() != ' ') return IString();
  const std::size_t first = rest.find_first_not_of(' ');
  if (first == std::string_view::npos) return IString();
  rest.remove_prefix(first);
  return IString(std::string(rest.substr(0, rest.find_last_not_of(' ') + 1)));
}

int commandCall(InstanceHandle instance, const char* parameters, void** slot) {
  WindowHandle client = EditQueryClient(instance);
  TARQKeyHandler* recorder = recorderIn(slot);
  if (!recorder) return 1;
  // A command that arrives during a playback is dropped silently and reported as done.
  if (recorder->playingBack) return 0;
  // Null parameters read as empty text, which matches no option and so ends in the message.
  std::string_view text = parameters ? parameters : "";
  const OptionEntry* entry = findOption(kFullOptions, text);
  // Before the first start a known option is treated like an unknown one, but the message then
  // says that there is no recording.
  if (entry && !recorder->started && !startsOne(entry->option)) entry = nullptr;
  if (!entry) return showUnrecognised(instance, recorder->started ? message::unknownOption : message::noRecording);
  const IString given = operand(text, entry->text);
  // Both fields must be set before runOption, as the operation runs inside it. Other options leave
  // recordInto alone, whereas appendInto is written each time, so an earlier "/a" does not carry
  // over to a later "/s".
  if (entry->option == Option::start || entry->option == Option::append) recorder->recordInto = given;
  recorder->appendInto = entry->option == Option::append;
  return runOption(entry->option, recorder, slot, instance, client, given);
}

int unloadCall(InstanceHandle instance, void** slot) {
  int result = 0;
  if (TARQKeyHandler* recorder = recorderIn(slot)) {
    // A running recording is halted while its controller is still open and the library still
    // loaded; only then are these two let go. The recorder object itself stays with ModuleState.
    if (recorder->recording) result = recorder_commands::halt(recorder, instance);
    if (recorder->controller) recorder->controller->closeIt();
  }
  ModuleState::instance().library()->unloadModule();
  return result;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t LScompCall(std::uint32_t instance,
                                                                          std::uint16_t callType, std::int32_t,
                                                                          const char* parameters, void** slot) {
  // Needed before the switch, because the calls below use the pointer from library() without
  // testing it for null.
  ModuleState::instance().ensureLibrary();
  switch (callType) {
    case call_type::load:
      return loadCall(instance, slot);
    case call_type::command:
      return commandCall(instance, parameters, slot);
    case call_type::unload:
      return unloadCall(instance, slot);
    default:
      return 1;
  }
}

// The module's entry matches the type the editor calls it through.
static_assert(std::is_same_v<decltype(&LScompCall), LScompCallFunction>);
