#pragma once
// sd-bus of libsystemd, opened at run time. The check that has nothing to tell must start
// as light as it always did, so the library is loaded only when a notification is sent,
// and the few functions called are declared here with the types of their C interface
// (stable since libsystemd.so.0 first shipped them) instead of being taken from
// libsystemd-dev's header: building needs nothing more, and nothing links the library.
#include <dlfcn.h>

#include <cstdint>

namespace Cz::sdbus {

// The library's own objects, only ever handled through pointers.
struct Bus;
struct Message;
struct Slot;

// The layout of sd_bus_error.
struct Error {
  const char* name;
  const char* message;
  int needFree;
};

// sd_bus_message_handler_t.
using Handler = int (*)(Message* message, void* userdata, Error* error);

// The interface, path and name of the desktop's notification service.
inline constexpr const char* kNotifications = "org.freedesktop.Notifications";
inline constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";

// libsystemd.so.0, opened on the first call and kept for the life of the process;
// nullptr when it cannot be loaded.
inline void* library() {
  static void* const handle = ::dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
  return handle;
}

// Sets `function` to the library's function `name`; false when the library or the
// function is missing.
template <typename Function>
bool find(const char* name, Function& function) {
  void* const handle = library();
  function = handle ? reinterpret_cast<Function>(::dlsym(handle, name)) : nullptr;
  return function != nullptr;
}

}  // namespace Cz::sdbus
