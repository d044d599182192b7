#pragma once
// Desktop notifications, through the notification service on the user's session bus.
#include <string>

namespace Cz {

// A desktop notification's title and text.
struct Notice {
  std::string summary;
  std::string body;
};

// Shows `notice` as a notification of Tavrin (its name, its icon, its desktop entry), and
// waits at most 2 seconds for the bus and the service together, so a bus that does not
// answer never holds up the check. Without a session bus (no DBUS_SESSION_BUS_ADDRESS and
// no socket at $XDG_RUNTIME_DIR/bus), or on macOS, where there is no backend yet, it does
// nothing and loads nothing. A notification that does not arrive says why on standard
// error (the journal under systemd), never in the log; it is never an error of the check.
void notifyDesktop(const Notice& notice);

}  // namespace Cz
