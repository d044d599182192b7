#include "core/salvage.hpp"

#include "core/keep_scan.hpp"
#include "core/settings.hpp"

namespace Cz {

Salvage salvage(const platform::FileText& file) {
  const KeepScan scan = scanKeep(file.text);
  Salvage saved;
  if (scan.found) saved.doc[std::string(kKeep)] = scan.entries;
  // Of a file not read whole, the part that was not read may hold a keep list; a FIFO or
  // a device has no text at all, so whether it meant to hold one cannot be told.
  saved.keepLost = !scan.whole || (!file.complete && !scan.found);
  return saved;
}

}  // namespace Cz
