// KeyTable: what each key of an editor instance does. A key does its own
// function unless it is bound to an action text (a command line) or to the
// primitive of another key. Keys whose function is a command line (function
// keys, word, line and block keys) start bound to it; reset goes back there.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "editor/keys/key.hh"

struct KeyBinding {
  enum class Kind { own, action, otherKey };
  Kind kind = Kind::own;
  std::string action;  // for Kind::action
  Key target;          // for Kind::otherKey

  friend bool operator==(const KeyBinding&, const KeyBinding&) = default;
};

class KeyTable {
public:
  const KeyBinding& binding(Key key) const;
  void bindAction(Key key, std::string action) {
    bindings_[key.code()] = {KeyBinding::Kind::action, std::move(action), {}};
  }
  // Binding a key to its own primitive restores its own function.
  void bindToKey(Key key, Key target);
  void reset(Key key) { bindings_.erase(key.code()); }

  // The "key.NNN" text: the character for character keys, else the binding text.
  std::string keyText(Key key) const;
  // The "action.NNN" text: the action bound to the key, or empty.
  std::string actionText(Key key) const;

private:
  std::map<std::int32_t, KeyBinding> bindings_;
};
