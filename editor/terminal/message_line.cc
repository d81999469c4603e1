#include "editor/terminal/message_line.hh"

#include "editor/core/editor.hh"

void MessageLine::collect(Editor& editor) {
  for (std::string& text : editor.takeMessages()) text_ = std::move(text);
}

void MessageLine::showProgress(const std::string& text) { text_ = progress_ = text; }

void MessageLine::endRun() {
  if (!progress_.empty() && text_ == progress_) text_.clear();
  progress_.clear();
}

// Progress reports come many a second; only the rest is kept.
void MessageLine::noteShown() {
  if (text_ != progress_) log_.add(text_);
}
