// The recorder's message texts, by number. Texts that the recorder puts
// into files or commands (4610, 4611, 4642) are part of the macro format.
#include <cstdint>

#include "host/message_module.hh"

namespace {

struct Message {
  std::uint32_t number;
  const char* text;
};

constexpr Message kMessages[] = {
    {4608, "Rename macro file"},
    {4609, "New name of the macro file:"},
    {4610, "/* Keystroke macro recorded by tarq */"},
    {4611, "/record"},
    {4624, "REC "},
    {4625, "The editor refused the new macro file name"},
    {4627, "The macro document could not be made current"},
    {4628, "Writing to the macro document failed"},
    {4629, "The macro file could not be opened"},
    {4630, "Renaming the macro file failed"},
    {4631, "Nothing has been recorded to play back"},
    {4632, "Recorder out of memory: the recorder or a keystroke could not be kept"},
    {4633, "Earlier recording found"},
    {4634, "E: erase it, K: keep it under another name, Escape: cancel the start"},
    {4635, "The earlier recording was erased; recording into "},
    {4636, "The earlier recording was kept as "},
    {4637, "Recording not started; the earlier recording stays in "},
    {4640, "The macro document has been closed"},
    {4641, "No recording is running: start one first (Start recording in the Recorder menu, or RECORD /s)"},
    {4642, "key without recordable function: "},
    {4643, "Unknown recorder option; use /s /h /c /p /r /d or /inverse"},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* tarqMessageText(std::uint32_t number) {
  for (const Message& message : kMessages)
    if (message.number == number) return message.text;
  return nullptr;
}
