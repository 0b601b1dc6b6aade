// Desktop notifications: the freedesktop notification service
// (org.freedesktop.Notifications) on the user's session bus. Without a
// session bus nothing is shown and nothing is said; the key loop is never
// held up (the bus is asked once, with a short timeout, and a notification
// is sent without waiting for its reply).
#pragma once
#include <string>

struct DBusConnection;

namespace ranfold::host {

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
  DBusConnection* bus_ = nullptr;
  bool tried_ = false;  // a bus that was not there is not asked again
};

// The session bus's address: $DBUS_SESSION_BUS_ADDRESS, else the socket
// $XDG_RUNTIME_DIR/bus when there is one; empty when there is none (no bus
// is ever started for it: an address that would start one is none).
std::string session_bus_address();

}  // namespace ranfold::host
