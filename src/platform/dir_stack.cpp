#include "platform/dir_stack.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace platform {

struct DirStack::Frame {
  std::unique_ptr<DirReader> reader;  // while it streams its own entries
  Fd reopened;                        // after it came back through ".."
  std::vector<DirEntry> pending;      // what it had not handed out when it was closed
  std::size_t nextPending = 0;
  FolderId id;
  std::string name;
  unsigned mark = 0;

  int fd() const { return reader ? reader->fd() : reopened.get(); }
};

DirStack::DirStack(std::size_t openLimit) : openLimit_(std::max<std::size_t>(openLimit, 2)) {}

DirStack::~DirStack() = default;

void DirStack::push(Fd folder, FolderId id, std::string name, unsigned mark) {
  Frame frame;
  frame.reader = std::make_unique<DirReader>(std::move(folder));
  frame.id = id;
  frame.name = std::move(name);
  frame.mark = mark;
  frames_.push_back(std::move(frame));
  if (1 + (frames_.size() - firstOpen_) > openLimit_) closeOldest();
}

void DirStack::closeOldest() {
  Frame& frame = frames_[firstOpen_];
  frame.pending = frame.reader->drain();
  frame.nextPending = 0;
  frame.reader.reset();
  ++firstOpen_;
}

bool DirStack::empty() const { return frames_.empty(); }
std::size_t DirStack::depth() const { return frames_.size(); }

int DirStack::fd() const { return frames_.back().fd(); }
unsigned& DirStack::mark() { return frames_.back().mark; }
const std::string& DirStack::name() const { return frames_.back().name; }

std::optional<DirEntry> DirStack::next() {
  Frame& frame = frames_.back();
  if (frame.reader) return frame.reader->next();
  if (frame.nextPending < frame.pending.size()) return std::move(frame.pending[frame.nextPending++]);
  return std::nullopt;
}

bool DirStack::pop(Left& left) {
  Frame child = std::move(frames_.back());
  frames_.pop_back();
  left.name = std::move(child.name);
  left.mark = child.mark;
  if (frames_.empty()) {
    firstOpen_ = 1;
    return true;
  }
  const std::size_t top = frames_.size() - 1;
  if (top == 0 || top >= firstOpen_) return true;
  // The parent's descriptor was given up on the way down; the child still knows its way.
  Fd parent(::openat(child.fd(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat st;
  if (parent && ::fstat(parent.get(), &st) == 0 && idOf(st) == frames_[top].id) {
    frames_[top].reopened = std::move(parent);
    firstOpen_ = top;
    return true;
  }
  frames_.clear();
  firstOpen_ = 1;
  return false;
}

}  // namespace platform
