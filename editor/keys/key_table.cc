#include "editor/keys/key_table.hh"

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
