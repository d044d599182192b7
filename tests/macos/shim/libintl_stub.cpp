// Stands in for Homebrew's libintl at the check's link only: the executable it makes is
// never run, it shows that every symbol the program needs but gettext's resolves on macOS.
#include <libintl.h>

extern "C" {
char* gettext(const char* msgid) { return const_cast<char*>(msgid); }
char* dgettext(const char*, const char* msgid) { return const_cast<char*>(msgid); }
char* dngettext(const char*, const char* msgid, const char* plural, unsigned long n) {
  return const_cast<char*>(n == 1 ? msgid : plural);
}
char* textdomain(const char* domain) { return const_cast<char*>(domain); }
char* bindtextdomain(const char*, const char* dirname) { return const_cast<char*>(dirname); }
char* bind_textdomain_codeset(const char*, const char* codeset) { return const_cast<char*>(codeset); }
}
