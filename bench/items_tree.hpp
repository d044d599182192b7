#pragma once
// A caches folder of many items: `files` old files spread over young application folders
// of a thousand each, so that a preview of a home whose ~/Library/Caches it is finds every
// file as an item of its own, all in one category (a young folder's old entries are judged
// one by one).
#include <cstdint>
#include <string>

namespace bench {

// Creates `root` (which must not exist) holding `files` files of sizes from 0 to about a
// megabyte (sparse), a month old, `seed` choosing the sizes.
void makeItemsTree(const std::string& root, std::int64_t files, std::uint64_t seed, int threads);

}  // namespace bench
