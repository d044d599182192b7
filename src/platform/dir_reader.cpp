#include "platform/dir_reader.hpp"

#include <fcntl.h>

#include <cstring>

namespace platform {
namespace {

EntryType typeOfDirent([[maybe_unused]] const dirent& d) {
#if defined(_DIRENT_HAVE_D_TYPE) || defined(__APPLE__)
  switch (d.d_type) {
    case DT_DIR: return EntryType::Folder;
    case DT_REG: return EntryType::File;
    case DT_LNK: return EntryType::Link;
    case DT_SOCK:
    case DT_FIFO:
    case DT_CHR:
    case DT_BLK: return EntryType::Special;
    default: return EntryType::Unknown;
  }
#else
  return EntryType::Unknown;
#endif
}

}  // namespace

Fd openFolder(const std::string& path) {
  return Fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

Fd openFolderAt(int dir, const char* name) {
  return Fd(::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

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
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    return DirEntry{std::string(name, std::strlen(name)), typeOfDirent(*d)};
  }
}

std::vector<DirEntry> DirReader::drain() {
  std::vector<DirEntry> rest;
  while (auto entry = next()) rest.push_back(std::move(*entry));
  return rest;
}

}  // namespace platform
