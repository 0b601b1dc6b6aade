// A stand-in for the desktop's notification service, for tests: it owns
// org.freedesktop.Notifications on the bus given, and writes each Notify
// call it gets into RECORD, one "summary<TAB>body<TAB>app" row a call (the
// whole file written anew and renamed, so a reader never sees half of it).
// READY appears once the name is owned. It ends when the bus goes away.
//
//   notifyrecorder ADDRESS RECORD READY
#include <dbus/dbus.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Recorder {
  std::string path;
  std::string rows;
};

std::string nextstring(DBusMessageIter* it) {
  const char* s = "";
  if (dbus_message_iter_get_arg_type(it) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(it, &s);
  dbus_message_iter_next(it);
  return s;
}

void record(Recorder& r, DBusMessage* m) {
  DBusMessageIter it;
  if (!dbus_message_iter_init(m, &it)) return;
  std::string app = nextstring(&it);
  dbus_message_iter_next(&it);  // replaces_id
  nextstring(&it);              // app_icon
  std::string summary = nextstring(&it);
  std::string body = nextstring(&it);
  r.rows += summary + "\t" + body + "\t" + app + "\n";
  std::string tmp = r.path + ".new";
  std::ofstream(tmp, std::ios::trunc) << r.rows;
  std::rename(tmp.c_str(), r.path.c_str());
}

DBusHandlerResult handle(DBusConnection* bus, DBusMessage* m, void* data) {
  auto& r = *static_cast<Recorder*>(data);
  if (!dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  record(r, m);
  if (!dbus_message_get_no_reply(m)) {
    DBusMessage* reply = dbus_message_new_method_return(m);
    dbus_uint32_t id = 1;
    dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
    dbus_connection_send(bus, reply, nullptr);
    dbus_message_unref(reply);
  }
  return DBUS_HANDLER_RESULT_HANDLED;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: notifyrecorder ADDRESS RECORD READY\n");
    return 2;
  }
  DBusError err;
  dbus_error_init(&err);
  DBusConnection* bus = dbus_connection_open_private(argv[1], &err);
  if (bus == nullptr || !dbus_bus_register(bus, &err)) {
    std::fprintf(stderr, "notifyrecorder: %s\n", err.message != nullptr ? err.message : "no bus");
    return 1;
  }
  int got = dbus_bus_request_name(bus, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &err);
  if (got != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    std::fprintf(stderr, "notifyrecorder: the name is taken\n");
    return 1;
  }
  Recorder r{argv[2], {}};
  dbus_connection_add_filter(bus, handle, &r, nullptr);
  std::ofstream(argv[3]) << "ready\n";
  while (dbus_connection_read_write_dispatch(bus, -1)) {
  }
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return 0;
}
