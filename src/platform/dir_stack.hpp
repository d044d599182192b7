#pragma once
// The folders a depth-first walk is inside, kept on the heap instead of the call stack, so
// a tree thousands of levels deep cannot overflow it. Only a bounded number of them hold
// an open descriptor: the starting folder and the deepest ones. A folder whose descriptor
// was closed keeps the entries it had not yet handed out, and is opened again through ".."
// of its child on the way back up; it must then be the same folder (device and inode) as
// before, otherwise something moved under the walk and it gives up.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dir_reader.hpp"
#include "platform/entry.hpp"
#include "platform/fd.hpp"

namespace platform {

class DirStack {
 public:
  static constexpr std::size_t kDefaultOpenLimit = 32;

  // `openLimit` (at least 2) bounds the descriptors the stack holds at any time.
  explicit DirStack(std::size_t openLimit = kDefaultOpenLimit);
  ~DirStack();
  DirStack(const DirStack&) = delete;
  DirStack& operator=(const DirStack&) = delete;

  // Enters `folder`, an open folder known as `name` in the folder on top (or in the
  // caller's folder for the first one). `mark` is the caller's own note about it.
  void push(Fd folder, FolderId id, std::string name, unsigned mark = 0);

  bool empty() const;
  std::size_t depth() const;  // folders on the stack

  // The folder on top. Not to be called on an empty stack.
  int fd() const;
  unsigned& mark();
  const std::string& name() const;
  // Its next entry, or nothing when it has been read to the end.
  std::optional<DirEntry> next();

  struct Left {
    std::string name;
    unsigned mark = 0;
  };
  // Leaves the top folder, whose name and mark land in `left`. False when the folder
  // below could not be found again: the stack is then emptied and the walk is over.
  bool pop(Left& left);

 private:
  struct Frame;
  void closeOldest();

  std::size_t openLimit_;
  std::size_t firstOpen_ = 1;  // frames [1, firstOpen_) have no descriptor
  std::vector<Frame> frames_;
};

}  // namespace platform
