// The host's half of tiff_recode: the module is loaded by the first page
// that needs it, once for the whole run.
#include <string>

#include "host/file.h"
#include "host/module.h"
#include "host/tiffpage.h"

namespace ranfold::host {
namespace {

struct Loaded {
  TiffRecode recode = nullptr;
  std::string why;  // when it cannot be loaded
};

Loaded load() {
  Loaded l;
  l.recode = reinterpret_cast<TiffRecode>(module_function("ranfold-tiff.so", "ranfold_tiff_recode", l.why));
  return l;
}

constexpr TiffFiles FILES{&read, &lseek, &tell, &filelength};

}  // namespace

bool tiff_recode(File f, unsigned dir, DWord width, RecodedPage& out, std::string& why) {
  // Loaded once, by whichever thread asks first; the others wait for it.
  static const Loaded loaded = load();
  if (loaded.recode == nullptr) return why = "libtiff's reader cannot be loaded: " + loaded.why, false;
  return loaded.recode(&FILES, f, dir, width, out, why);
}

std::string tiff_version_line() {
  std::string why;
  auto version = reinterpret_cast<TiffVersion>(module_function("ranfold-tiff.so", "ranfold_tiff_version", why));
  if (version == nullptr) return "No libtiff: its module cannot be loaded: " + why;
  // libtiff gives its version and its copyright on several lines: the first.
  std::string tiff = version();
  tiff = tiff.substr(0, tiff.find('\n'));
  std::size_t v = tiff.find("Version ");
  if (v != std::string::npos) tiff = "libtiff " + tiff.substr(v + 8);
  return "Uses " + tiff;
}

}  // namespace ranfold::host
