// What the terminal tests share: a scratch directory and the viewer's
// snapshots.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "fixture/bitmap.h"
#include "fixture/testfiles.h"

namespace ranfold::tty_test {

namespace fs = std::filesystem;

using TempDir = ranfold::testing::TempDir;

// The bundled sample copied into `dir`; gives its path.
fs::path sample(const TempDir& dir, const std::string& name = "LETTER.ZFX");

using fixture::Bitmap;

using ranfold::testing::slurp;

}  // namespace ranfold::tty_test
