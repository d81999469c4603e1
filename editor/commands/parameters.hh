// The editor parameters an instance answers for ("DOCNUM", "key.097", ...)
// and the ones SET can change: one row per parameter, or per family of them
// ("action.NNN"), with how it reads and, where SET can change it, how it is
// set and the rule a macro nobody trusted is judged by. The host's calls
// (TARQValue, EditQueryParameter, the recorder's SET) and the SET command
// use the same rows. Names compare without regard to case.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands/command_confinement.hh"
#include "editor/commands/required_function.hh"

class Document;
class Editor;
class Frame;

// One reading or setting of a parameter.
struct ParameterRequest {
  Editor& editor;
  Frame& frame;
  std::string_view name;    // as given
  std::string_view member;  // a family's member, as given: "097" of "key.097"
  std::string_view value;   // what SET gives

  // The name in upper case, as SET's messages show it.
  std::string key() const;
  std::shared_ptr<Document> document() const;
  // Shows "SET KEY: text" and gives `code`.
  int fail(int code, const std::string& text) const;
};

using ParameterQuery = std::optional<std::string>(const ParameterRequest& request);
using ParameterAssign = int(const ParameterRequest& request);

struct ParameterSetting {
  Required<ParameterAssign> assign;
  Required<ConfinementRule> rule;  // asked with the value before it is set
};

struct ParameterRow {
  std::string_view name;  // upper case; a family's ends in its "." ("ACTION.")
  Required<ParameterQuery> query;
  std::optional<ParameterSetting> set = std::nullopt;  // none: SET cannot change it
};

const std::vector<ParameterRow>& parameterRows();

// The value, or nullopt for a name the editor does not know.
std::optional<std::string> queryParameter(Editor& editor, Frame& frame, std::string_view name);
// Sets a parameter; a result code as for commands.
int assignParameter(Editor& editor, Frame& frame, std::string_view name, std::string_view value);
