#pragma once
// What a test's code did to the files of some folders, as the kernel reports it (inotify):
// how often each name was opened and how often a file was renamed onto it, which is how
// every write of the settings store ends. Counting opens this way needs no hook in the code
// under test, and sees every read, whichever function makes it.
#include <map>
#include <string>
#include <vector>

namespace agent_test {

class FileEvents {
 public:
  // Starts watching `folders` (not what lies below them).
  explicit FileEvents(const std::vector<std::string>& folders);
  ~FileEvents();
  FileEvents(const FileEvents&) = delete;
  FileEvents& operator=(const FileEvents&) = delete;

  // Times `name`, in any of the folders, was opened, and renamed onto, since the watch began.
  int opens(const std::string& name);
  int renamesOnto(const std::string& name);

 private:
  void collect();  // takes in what the kernel has queued

  int fd_ = -1;
  std::map<std::string, int> opens_;
  std::map<std::string, int> renames_;
};

}  // namespace agent_test
