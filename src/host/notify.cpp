#include "host/notify.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>

namespace ranfold::host {
namespace {

// How long the bus may take to greet a new connection.
constexpr int HELLOMS = 500;
// How long a notification shows: as the service likes.
constexpr std::int32_t SERVICETIMEOUT = -1;

// The greeting every connection to a bus begins with, waited for at most
// HELLOMS (the library's own waits for its default of 25 seconds).
bool hello(DBusConnection* bus) {
  DBusMessage* m = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello");
  if (m == nullptr) return false;
  DBusError err;
  dbus_error_init(&err);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, m, HELLOMS, &err);
  dbus_message_unref(m);
  dbus_error_free(&err);
  if (reply == nullptr) return false;
  dbus_message_unref(reply);
  return true;
}

bool appendstring(DBusMessageIter* it, const std::string& s) {
  const char* p = s.c_str();
  return dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &p) != 0;
}

// Notify(app_name, replaces_id, app_icon, summary, body, actions, hints,
// expire_timeout).
DBusMessage* notification(const std::string& app, const std::string& summary, const std::string& body) {
  DBusMessage* m = dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                "org.freedesktop.Notifications", "Notify");
  if (m == nullptr) return nullptr;
  DBusMessageIter it, actions, hints;
  dbus_uint32_t replaces = 0;
  dbus_int32_t timeout = SERVICETIMEOUT;
  dbus_message_iter_init_append(m, &it);
  bool ok = appendstring(&it, app) && dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &replaces) &&
            appendstring(&it, "") && appendstring(&it, summary) && appendstring(&it, body) &&
            dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "s", &actions) &&
            dbus_message_iter_close_container(&it, &actions) &&
            dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
            dbus_message_iter_close_container(&it, &hints) && dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &timeout);
  if (!ok) {
    dbus_message_unref(m);
    return nullptr;
  }
  // The reply (the notification's number) is not wanted.
  dbus_message_set_no_reply(m, TRUE);
  return m;
}

// The body may be read as markup by the service: plain text keeps its
// "<", ">" and "&" as they are.
std::string plain(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace

std::string session_bus_address() {
  const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // An address that would start a bus (or look for one through X) is not
  // one to send to.
  if (a != nullptr && *a != '\0') return std::string(a).find("autolaunch:") == std::string::npos ? a : "";
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (run == nullptr || *run == '\0') return "";
  std::string path = std::string(run) + "/bus";
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return "";
  return "unix:path=" + path;
}

Notifier::Notifier(std::string app) : app_(std::move(app)) {}

Notifier::~Notifier() {
  if (bus_ == nullptr) return;
  dbus_connection_flush(bus_);
  dbus_connection_close(bus_);
  dbus_connection_unref(bus_);
}

bool Notifier::connect() {
  if (tried_) return bus_ != nullptr;
  tried_ = true;
  std::string address = session_bus_address();
  if (address.empty()) return false;
  DBusError err;
  dbus_error_init(&err);
  DBusConnection* bus = dbus_connection_open_private(address.c_str(), &err);
  dbus_error_free(&err);
  if (bus == nullptr) return false;
  // A bus that goes away must not end the program.
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  if (!hello(bus)) {
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return false;
  }
  bus_ = bus;
  return true;
}

bool Notifier::notify(const std::string& summary, const std::string& body) {
  if (!connect()) return false;
  DBusMessage* m = notification(app_, summary, plain(body));
  if (m == nullptr) return false;
  bool sent = dbus_connection_send(bus_, m, nullptr) != 0;
  dbus_message_unref(m);
  dbus_connection_flush(bus_);
  // Whatever the bus sent meanwhile (its greeting's signal) is read,
  // without waiting, and dropped.
  dbus_connection_read_write(bus_, 0);
  while (dbus_connection_get_dispatch_status(bus_) == DBUS_DISPATCH_DATA_REMAINS) dbus_connection_dispatch(bus_);
  return sent;
}

}  // namespace ranfold::host
