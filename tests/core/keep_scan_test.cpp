// The keep list read out of settings texts that do not parse: what a hand edit, a cut-off
// file or a hostile one may leave.
#include "core/keep_scan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;

std::string deepList(int levels, const std::string& inner) {
  return std::string(static_cast<std::size_t>(levels), '[') + inner +
         std::string(static_cast<std::size_t>(levels), ']');
}

TEST(KeepScan, ReadsEveryEntryThatCanBeMadeOutAndSaysWhetherAnyWasLost) {
  const struct {
    std::string text;
    Entries entries;
    bool found;
    bool whole;
  } cases[] = {
      // Nothing of a keep list.
      {"", {}, false, true},
      {"{\"scheduleOn\": true,}", {}, false, true},
      {"{\"cats\": {\"caches\": false,},}", {}, false, true},
      // Trailing commas and comments, anywhere.
      {"{\"keep\": [\"~/a\", \"/b\",],}", {"~/a", "/b"}, true, true},
      {"{\"x\": 1,, \"keep\": [,\"~/a\",,]}", {"~/a"}, true, true},
      {"{ // mine\n  \"keep\": [ /* the model */ \"~/a\", // and\n \"/b\" ]\n}", {"~/a", "/b"}, true, true},
      {"{\"keep\": [\"~/a\"] /* open comment", {"~/a"}, true, true},
      {"// \"keep\": [\"~/commented\"]\n{\"x\": 1,}", {}, false, true},
      // A file cut off after its keep list, or inside it.
      {"{\"keep\": [\"~/a\"], \"scheduleHours\": 1", {"~/a"}, true, true},
      {"{\"keep\": [\"~/a\", \"~/b", {"~/a"}, true, false},
      {"{\"keep\": [\"~/a\",", {"~/a"}, true, false},
      {"{\"keep\": [", {}, true, false},
      {"{\"keep\":", {}, true, false},
      // Escapes decoded, as JSON has them; one JSON does not know stays as written.
      {R"({"keep": ["~/caf\u00e9", "/\ud83d\ude00", "/a\"b\\c\/d", "/x\qy", "/lone\udc00"],})",
       {"~/café", "/😀", "/a\"b\\c/d", "/x\\qy", "/lone\xEF\xBF\xBD"}, true, true},
      // JSON's own values name nothing; an object gives its values and its keys that are paths.
      {"{\"keep\": [1, null, true, -2.5e3],}", {}, true, true},
      {"{\"keep\": null,}", {}, true, true},
      {"{\"keep\": \"~/a\",}", {"~/a"}, true, true},
      {"{\"keep\": [{\"path\": \"~/a\"}, {\"~/b\": true}, [\"/c\"]],}", {"~/a", "~/b", "/c"}, true, true},
      {"{\"keep\": {\"/a\": {\"note\": \"/b\"}},}", {"/a", "/b"}, true, true},
      {"{\"keep\": " + deepList(100000, "\"/deep\"") + ",}", {"/deep"}, true, true},
      // Every keep key counts, at any depth.
      {"{\"keep\": [\"/a\"], \"keep\": [\"/b\"], \"x\": {\"keep\": \"/c\"},}", {"/a", "/b", "/c"}, true, true},
      {"{keep: [\"/a\"],}", {"/a"}, true, true},
      // What cannot be made out: an unquoted entry, a lost quote, a lost bracket.
      {"{\"keep\": [~/a]}", {}, true, false},
      {"{\"keep\": [\"/a\", ~/b]}", {"/a"}, true, false},
      {"{\"keep\": [\"/a, \"/b\"]}", {"/a, "}, true, false},
      {"{\n  \"keep\": [\n    \"/a,\n    \"/b\"\n  ]\n}", {"/b"}, true, false},
      {"{\"keep\": [\"/a\" \"scheduleOn\": true}", {"/a"}, true, false},
      {"{\"keep\": [\"/a\"}", {"/a"}, true, false},
      {"{\"keep\": , \"x\": 1}", {}, true, false},
      {"{\"keep\":\n \"scheduleOn\": true}", {}, true, false},
      {"{\"keep\": [\"/a\": \"/b\"]}", {}, true, false},
      // "keep" where no keep key could be read: a key whose quote or colon went missing.
      {"{\"keep: [\"/a\"]}", {}, false, false},
      {"{\"keep\" [\"/a\"]}", {}, false, false},
      {"{\"a\": \"x, \"keep\": [\"/b\"]}", {}, false, false},
      {"{\"keep\n: [\"/a\"]}", {}, false, false},
  };
  for (const auto& c : cases) {
    const Cz::KeepScan scan = Cz::scanKeep(c.text);
    const std::string shown = c.text.substr(0, 120);
    EXPECT_EQ(scan.entries, c.entries) << shown;
    EXPECT_EQ(scan.found, c.found) << shown;
    EXPECT_EQ(scan.whole, c.whole) << shown;
  }
}

}  // namespace
