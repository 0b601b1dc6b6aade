#include "host/versions.h"

#include <zlib.h>

#include "host/tiffpage.h"

namespace ranfold::host {
namespace {

std::vector<std::string (*)()>& registered() {
  static std::vector<std::string (*)()> lines;
  return lines;
}

}  // namespace

std::vector<std::string> library_versions() {
  std::vector<std::string> lines = {tiff_version_line(), std::string("Uses zlib ") + zlibVersion()};
  for (auto line : registered()) lines.push_back(line());
  return lines;
}

void add_library_versions(std::string (*line)()) { registered().push_back(line); }

}  // namespace ranfold::host
