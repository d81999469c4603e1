// HelpSections: what a front end adds to the help (its own keys, its
// menus), held by the editor for HELP to show after the commands. Each
// section is lines, the first its title; setting a title again replaces
// that section, so a front end started twice does not repeat itself.
#pragma once

#include <string>
#include <vector>

class HelpSections {
public:
  using Section = std::vector<std::string>;
  void set(Section lines);
  // The width of the front end's window: HELP wraps its lines to it
  // (0: it does not wrap them).
  void setWidth(std::size_t width) { width_ = width; }
  std::size_t width() const { return width_; }
  std::vector<Section>::const_iterator begin() const { return sections_.begin(); }
  std::vector<Section>::const_iterator end() const { return sections_.end(); }

private:
  std::vector<Section> sections_;
  std::size_t width_ = 0;
};
