// What the terminal tests share: a scratch directory and the viewer's
// snapshots.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace ranfold::tty_test {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir();
  ~TempDir();
  fs::path operator/(const std::string& name) const { return path / name; }
};

// The bundled sample copied into `dir`; gives its path.
fs::path sample(const TempDir& dir, const std::string& name = "LETTER.ZFX");

// A binary PBM (P4) as 0 white, 1 black; empty when it cannot be read.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<int> px;
  int at(int x, int y) const { return px[static_cast<std::size_t>(y) * width + x]; }
};
Bitmap read_pbm(const fs::path& p);

std::string slurp(const fs::path& p);

}  // namespace ranfold::tty_test
