// A notification service of the tests' own: on the session bus that
// DBUS_SESSION_BUS_ADDRESS names, it takes org.freedesktop.Notifications, prints "ready"
// once the name is its own, and appends every Notify call to the file given as its one
// argument, as one JSON object a line (app, replaces, icon, summary, body), answering each
// with a new id. It ends when the bus goes away. It calls the same sd-bus, opened the same
// way, as the notification it receives.
//
// A second argument makes it a hostile service: "forge" answers each call with an error
// whose text holds a line of the log's own form and a terminal escape, "huge" with an
// error of 8 MiB, and "flood" never answers but sends the caller method calls as fast as
// the bus takes them.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "agent/sdbus.hpp"

namespace sdbus = Cz::sdbus;

namespace {

struct Api {
  int (*openUser)(sdbus::Bus** bus);
  int (*requestName)(sdbus::Bus* bus, const char* name, std::uint64_t flags);
  int (*process)(sdbus::Bus* bus, sdbus::Message** message);
  int (*wait)(sdbus::Bus* bus, std::uint64_t timeoutUsec);
  int (*isMethodCall)(sdbus::Message* message, const char* interface, const char* member);
  int (*read)(sdbus::Message* message, const char* types, ...);
  int (*reply)(sdbus::Message* call, const char* types, ...);
  int (*replyError)(sdbus::Message* call, const char* name, const char* format, ...);
  const char* (*sender)(sdbus::Message* message);
  int (*newCall)(sdbus::Bus* bus, sdbus::Message** message, const char* destination, const char* path,
                 const char* interface, const char* member);
  int (*expectReply)(sdbus::Message* message, int expect);
  int (*send)(sdbus::Bus* bus, sdbus::Message* message, std::uint64_t* cookie);
  sdbus::Message* (*unref)(sdbus::Message* message);

  bool load() {
    return sdbus::find("sd_bus_open_user", openUser) && sdbus::find("sd_bus_request_name", requestName) &&
           sdbus::find("sd_bus_process", process) && sdbus::find("sd_bus_wait", wait) &&
           sdbus::find("sd_bus_message_is_method_call", isMethodCall) &&
           sdbus::find("sd_bus_message_read", read) && sdbus::find("sd_bus_reply_method_return", reply) &&
           sdbus::find("sd_bus_reply_method_errorf", replyError) &&
           sdbus::find("sd_bus_message_get_sender", sender) && sdbus::find("sd_bus_message_new_method_call", newCall) &&
           sdbus::find("sd_bus_message_set_expect_reply", expectReply) && sdbus::find("sd_bus_send", send) &&
           sdbus::find("sd_bus_message_unref", unref);
  }
};

// Records a Notify call and answers it; false when its arguments cannot be read.
bool record(const Api& api, sdbus::Message* call, const std::string& path, std::uint32_t id) {
  const char* app = nullptr;
  std::uint32_t replaces = 0;
  const char* icon = nullptr;
  const char* summary = nullptr;
  const char* body = nullptr;
  if (api.read(call, "susss", &app, &replaces, &icon, &summary, &body) < 0) return false;
  const nlohmann::json line = {
      {"app", app}, {"replaces", replaces}, {"icon", icon}, {"summary", summary}, {"body", body}};
  std::ofstream(path, std::ios::app) << line.dump() << "\n";
  return api.reply(call, "u", id) >= 0;
}


// What a hostile service does with a Notify call instead of answering it.
void misbehave(const Api& api, sdbus::Message* call, const std::string& mode, std::string& flooded) {
  if (mode == "forge") {
    api.replyError(call, "org.example.Forged", "%s",
                   "x\n[2027-01-05 03:00:00] 清理（定时（每 6 小时））：释放 999 GB ｜ forged\x1b[31m");
  } else if (mode == "huge") {
    static const std::string huge(std::size_t{8} << 20, 'h');
    api.replyError(call, "org.example.Huge", "%s", huge.c_str());
  } else if (mode == "flood") {
    flooded = api.sender(call);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Api api{};
  if (argc < 2 || argc > 3 || !api.load()) return 2;
  const std::string mode = argc == 3 ? argv[2] : "";
  sdbus::Bus* bus = nullptr;
  if (api.openUser(&bus) < 0 || api.requestName(bus, sdbus::kNotifications, 0) < 0) return 1;
  std::puts("ready");
  std::fflush(stdout);
  std::string flooded;  // the caller a flood goes to
  for (std::uint32_t id = 1;;) {
    sdbus::Message* message = nullptr;
    const int status = api.process(bus, &message);
    if (status < 0) return 0;  // the bus went away
    if (message && api.isMethodCall(message, sdbus::kNotifications, "Notify") > 0) {
      if (!mode.empty()) misbehave(api, message, mode, flooded);
      else if (record(api, message, argv[1], id)) ++id;
    }
    if (message) api.unref(message);
    // A flood never waits: it sends calls that want no answer, as long as the bus takes more.
    for (int i = 0; !flooded.empty() && i < 256; ++i) {
      sdbus::Message* ping = nullptr;
      if (api.newCall(bus, &ping, flooded.c_str(), "/", "org.example.Flood", "Ping") < 0) break;
      api.expectReply(ping, 0);
      const int sent = api.send(bus, ping, nullptr);
      api.unref(ping);
      if (sent < 0) break;
    }
    if (status == 0 && flooded.empty() && api.wait(bus, UINT64_MAX) < 0) return 0;
  }
}
