#include "host/versions.h"

#include <tiffio.h>
#include <zlib.h>

namespace ranfold::host {
namespace {

std::vector<std::string (*)()>& registered() {
  static std::vector<std::string (*)()> lines;
  return lines;
}

}  // namespace

std::vector<std::string> library_versions() {
  // libtiff gives its version and its copyright on several lines: the first.
  std::string tiff = TIFFGetVersion();
  tiff = tiff.substr(0, tiff.find('\n'));
  std::size_t v = tiff.find("Version ");
  if (v != std::string::npos) tiff = "libtiff " + tiff.substr(v + 8);
  std::vector<std::string> lines = {"Uses " + tiff, std::string("Uses zlib ") + zlibVersion()};
  for (auto line : registered()) lines.push_back(line());
  return lines;
}

void add_library_versions(std::string (*line)()) { registered().push_back(line); }

}  // namespace ranfold::host
