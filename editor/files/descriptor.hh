// Descriptor: an open file descriptor, closed when it goes (or moved on);
// and writeAll, which writes every byte to one.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

class Descriptor {
public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, so that a failing close (a full disk on some file systems) is seen.
  bool close() {
    int status = ::close(fd_);
    fd_ = -1;
    return status == 0;
  }

private:
  int fd_;
};

// Writes the whole of `data`, going on after a short write or a signal: at
// the descriptor's position (a pipe, a fresh file), or from `offset` on.
// False with errno set when a write fails.
inline bool writeAll(int fd, std::string_view data, std::optional<off_t> offset = std::nullopt) {
  while (!data.empty()) {
    ssize_t written = offset ? ::pwrite(fd, data.data(), data.size(), *offset) : ::write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(written));
    if (offset) *offset += written;
  }
  return true;
}
