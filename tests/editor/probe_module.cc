// TQPROBE: a stand-in external command module for the editor's tests. Its
// command call runs one host-interface call named in the parameter string
// and reports what came back with MSG, so sessions can drive the interface
// (and its transcript and fault rules) the way the recorder does.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "host/editor_interface.hh"
#include "host/recorder_module.hh"

namespace {

void report(const std::string& text) { TarqCall("MSG", "probe: " + text); }

int command(std::uint32_t instance, const std::string& parameters) {
  IString whole(parameters);
  std::string verb = whole.firstWord().str();
  std::string rest = whole.removeFirstWord().str();
  if (verb == "cmd") {
    int result = TarqCommand(rest);
    report("cmd " + rest + " -> " + std::to_string(result));
    return result;
  }
  if (verb == "call") {
    IString call(rest);
    int result = TarqCall(call.firstWord(), call.removeFirstWord());
    report("call " + rest + " -> " + std::to_string(result));
    return result;
  }
  if (verb == "settext") {
    int result = TarqSetText(rest);
    report("settext -> " + std::to_string(result));
    return result;
  }
  if (verb == "query") {
    char buffer[kValueBufferSize];
    report(rest + "=" + EditQueryParameter(instance, 0, rest.c_str(), buffer));
    return 0;
  }
  if (verb == "value") {
    TARQValue value;
    value.query(rest);
    int result = value.set();
    report("value " + rest + "=" + value.value().str() + " set -> " + std::to_string(result));
    return result;
  }
  if (verb == "client") {
    report(EditQueryClient(instance) != 0 ? "client window found" : "no client window");
    return 0;
  }
  if (verb == "throw") throw std::runtime_error("probe failure on request");
  report("command " + parameters);
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t LScompCall(std::uint32_t instance, std::uint16_t type,
                                                                          std::int32_t, const char* parameters,
                                                                          void** slot) {
  static int slotMark = 0;
  switch (type) {
    case call_type::load:
      *slot = &slotMark;
      report("load instance " + std::to_string(instance));
      return 0;
    case call_type::unload: {
      // The closing instance still answers for itself during this call.
      char buffer[kValueBufferSize];
      report(std::string("unload instance ") + std::to_string(instance) + (*slot == &slotMark ? " slot kept" : "") +
             "; VIEWNUM=" + EditQueryParameter(instance, 0, "VIEWNUM", buffer) +
             (EditQueryClient(instance) != 0 ? "; client window found" : "; no client window"));
      return 0;
    }
    default:
      return command(instance, parameters ? parameters : "");
  }
}
