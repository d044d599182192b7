#include "platform/dir_reader.hpp"

#include <cstring>

namespace platform {

DirReader::DirReader(Fd folder) {
  if (!folder) return;
  const int fd = folder.get();
  dir_ = ::fdopendir(fd);
  if (dir_) folder.release();  // the stream owns it now and closes it in closedir
  else fallback_ = std::move(folder);
}

DirReader::~DirReader() {
  if (dir_) ::closedir(dir_);
}

int DirReader::fd() const { return dir_ ? ::dirfd(dir_) : fallback_.get(); }

std::optional<DirEntry> DirReader::next() {
  if (!dir_) return std::nullopt;
  for (;;) {
    const dirent* d = ::readdir(dir_);
    if (!d) return std::nullopt;
    const char* name = d->d_name;
    if (dotOrDotDot(name)) continue;
    return DirEntry{std::string(name, std::strlen(name)), typeOfDType(d->d_type)};
  }
}

std::vector<DirEntry> DirReader::drain() {
  std::vector<DirEntry> rest;
  while (auto entry = next()) rest.push_back(std::move(*entry));
  return rest;
}

}  // namespace platform
