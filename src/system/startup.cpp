// The services that come up before everything else: the multitasker check and the language file beside the program.
#include <cstdio>
#include <cstring>

#include "host/console.h"
#include "host/file.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "system/timetask.h"

namespace ranfold {

namespace {

// An installed program keeps its data apart from the programs, in
// share/ranfold beside bin; it is found from the program's own place, so a
// moved installation still finds it.
Bool open_installed_lng() {
  char path[host::MAXPATH];
  const char* self = host::program_path();
  const char* slash = std::strrchr(self, '/');
  static const char rest[] = "../share/ranfold/RANFOLD.LNG";
  std::size_t dir = slash == nullptr ? 0 : static_cast<std::size_t>(slash - self) + 1;
  if (dir + sizeof rest > sizeof path) return FALSE;
  std::memcpy(path, self, dir);
  std::memcpy(path + dir, rest, sizeof rest);
  return openLng(path) != 0 ? TRUE : FALSE;
}

}  // namespace


std::string lowerreason(int err) {
  std::string reason;
  const char* s = host::strerror(err);
  for (std::size_t i = 0; s[i] != '\0' && i + 1 < REASONMAX; ++i)
    reason += (s[i] >= 'A' && s[i] <= 'Z') ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
  return reason;
}

Bool initmisc() {
  InitMulti();
  char path[host::MAXPATH];
  std::strncpy(path, host::program_path(), sizeof path - 1);
  path[sizeof path - 1] = '\0';
  setext(path, "RANFOLD.LNG", TRUE);
  if (openLng(path) == 0) {
    int err = host::error_number();
    if (open_installed_lng()) return TRUE;
    // Written whole, not through the 100-character message buffer: a Linux
    // path is often longer, and a cut line would lose the reason.
    char line[sizeof path + REASONMAX + 32];
    std::snprintf(line, sizeof line, "Error: cannot open %s (%s)\n", path, lowerreason(err).c_str());
    host::console_write(line);
    lastwarn = FALSE;
    return FALSE;
  }
  return TRUE;
}

void finmisc() { closeLng(); }

void setext(char* fn, const char* newname, Bool always) {
  char drive[2][host::MAXDRIVE], dir[2][host::MAXDIR], name[2][host::MAXFILE], ext[2][host::MAXEXT];
  int have = host::fnsplit(fn, drive[0], dir[0], name[0], ext[0]);
  int has = host::fnsplit(newname, drive[1], dir[1], name[1], ext[1]);
  int take = always ? has : ~have;
  if (take & host::DRIVE) std::strcpy(drive[0], drive[1]);
  if (take & host::DIRECTORY) std::strcpy(dir[0], dir[1]);
  if (take & host::FILENAME) std::strcpy(name[0], name[1]);
  if (take & host::EXTENSION) std::strcpy(ext[0], ext[1]);
  host::fnmerge(fn, drive[0], dir[0], name[0], ext[0]);
}

}  // namespace ranfold
