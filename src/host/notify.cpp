#include "host/notify.h"

#include <sys/stat.h>

#include <cstdlib>

#include "host/module.h"

namespace ranfold::host {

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

namespace {

// The module's entry points, looked up once for the whole run by the first
// notifier that finds a bus; all null when the module cannot be had.
struct Entries {
  NotifyOpen open = nullptr;
  NotifySend send = nullptr;
  NotifyClose close = nullptr;
};

Entries load_module() {
  std::string why;  // no notification is no fault to tell of
  Entries m;
  m.open = reinterpret_cast<NotifyOpen>(module_function("ranfold-notify.so", "ranfold_notify_open", why));
  m.send = reinterpret_cast<NotifySend>(module_function("ranfold-notify.so", "ranfold_notify_send", why));
  m.close = reinterpret_cast<NotifyClose>(module_function("ranfold-notify.so", "ranfold_notify_close", why));
  if (m.open == nullptr || m.send == nullptr || m.close == nullptr) return {};
  return m;
}

}  // namespace

Notifier::Notifier(std::string app) : app_(std::move(app)) {}

Notifier::~Notifier() {
  if (bus_ != nullptr) close_(bus_);
}

bool Notifier::connect() {
  if (tried_) return bus_ != nullptr;
  tried_ = true;
  std::string address = session_bus_address();
  if (address.empty()) return false;
  // Loaded once, by whichever thread asks first.
  static const Entries loaded = load_module();
  if (loaded.open == nullptr) return false;
  bus_ = loaded.open(address.c_str());
  send_ = loaded.send;
  close_ = loaded.close;
  return bus_ != nullptr;
}

bool Notifier::notify(const std::string& summary, const std::string& body) {
  if (!connect()) return false;
  return send_(bus_, app_.c_str(), summary.c_str(), body.c_str());
}

}  // namespace ranfold::host
