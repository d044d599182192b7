#include "platform/shared_folder.hpp"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// The system's entry for `id` through the reentrant lookup `get` (getgrgid_r, getpwuid_r),
// with a buffer grown until the entry fits; null when there is none or it cannot be read.
template <class Entry, class Id, class Get>
Entry* lookUp(Get get, Id id, Entry& entry, std::vector<char>& buffer) {
  buffer.resize(4096);
  Entry* found = nullptr;
  int rc = 0;
  while ((rc = get(id, &entry, buffer.data(), buffer.size(), &found)) == ERANGE && buffer.size() < (1u << 24))
    buffer.resize(buffer.size() * 2);
  return rc == 0 ? found : nullptr;
}

// One line of /etc/group or /etc/passwd, split at its colons.
std::vector<std::string> fieldsOf(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = line.find(':', start);
    fields.emplace_back(line.substr(start, colon - start));
    if (colon == std::string_view::npos) return fields;
    start = colon + 1;
  }
}

// Where the group database is read from; the system's unless a test named its files.
struct Accounts {
  std::string groupFile;
  std::string passwdFile;
  bool fromFiles() const { return !groupFile.empty(); }
};

// What is known of each group: whether someone other than this user belongs to it.
std::mutex guard;
Accounts accounts;
std::map<gid_t, bool> sharedGroups;

// The members the group database lists for `gid` into `members`; false when it has no
// such group or cannot be read.
bool listedMembers(gid_t gid, std::vector<std::string>& members) {
  if (accounts.fromFiles()) {
    std::ifstream in(accounts.groupFile);
    for (std::string line; std::getline(in, line);) {
      const std::vector<std::string> f = fieldsOf(line);
      if (f.size() < 4 || f[2] != std::to_string(gid)) continue;
      for (std::string_view rest = f[3]; !rest.empty();) {
        const std::size_t comma = rest.find(',');
        if (comma != 0) members.emplace_back(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      }
      return true;
    }
    return false;
  }
  group entry{};
  std::vector<char> buffer;
  const group* found = lookUp(::getgrgid_r, gid, entry, buffer);
  if (!found) return false;
  for (char** name = found->gr_mem; name && *name; ++name) members.emplace_back(*name);
  return true;
}

// A number of the databases' files; false when the field is not one.
template <class Id>
bool idOf(const std::string& field, Id& id) {
  return !field.empty() && std::from_chars(field.data(), field.data() + field.size(), id).ec == std::errc();
}

// Calls `each(name, uid, gid)` for the users of the user database until it returns false.
template <class Each>
void forEachUser(Each each) {
  if (accounts.fromFiles()) {
    std::ifstream in(accounts.passwdFile);
    for (std::string line; std::getline(in, line);) {
      const std::vector<std::string> f = fieldsOf(line);
      uid_t uid = 0;
      gid_t gid = 0;
      if (f.size() >= 4 && idOf(f[2], uid) && idOf(f[3], gid) && !each(f[0], uid, gid)) return;
    }
    return;
  }
  // Under the lock this thread is the only one walking the database.
  ::setpwent();
  while (const passwd* pw = ::getpwent())
    if (!each(std::string(pw->pw_name ? pw->pw_name : ""), pw->pw_uid, pw->pw_gid)) break;
  ::endpwent();
}

// The user `uid`'s name and primary group; false when the user database does not know it.
bool userOf(uid_t uid, std::string& name, gid_t& primary) {
  bool found = false;
  if (accounts.fromFiles()) {
    forEachUser([&](const std::string& n, uid_t u, gid_t g) {
      if (u == uid) {
        name = n;
        primary = g;
        found = true;
      }
      return !found;
    });
    return found;
  }
  passwd entry{};
  std::vector<char> buffer;
  const passwd* result = lookUp(::getpwuid_r, uid, entry, buffer);
  if (!result) return false;
  name = result->pw_name ? result->pw_name : "";
  primary = result->pw_gid;
  return true;
}

// Whether a user other than `self` belongs to the group `gid`, by the group's list or by
// having it as primary group; also when nobody, not even `self`, is known to belong to it,
// since a service or a set-group-ID program may hold it.
bool someoneElseIn(gid_t gid, uid_t self) {
  std::vector<std::string> members;
  std::string selfName;
  gid_t selfPrimary = 0;
  if (!listedMembers(gid, members) || !userOf(self, selfName, selfPrimary)) return true;
  for (const std::string& member : members)
    if (member != selfName) return true;
  if (members.empty() && selfPrimary != gid) return true;
  // Only the listed members are cheap to know; the users whose primary group it is take a
  // walk over the whole user database, once per group.
  bool other = false;
  forEachUser([&](const std::string&, uid_t uid, gid_t primary) {
    other = uid != self && primary == gid;
    return !other;
  });
  return other;
}

}  // namespace

bool writableByOthers(const struct stat& st) {
  if ((st.st_mode & S_IWOTH) != 0) return true;
  if ((st.st_mode & S_IWGRP) == 0) return false;
  const std::lock_guard<std::mutex> held(guard);
  const auto known = sharedGroups.find(st.st_gid);
  if (known != sharedGroups.end()) return known->second;
  const bool shared = someoneElseIn(st.st_gid, ::geteuid());
  sharedGroups.emplace(st.st_gid, shared);
  return shared;
}

void useAccountFilesForTesting(const std::string& groupFile, const std::string& passwdFile) {
  const std::lock_guard<std::mutex> held(guard);
  accounts = {groupFile, passwdFile};
  sharedGroups.clear();
}

}  // namespace platform
