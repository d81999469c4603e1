// The editor parameters an instance answers for ("DOCNUM", "key.097", ...)
// and the ones SET can change: one row per parameter, or per family of them
// ("action.NNN"), with what it holds, the values it takes and its default,
// how it reads and, where SET can change it, how it is set and the rule a
// macro nobody trusted is judged by. The host's calls (TARQValue,
// EditQueryParameter, the recorder's SET), the SET command and HELP use the
// same rows. Names compare without regard to case.
#pragma once

#include <memory>
#include <optional>
#include <span>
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
  std::string_view name;                          // as given
  std::string_view member;                        // a family's member, as given: "097" of "key.097"
  std::string_view value;                         // what SET gives
  std::span<const std::string_view> values = {};  // the row's values

  // The name in upper case, as SET's messages show it.
  std::string key() const;
  std::shared_ptr<Document> document() const;
  // Shows "SET KEY: text" and gives `code`.
  int fail(int code, const std::string& text) const;
  // The value given, in upper case, when it is one of the row's values.
  std::optional<std::string> choice() const;
  // Shows "SET KEY: expected A, B or C" (the row's values) and gives result::malformed.
  int failChoice() const;
};

using ParameterQuery = std::optional<std::string>(const ParameterRequest& request);
using ParameterAssign = int(const ParameterRequest& request);

struct ParameterSetting {
  Required<ParameterAssign> assign;
  Required<ConfinementRule> rule;  // asked with the value before it is set
  std::string_view takes = {};     // what SET takes where the row lists no values ("text"), for HELP
};

// Written with designated initializers; what a row leaves out is empty
// (all but `name`, `what` and `query` may be).
struct ParameterRow {
  std::string_view name;         // upper case; a family's ends in its "." ("ACTION.")
  std::string_view member = {};  // a family's member as HELP writes it ("NNN" of ACTION.NNN)
  std::string_view what;         // what it holds, one line in the user's words (HELP)
  Required<ParameterQuery> query;
  // Every value it reads and SET takes, where they are a fixed few; the
  // assignment accepts these only (any case) and names them when refusing.
  std::vector<std::string_view> values = {};
  std::string byDefault = {};                          // what it reads before anything sets it; empty: no one value
  std::optional<ParameterSetting> set = std::nullopt;  // none: SET cannot change it

  // "ACTION.NNN", "RING": the name as HELP shows it.
  std::string shownName() const;
};

const std::vector<ParameterRow>& parameterRows();

// The value, or nullopt for a name the editor does not know.
std::optional<std::string> queryParameter(Editor& editor, Frame& frame, std::string_view name);
// Sets a parameter; a result code as for commands.
int assignParameter(Editor& editor, Frame& frame, std::string_view name, std::string_view value);
