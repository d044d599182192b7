#include "platform/private_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/places.hpp"

namespace platform {

bool isPrivateFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::string privateRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && isPrivateFolder(runtime)) return runtime;
  // A relative folder would follow whatever the current folder happens to be.
  const std::string temp = tempDir();
  if (temp.empty() || temp.front() != '/') return {};
  // The name must be the same at every start, so the next window finds the first: a fixed
  // per-user name, as long-lived per-user sockets in /tmp have, rather than a random one.
  // mkdir makes it private to us or fails on whatever is there (never following a link);
  // in a sticky /tmp nobody else can then rename or remove it. Something found there, made
  // by another user or open to others, is refused rather than repaired: its owner could
  // have put anything inside.
  const std::string folder = temp + "/tavrin-" + std::to_string(::geteuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return isPrivateFolder(folder) ? folder : std::string();
}

}  // namespace platform
