// Fuzzes the recorder module's entry function inside the real editor:
// arbitrary sequences of load, command and unload calls (arbitrary call
// types, instance numbers, parameter bytes, null parameters and null slots),
// interleaved with keystrokes, menu commands and record notices, on one and
// on two editor instances. The sanitizers and the editor's own checks are
// the oracle: no crash, no leak, no undefined behaviour.
#include <cstdint>
#include <string>

#include "editor/core/editor.hh"
#include "host/module_loader.hh"
#include "host/recorder_module.hh"
#include "host/window_services.hh"
#include "tests/fuzz/fuzz_support.hh"

namespace {

constexpr int kMaxActions = 96;
// Each load call makes a recorder that lives as long as the module; a cap
// on new instances keeps a long run's memory flat.
constexpr int kMaxInstances = 6;

LScompCallFunction entry() {
  static host::ModuleHandle module = host::ModuleHandle::load(kRecorderModuleName);
  static auto function = reinterpret_cast<LScompCallFunction>(module.symbol(kEntrySymbol));
  return function;
}

std::uint16_t callType(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return data.ConsumeIntegralInRange<std::uint16_t>(0, 5);
    case 1:
      return 65535;
    default:
      return data.ConsumeIntegral<std::uint16_t>();
  }
}

// One call of the entry function as the editor would make it for the
// selected instance, or with a null parameter string or null slot.
void rawCall(Editor& editor, FuzzedDataProvider& data) {
  Frame* frame = editor.current();
  if (!frame) return;
  std::uint16_t type = callType(data);
  std::string parameter = fuzz::recorderParameter(data);
  bool nullParameter = data.ConsumeIntegralInRange(0, 7) == 0;
  bool nullSlot = data.ConsumeIntegralInRange(0, 7) == 0;
  auto reserved = data.ConsumeIntegral<std::int32_t>();
  try {
    entry()(frame->handle(), type, reserved, nullParameter ? nullptr : parameter.c_str(),
            nullSlot ? nullptr : frame->moduleSlot());
  } catch (const std::exception&) {
    // The editor shows a module's exception as a message; so does this.
  }
}

// A record notice with any codes, as a buggy or future editor might send.
void recordNotice(Editor& editor, FuzzedDataProvider& data) {
  Frame* frame = editor.current();
  if (!frame) return;
  RecordNotice notice{data.ConsumeIntegral<std::int32_t>(), 0};
  notice.secondCode = data.ConsumeBool() ? notice.keyCode : data.ConsumeIntegralInRange(0, 700);
  if (data.ConsumeBool()) notice.keyCode = data.ConsumeIntegralInRange(0, 700);
  bool nullNotice = data.ConsumeIntegralInRange(0, 7) == 0;
  IWindow* window = IWindow::findWindow(frame->windowHandle());
  IEvent event(frame->windowHandle(), event_id::record, nullNotice ? 0 : reinterpret_cast<EventParameter>(&notice));
  if (window) window->deliver(event);
}

void switchInstance(Editor& editor, FuzzedDataProvider& data, int& created) {
  auto handle = static_cast<InstanceHandle>(data.ConsumeIntegralInRange(1, 2));
  if (!editor.findInstance(handle)) {
    if (created >= kMaxInstances) return;
    ++created;
  }
  fuzz::runScriptLine(editor, "instance " + std::to_string(handle));
  fuzz::runScriptLine(editor, "open home.txt");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  fuzz::InputEditor input;
  Editor& editor = input.editor();
  int created = 1;
  fuzz::runScriptLine(editor, "open home.txt");
  for (int action = 0; action < kMaxActions && data.remaining_bytes() > 0; ++action) {
    switch (data.ConsumeIntegralInRange(0, 9)) {
      case 0:
        rawCall(editor, data);
        break;
      case 1:
        recordNotice(editor, data);
        break;
      case 2:
        switchInstance(editor, data, created);
        break;
      case 3:
        if (editor.current()) fuzz::runScriptLine(editor, "close");
        break;
      default:
        fuzz::runScriptLine(editor, fuzz::userLine(data));
        break;
    }
  }
  return 0;
}
