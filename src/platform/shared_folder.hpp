#pragma once
// Whether users other than the one running this process can add, rename or remove the
// entries of a folder: then anyone of them could have put a link or a folder of theirs in
// place of one of ours, and only what belongs to this user may be judged there.
#include <sys/stat.h>

#include <string>

namespace platform {

// The folder `st` describes is writable by everyone (/tmp, /var/tmp), or by its group and
// that group has a member other than this user (its listed members, and the users whose
// primary group it is). A user's private group, whose only member is the user, is not
// shared; a group whose members cannot be read counts as shared. What the group database
// says is learnt once per group and process.
bool writableByOthers(const struct stat& st);

// For tests: the group and user databases are read from these files, in the formats of
// /etc/group and /etc/passwd, instead of the system's; what was learnt is forgotten.
void useAccountFilesForTesting(const std::string& groupFile, const std::string& passwdFile);

}  // namespace platform
