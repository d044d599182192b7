#pragma once
// gettext's interface, as Homebrew's libintl declares it on a Mac (the SDK has none): the
// check compiles against these declarations and links against libintl_stub.cpp beside it.
#ifdef __cplusplus
extern "C" {
#endif
char* gettext(const char* msgid);
char* dgettext(const char* domain, const char* msgid);
char* dngettext(const char* domain, const char* msgid, const char* plural, unsigned long n);
char* textdomain(const char* domain);
char* bindtextdomain(const char* domain, const char* dirname);
char* bind_textdomain_codeset(const char* domain, const char* codeset);
#ifdef __cplusplus
}
#endif
