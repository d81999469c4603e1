#include "editor/keys/key_table.hh"

#include "editor/text/strings.hh"

namespace {

// Keys without a primitive of their own run a command line, and are bound
// to it by default: they report it as their action, so a recording writes
// the command and the macro does what the key did. Paging keeps its own
// function: how far it goes depends on the window, which a macro cannot know.
const std::map<std::int32_t, KeyBinding>& defaultBindings() {
  static const std::map<std::int32_t, KeyBinding> table = [] {
    std::map<std::int32_t, KeyBinding> bindings;
    for (Key key : Key::specialKeys()) {
      if (!key.primitive().empty() || key.code() == keycode::pageUp || key.code() == keycode::pageDown) continue;
      bindings[key.code()] = {KeyBinding::Kind::action, key.defaultCommand(), {}};
    }
    return bindings;
  }();
  return table;
}

}  // namespace

const KeyBinding& KeyTable::binding(Key key) const {
  static const KeyBinding kOwn;
  auto it = bindings_.find(key.code());
  if (it != bindings_.end()) return it->second;
  // Typed characters (most keys) lie outside the special keys' codes: no lookup.
  const auto& standard = defaultBindings();
  if (standard.empty() || key.code() < standard.begin()->first || key.code() > standard.rbegin()->first) return kOwn;
  auto found = standard.find(key.code());
  return found == standard.end() ? kOwn : found->second;
}

void KeyTable::bindToKey(Key key, Key target) {
  if (key == target)
    reset(key);
  else
    bindings_[key.code()] = {KeyBinding::Kind::otherKey, {}, target};
}

std::string KeyTable::keyText(Key key) const {
  if (key.isCharacter()) return key.characterText();
  const KeyBinding& bound = binding(key);
  switch (bound.kind) {
    case KeyBinding::Kind::action:
      return bound.action;
    case KeyBinding::Kind::otherKey:
      return text::concat({"=", bound.target.name()});
    case KeyBinding::Kind::own:
      break;
  }
  return key.defaultBindingText();
}

std::string KeyTable::actionText(Key key) const {
  const KeyBinding& bound = binding(key);
  return bound.kind == KeyBinding::Kind::action ? bound.action : std::string();
}
