// DepthGuard: halts the interpreter on this thread the moment its stack
// first reaches a mark, at the same depth whatever the machine's load. The
// SIGSEGV handler of the editor (editor/signals/signals.hh lists them all).
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace editor {

// Pages of the stack at the mark are made inaccessible; the first touch
// faults, and the fault handler opens them again and calls `halt`, which
// asks the interpreter to halt at its next clause. The thread goes on past
// the mark by what it needs until then, so the stack must reach well
// beyond the guard.
class DepthGuard {
public:
  // Takes the faults in the guards while it lives; every other fault goes
  // on to the handler there was before (or the default action). One must
  // live while a guard may be touched (while its thread runs the
  // interpreter); they may nest and overlap.
  class FaultHandler {
  public:
    FaultHandler();
    ~FaultHandler();
    FaultHandler(const FaultHandler&) = delete;
    FaultHandler& operator=(const FaultHandler&) = delete;
  };

  // Guards `size` bytes from `begin`, page aligned, of the calling thread's
  // stack; `tripped` is set when they are touched and must outlive this,
  // and `halt` (safe in a signal handler) is called then. Arms nothing when
  // the thread cannot get a stack for the handler.
  DepthGuard(void* begin, std::size_t size, std::atomic<bool>& tripped, void (*halt)());
  ~DepthGuard();
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

  bool armed() const { return armed_; }

  // Moves the calling thread's guard, if armed and not yet touched, `size`
  // bytes (page aligned) deeper while it lives: room for what a nested run
  // itself takes, so that it does not count as depth.
  class Allowance {
  public:
    explicit Allowance(std::size_t size);
    ~Allowance();
    Allowance(const Allowance&) = delete;
    Allowance& operator=(const Allowance&) = delete;

  private:
    std::size_t moved_ = 0;
  };

private:
  bool armed_ = false;
  // The handler cannot run on the stack that faulted: it is at the guard.
  std::unique_ptr<std::byte[]> signalStack_;
};

}  // namespace editor
