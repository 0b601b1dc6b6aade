#include "common.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace ranfold::tty_test {

TempDir::TempDir() {
  std::string t = (fs::temp_directory_path() / "ranfold-tty-XXXXXX").string();
  path = mkdtemp(t.data());
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path, ec);
}

fs::path sample(const TempDir& dir, const std::string& name) {
  fs::path to = dir / name;
  fs::copy_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / name, to, fs::copy_options::overwrite_existing);
  return to;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

Bitmap read_pbm(const fs::path& p) {
  Bitmap b;
  std::string s = slurp(p);
  std::istringstream in(s);
  std::string magic;
  int w = 0, h = 0;
  in >> magic >> w >> h;
  if (magic != "P4" || w <= 0 || h <= 0) return b;
  in.get();
  std::size_t at = static_cast<std::size_t>(in.tellg());
  std::size_t rowbytes = static_cast<std::size_t>(w + 7) / 8;
  if (s.size() < at + rowbytes * h) return b;
  b.width = w;
  b.height = h;
  b.px.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.px[static_cast<std::size_t>(y) * w + x] = (static_cast<unsigned char>(s[at + y * rowbytes + x / 8]) >> (7 - x % 8)) & 1;
  return b;
}

}  // namespace ranfold::tty_test
