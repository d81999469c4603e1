#include "editor/keys/key_table.hh"

#include <array>
#include <utility>

namespace {

// Keys whose own function is bound as an action, so that the recorder writes
// the action into the macro: the counter must step in every run of the saved
// macro, not only in playback.
constexpr std::array<std::pair<std::int32_t, const char*>, 1> kDefaultActions = {{{332, "COUNTER"}}};

}  // namespace

KeyTable::KeyTable() {
  for (auto [code, action] : kDefaultActions) bindAction(Key(code), action);
}

void KeyTable::reset(Key key) {
  bindings_.erase(key.code());
  for (auto [code, action] : kDefaultActions)
    if (code == key.code()) bindAction(key, action);
}

const KeyBinding& KeyTable::binding(Key key) const {
  static const KeyBinding kOwn;
  auto it = bindings_.find(key.code());
  return it == bindings_.end() ? kOwn : it->second;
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
      return "=" + bound.target.name();
    case KeyBinding::Kind::own:
      break;
  }
  return key.defaultBindingText();
}

std::string KeyTable::actionText(Key key) const {
  const KeyBinding& bound = binding(key);
  return bound.kind == KeyBinding::Kind::action ? bound.action : std::string();
}
