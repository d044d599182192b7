#pragma once
// What a settings text that does not parse as a whole still says of its keep list. A
// trailing comma or a comment anywhere makes the whole file unreadable as JSON; the keep
// entries in it must still hold, so the text is read token by token (core/lenient_tokens)
// for every "keep" key and the strings of its value.
#include <string>
#include <string_view>
#include <vector>

namespace Cz {

struct KeepScan {
  // The strings of every keep value, in the order written; those of an object as
  // readKeepValue (core/keep_value.hpp) takes them.
  std::vector<std::string> entries;
  bool found = false;  // the text has a keep key
  // Nothing the keep list may hold was lost: every keep value was read to its end and
  // held only strings, JSON's own values, brackets and commas; and "keep" appears in no
  // other word or string (a key whose quote or colon went missing).
  bool whole = true;
};

KeepScan scanKeep(std::string_view text);

}  // namespace Cz
