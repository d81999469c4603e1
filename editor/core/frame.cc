#include "editor/core/frame.hh"

Frame::Frame(InstanceHandle handle, IWindow::Procedure procedure)
    : handle_(handle), window_(IWindow::create(std::move(procedure))) {
  focus(addView(0).number);
}

View* Frame::view(int number) {
  for (View& view : views_)
    if (view.number == number) return &view;
  return nullptr;
}

View& Frame::addView(int document) {
  views_.push_back(View{nextView_++, document, {}, {}});
  return views_.back();
}

void Frame::focus(int viewNumber) {
  focused_ = viewNumber;
  setCurrentView(viewNumber);
}

void Frame::setCurrentView(int viewNumber) {
  currentView_ = viewNumber;
  // The number must belong to an existing view, as the result is dereferenced at once.
  currentDocument_ = view(viewNumber)->document;
}

View* Frame::viewShowing(int document) {
  if (focusedView().document == document) return &focusedView();
  for (View& view : views_)
    if (view.document == document) return &view;
  return nullptr;
}

void Frame::giveBackUserContext() {
  if (!moduleMovedContext_) return;
  moduleMovedContext_ = false;
  focus(focused_);
}
