#pragma once
// Text written now and read back once, in pieces, later: the lines of a report whose
// first line (a total) is known only at its end. It lies in a file that has no name in
// the temporary folder, so that what the report holds stays on disk and not in this
// process; where no such file can be made, in memory.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace app {

class Spool {
 public:
  Spool();
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  void write(std::string_view text);
  // How much was written so far: a place to copy from later.
  std::uint64_t size() const { return size_; }
  // Writes out to `out` what lies between the places `from` and `to`.
  void copyTo(std::ostream& out, std::uint64_t from, std::uint64_t to);

 private:
  // Moves what is pending into the file while it takes it.
  void flush();

  int fd_ = -1;               // the file, or -1: all of it in pending_
  bool fileTakesMore_ = true;  // false once a write to it failed (the disk full)
  std::uint64_t inFile_ = 0;  // the text's first bytes, in the file; the rest in pending_
  std::string pending_;
  std::uint64_t size_ = 0;
};

}  // namespace app
