// A stand-in editor for the recorder's unit tests: it logs every call that
// crosses the host interface, answers parameters from a table and command
// results from a rule, and keeps nothing else. Behaviour against the real
// editor is covered by the session cases.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/editor_interface.hh"
#include "host/instrumentation.hh"
#include "host/message_module.hh"
#include "host/resource_library.hh"
#include "host/window_services.hh"

class ScriptedEditor : public host::EditorServices {
public:
  ScriptedEditor() { host::attachEditor(this); }
  ~ScriptedEditor() override {
    host::detachEditor(this);
    host::faults().clear();
  }

  int command(std::string_view line) override {
    log.push_back("command " + std::string(line));
    return result ? result(std::string(line)) : 0;
  }
  int call(std::string_view command, std::string_view parameter) override {
    std::string line = std::string(command) + " " + std::string(parameter);
    log.push_back("call " + line);
    return result ? result(line) : 0;
  }
  int setText(std::string_view text) override {
    log.push_back("settext " + std::string(text));
    return 0;
  }
  WindowHandle clientWindow(InstanceHandle) override { return client ? client->handle() : 0; }
  std::optional<std::string> parameter(InstanceHandle, std::string_view name) override {
    log.push_back("query " + std::string(name));
    auto it = parameters.find(std::string(name));
    return it == parameters.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  int setParameter(std::string_view name, std::string_view value) override {
    log.push_back("set " + std::string(name) + " " + std::string(value));
    parameters[std::string(name)] = std::string(value);
    return 0;
  }

  // Log entries that begin with `prefix`, in order.
  std::vector<std::string> entries(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& entry : log)
      if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
    return found;
  }

  // The macro writer's writes (INSERT, MULT and PRIMITIVE calls), in order.
  std::vector<std::string> writes() const {
    std::vector<std::string> found;
    for (const auto& entry : log)
      for (const char* kind : {"call INSERT ", "call MULT ", "call PRIMITIVE "})
        if (entry.rfind(kind, 0) == 0) found.push_back(entry);
    return found;
  }

  std::vector<std::string> log;
  std::map<std::string, std::string> parameters;
  std::function<int(const std::string&)> result;
  std::unique_ptr<IWindow> client = IWindow::create([this](const IEvent& event) {
    delivered.push_back(event);
    return true;
  });
  std::vector<IEvent> delivered;
};

// The real message module, loaded for the test's lifetime.
struct LoadedMessages {
  LoadedMessages() { library.loadModule(); }
  ~LoadedMessages() { library.unloadModule(); }
  std::string text(std::uint32_t number) const { return library.messageText(number).str(); }
  IDynamicLinkLibrary library{kMessageModuleName};
};
