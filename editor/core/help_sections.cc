/*
 * Replaces the section with the same title in place, or appends a new one, so sections keep the
 * order their titles first came in.
 */
#include "editor/core/help_sections.hh"

#include <utility>

void HelpSections::set(Section lines) {
  if (lines.empty()) return;
  for (Section& section : sections_)
    if (section.front() == lines.front()) {
      section = std::move(lines);
      return;
    }
  sections_.push_back(std::move(lines));
}
