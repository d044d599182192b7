#include "agent/notify.hpp"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "agent/sdbus.hpp"
#include "core/path_text.hpp"
#include "platform/translation.hpp"
#include "platform/places.hpp"

namespace Cz {
namespace {

constexpr std::chrono::seconds kPatience{2};
constexpr const char* kAppId = "com.hollent.tavrin";  // the icon's and the desktop entry's name

// Where sd_bus_open_user looks, in its order: the address in the environment, else the
// socket of the user's bus in the runtime folder.
bool sessionBusNamed() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || *runtime != '/') return false;
  struct stat bus;
  return ::stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode);
}

// The sd-bus functions a notification calls.
struct Api {
  int (*openUser)(sdbus::Bus** bus);
  int (*callMethodAsync)(sdbus::Bus* bus, sdbus::Slot** slot, const char* destination, const char* path,
                         const char* interface, const char* member, sdbus::Handler callback,
                         void* userdata, const char* types, ...);
  int (*process)(sdbus::Bus* bus, sdbus::Message** message);
  int (*wait)(sdbus::Bus* bus, std::uint64_t timeoutUsec);
  sdbus::Bus* (*closeUnref)(sdbus::Bus* bus);
  int (*isMethodError)(sdbus::Message* message, const char* name);
  const sdbus::Error* (*getError)(sdbus::Message* message);

  bool load() {
    return sdbus::find("sd_bus_open_user", openUser) &&
           sdbus::find("sd_bus_call_method_async", callMethodAsync) &&
           sdbus::find("sd_bus_process", process) && sdbus::find("sd_bus_wait", wait) &&
           sdbus::find("sd_bus_close_unref", closeUnref) &&
           sdbus::find("sd_bus_message_is_method_error", isMethodError) &&
           sdbus::find("sd_bus_message_get_error", getError);
  }
};

// The reply to the call, once it has come.
struct Reply {
  const Api* api;
  bool arrived = false;
  std::string failure;  // the service's or the bus's error, "" when the call succeeded
};

int onReply(sdbus::Message* message, void* userdata, sdbus::Error*) {
  Reply& reply = *static_cast<Reply*>(userdata);
  reply.arrived = true;
  if (reply.api->isMethodError(message, nullptr) > 0) {
    const sdbus::Error* error = reply.api->getError(message);
    reply.failure = error && error->message ? error->message : error && error->name ? error->name : "?";
  }
  return 0;
}

std::string errnoText(int negative) { return std::strerror(-negative); }

// Of a service's error text, as much as a line of standard error shows.
constexpr std::size_t kFailureLimit = 300;

// Sends the notification; why it did not arrive, or nothing when it did.
std::optional<std::string> send(const Api& api, const Notice& notice) {
  sdbus::Bus* bus = nullptr;
  int status = api.openUser(&bus);
  if (status < 0) return errnoText(status);
  Reply reply{&api, false, ""};
  // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout).
  status = api.callMethodAsync(bus, nullptr, sdbus::kNotifications, sdbus::kNotificationsPath,
                               sdbus::kNotifications, "Notify", &onReply, &reply, "susssasa{sv}i", "Tavrin",
                               std::uint32_t{0}, kAppId, notice.summary.c_str(), notice.body.c_str(), 0u, 1u,
                               "desktop-entry", "s", kAppId, std::int32_t{-1});
  // Connecting, authenticating and the call share one deadline: sd-bus would wait 25 s
  // for a reply and longer for a bus that accepts but never authenticates.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  std::optional<std::string> failure;
  // The deadline is looked at before every step: a bus that floods signals keeps
  // sd_bus_process busy and would otherwise never let it be reached.
  while (status >= 0 && !reply.arrived) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= decltype(left)::zero()) {
      failure = platform::filled(platform::tr("%1 秒内没有回应"), {std::to_string(kPatience.count())});
      break;
    }
    status = api.process(bus, nullptr);
    if (status != 0) continue;
    status = api.wait(bus, std::chrono::duration_cast<std::chrono::microseconds>(left).count());
  }
  if (status < 0) failure = errnoText(status);
  else if (reply.arrived && !reply.failure.empty()) failure = reply.failure;
  // Closed without a flush, which could block on a bus that stopped reading.
  api.closeUnref(bus);
  return failure;
}

// On standard error, which the journal keeps under systemd: the log holds clean records
// only. The service's text is the peer's, so it is made one bounded line.
void complain(const std::string& why) {
  const std::string line = platform::filled(
      platform::tr("tavrin：%1"), {platform::filled(platform::tr("通知未送达：%1"), {oneLine(why, kFailureLimit)})});
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

void notifyDesktop(const Notice& notice) {
  if (platform::runningOs() != platform::Os::Linux || !sessionBusNamed()) return;
  Api api{};
  if (!api.load()) {
    complain(platform::tr("无法载入 libsystemd.so.0 的 sd-bus"));
    return;
  }
  if (const std::optional<std::string> failure = send(api, notice)) complain(*failure);
}

}  // namespace Cz
