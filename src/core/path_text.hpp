#pragma once
// Paths written for people. A path is bytes: a name may hold a newline, a tab or bytes that
// are no UTF-8 at all, and a listing must still show each one unambiguously on one line.
#include <functional>
#include <string>
#include <string_view>

namespace Cz {

// Decodes `text` as UTF-8 and hands each code point to `accept`; false when the bytes are
// not valid UTF-8 (overlong forms, surrogates or past U+10FFFF) or `accept` says no.
bool eachCodePoint(std::string_view text, const std::function<bool(char32_t)>& accept);

// Whether `text` is valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool validUtf8(std::string_view text);

// `path` with a newline, a tab and a backslash written as "\n", "\t" and "\\", and every
// byte that is not valid UTF-8 or belongs to a control character as "\xHH"; everything else
// as it is.
std::string escapedPath(std::string_view path);

// `text` made one bounded line, for a log or a terminal: what escapedPath escapes but the
// backslash (so escaped paths inside stay as they are), and at most `limit` bytes of it,
// cut between characters and marked with "…". Nothing from outside can end the line,
// add one or reach a terminal as an escape sequence.
std::string oneLine(std::string_view text, std::size_t limit);

}  // namespace Cz
