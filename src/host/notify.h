// Desktop notifications: the freedesktop notification service
// (org.freedesktop.Notifications) on the user's session bus. Without a
// session bus nothing is shown and nothing is said; the key loop is never
// held up (the bus is asked once, with a short timeout, and a notification
// is sent without waiting for its reply). libdbus is in the module
// ranfold-notify, loaded by the first notification that finds a bus.
#pragma once
#include <string>

namespace ranfold::host {

// The module's entry points, by their names: "ranfold_notify_open", a
// connection to the bus at the address, greeted, or null;
// "ranfold_notify_send", a notification sent on it (the body plain
// text, which the module keeps from being read as markup); "ranfold_notify_close", the connection flushed and closed.
using NotifyOpen = void* (*)(const char* address);
using NotifySend = bool (*)(void* bus, const char* app, const char* summary, const char* body);
using NotifyClose = void (*)(void* bus);

class Notifier {
 public:
  // `app` is the name the notifications are shown under.
  explicit Notifier(std::string app);
  ~Notifier();
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;
  // Shows `summary` with `body` (plain text); false when there is no
  // session bus to send it to.
  bool notify(const std::string& summary, const std::string& body);

 private:
  bool connect();
  std::string app_;
  void* bus_ = nullptr;  // the module's connection
  bool tried_ = false;   // a bus that was not there is not asked again
  NotifySend send_ = nullptr;  // the module's, once a bus answered
  NotifyClose close_ = nullptr;
};

// The session bus's address: $DBUS_SESSION_BUS_ADDRESS, else the socket
// $XDG_RUNTIME_DIR/bus when there is one; empty when there is none (no bus
// is ever started for it: an address that would start one is none).
std::string session_bus_address();

}  // namespace ranfold::host
