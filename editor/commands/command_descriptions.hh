// CommandDescriptions: what each command does and the forms it takes, in
// the user's words, for the help document. Kept beside the command table,
// keyed by name; a test checks that every command has its entry.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

struct CommandDescription {
  std::string_view name;
  std::vector<std::string_view> forms;  // how to write it
  std::string_view what;                // one line
};

const std::vector<CommandDescription>& commandDescriptions();
std::optional<CommandDescription> describeCommand(std::string_view name);
