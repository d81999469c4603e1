/*
 * Turns the rows of keyTable() into text for the user, walking the table again on each call.
 * terminalKeys() filters it for terminalKeyName() and terminalKeyHelp(); describeAction() and
 * keyHints() read the table directly.
 */
#include "editor/terminal/terminal_help.hh"

#include <algorithm>

namespace {

// Text at or over the width is not cut and still gets one space, so columns never touch: with 13,
// "F9" fills 14 characters.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text + " ";
}

}  // namespace

std::vector<TerminalKey> terminalKeys() {
  std::vector<TerminalKey> keys;
  for (const KeyRow& row : keyTable()) {
    std::string name = row.arrives.userName();
    if (!name.empty() && (row.action || Key(row.key).name() != name)) keys.push_back({name, row.input(), row.says});
  }
  return keys;
}

std::string terminalKeyName(Key key) {
  for (const TerminalKey& known : terminalKeys())
    if (known.input.kind == Input::Kind::key && known.input.key.code() == key.code()) return known.name;
  return key.name();
}

std::string describeAction(UiAction action) {
  for (const KeyRow& row : keyTable())
    if (row.action && row.action == action) return std::string(row.says);
  return {};
}

std::vector<std::string> terminalKeyHelp() {
  std::vector<std::string> lines = {"Keys of the terminal"};
  for (const TerminalKey& key : terminalKeys()) {
    // An action shows its own words; an editor key shows its description, or "sends" and its name
    // when that is empty.
    std::string what = key.input.kind == Input::Kind::action ? std::string(key.says)
                       : key.input.key.description().empty() ? "sends " + key.input.key.name()
                                                             : key.input.key.description();
    lines.push_back("  " + padded(key.name, 13) + what);
  }
  return lines;
}

std::vector<std::string> keyHints() {
  std::vector<const KeyRow*> hinted;
  for (const KeyRow& row : keyTable())
    if (row.hintRank > 0) hinted.push_back(&row);
  // Stable, so rows of equal rank keep the table's order.
  std::ranges::stable_sort(hinted, {}, &KeyRow::hintRank);
  std::vector<std::string> hints;
  for (const KeyRow* row : hinted) hints.emplace_back(row->hint);
  return hints;
}
