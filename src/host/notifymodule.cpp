// The notifications' half in the module ranfold-notify: the session bus
// through libdbus, which the module alone links, so that a run that shows
// no notification never loads it nor the libraries it brings.
#include <dbus/dbus.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "host/notify.h"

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

bool appendstring(DBusMessageIter* it, const char* s) {
  return dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &s) != 0;
}

// Notify(app_name, replaces_id, app_icon, summary, body, actions, hints,
// expire_timeout).
DBusMessage* notification(const char* app, const char* summary, const char* body) {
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

#define NOTIFY_ENTRY extern "C" __attribute__((visibility("default")))

NOTIFY_ENTRY void* ranfold_notify_open(const char* address) {
  DBusError err;
  dbus_error_init(&err);
  DBusConnection* bus = dbus_connection_open_private(address, &err);
  dbus_error_free(&err);
  if (bus == nullptr) return nullptr;
  // A bus that goes away must not end the program.
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  if (!hello(bus)) {
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return nullptr;
  }
  return bus;
}

NOTIFY_ENTRY bool ranfold_notify_send(void* connection, const char* app, const char* summary, const char* body) {
  auto* bus = static_cast<DBusConnection*>(connection);
  std::string text;
  try {
    text = plain(body);
  } catch (...) {  // no exception leaves the module
    return false;
  }
  DBusMessage* m = notification(app, summary, text.c_str());
  if (m == nullptr) return false;
  bool sent = dbus_connection_send(bus, m, nullptr) != 0;
  dbus_message_unref(m);
  dbus_connection_flush(bus);
  // Whatever the bus sent meanwhile (its greeting's signal) is read,
  // without waiting, and dropped.
  dbus_connection_read_write(bus, 0);
  while (dbus_connection_get_dispatch_status(bus) == DBUS_DISPATCH_DATA_REMAINS) dbus_connection_dispatch(bus);
  return sent;
}

NOTIFY_ENTRY void ranfold_notify_close(void* connection) {
  auto* bus = static_cast<DBusConnection*>(connection);
  dbus_connection_flush(bus);
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
}

static_assert(std::is_same_v<decltype(&ranfold_notify_open), ranfold::host::NotifyOpen>);
static_assert(std::is_same_v<decltype(&ranfold_notify_send), ranfold::host::NotifySend>);
static_assert(std::is_same_v<decltype(&ranfold_notify_close), ranfold::host::NotifyClose>);
